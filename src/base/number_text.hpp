#pragma once
// A number as a message or a listing shows it to a person, in one of two forms.
#include <string>

namespace velmor {

// The shortest text that reads back to the same value ("0.1", "1e+30", "-0", "inf", "nan").
std::string shortestText(double value);
std::string shortestText(float value);

// `digits` significant digits (at least 1), trailing zeros dropped, fixed or with an exponent as
// the C library's %.*g has it ("1059.684" for 1059.68372 and 7 digits, "1.25e-05", "inf").
std::string significantText(double value, int digits);

}  // namespace velmor
