#pragma once
// The fixed layouts in which every line of the program is written, to a file or the console.
// Each put* appends one field to a line being built. The digits of an exponent form are made
// once, correctly rounded (to nearest, ties to even), into a decimal record of digits and power:
// exactly in integer arithmetic for up to 15 digits wherever that is certain, from std::to_chars
// otherwise; one placer sets the record into Ew.d and the exponent form of Gw.d, and Gw.d takes
// its choice of form from the same record. Fixed-point digits come from std::to_chars. A numeric
// value too wide for its field fills the field with asterisks. NaN and infinities follow the
// usual Fortran forms in putE and putG alike: "NaN" (never signed), "Infinity" / "-Infinity"
// right-justified where they fit, "Inf" / "-Inf" where only those fit, asterisks where nothing
// fits. A negative zero, given or produced by rounding, keeps its minus sign (-0.0 in G13.7 is
// "-0.000000    "). A width of 0 or less writes nothing.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// Iw: an integer right-justified in w columns.
void putI(std::string& line, std::int64_t value, int w);
// Ew.d: [-][0].d1...ddE+ee; the 0 only when the field has a column left for it. An exponent of
// three digits drops the letter E (0.1000000+101), as Fortran does. Rounding that carries moves
// the exponent (9.99999999 in E15.7 is 0.1000000E+02). d < 1 has no form: asterisks.
void putE(std::string& line, double value, int w, int d);
// Gw.d: for 0.1 <= |value| < 10^d (after rounding to d significant digits) fixed point with d
// significant digits in w - 4 columns followed by four blanks; other non-zero values as Ew.d.
// Zero is written in the fixed form: 0 and d - 1 decimals in w - 4 columns, four blanks.
// When the fixed part does not fit, all w columns are asterisks.
void putG(std::string& line, double value, int w, int d);
// A: the text in its full length.
void putA(std::string& line, std::string_view text);
// Aw: the text in w columns: its first w characters, or right-justified after blanks.
void putA(std::string& line, std::string_view text, int w);
// TRn: n blanks.
void putTR(std::string& line, int n);
// field right-justified in w columns, or w asterisks when it is longer than w.
void putRight(std::string& line, std::string_view field, int w);

// A line written free-form: one blank, then the text items with nothing between them.
std::string freeFormLine(std::string_view text);

}  // namespace velmor
