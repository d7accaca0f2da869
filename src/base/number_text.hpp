#pragma once
// A number as a message, a listing or a picture shows it to a person. Every form is made by
// std::to_chars, which never depends on the locale and rounds the exact binary value to
// nearest, ties to even, as the C library's printf does.
#include <string>

namespace velmor {

// The shortest text that reads back to the same value ("0.1", "1e+30", "-0", "inf", "nan").
std::string shortestText(double value);
std::string shortestText(float value);

// `digits` significant digits (at least 1), trailing zeros dropped, fixed or with an exponent as
// the C library's %.*g has it ("1059.684" for 1059.68372 and 7 digits, "1.25e-05", "inf").
std::string significantText(double value, int digits);

// `decimals` digits after the point (at least 0; none and no point for 0), as the C library's
// %.*f has it ("2.50", "-0" for -0.4 and 0 decimals, "inf", "-nan").
std::string fixedText(double value, int decimals);

// `decimals` digits after the point in the exponent form with capitals, as the C library's %.*E
// has it ("1.000E+30", "-2.50E-07", "INF", "NAN"): a flow model's files write HNOFLO so.
std::string exponentText(double value, int decimals);

// A fixed form without the zeros that end its decimals, nor a point left bare ("2.50" is "2.5",
// "3.00" is "3"); a text without a point (an integer, an exponent form, "inf") as it is.
std::string trailingZerosDropped(std::string text);

// At most `decimals` digits after the point: fixedText without its trailing zeros ("12.5" for
// 12.504 and 2 decimals, "3", "-0" for -0.001).
std::string decimalText(double value, int decimals);

// A share of a whole (0.25) as a percentage ("25 %"): in whole percents, except a share below
// one percent and not zero, in `traceDigits` significant digits so that a trace does not read
// as nothing ("0.04 %"), and a share that is not finite or is a hundred wholes or more, in
// three significant digits ("1.5e+04 %").
std::string percentText(double share, int traceDigits);

}  // namespace velmor
