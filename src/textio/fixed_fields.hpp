#pragma once
// Reading fixed-layout input fields (Iw, Fw.d), as the dimension line of BAS.DAT, the control
// records of BCF.DAT and the answers typed at the prompts are read. A field is the w characters
// of a line from a given column; a line shorter than the layout reads as if padded with blanks.
// Blanks anywhere in a field are ignored, and an all-blank field reads as 0.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace velmor {

// The w characters from 0-based column `first`, fewer (or none) when the line ends before.
std::string_view fieldAt(std::string_view line, std::size_t first, std::size_t w);

// Iw: an optional sign and digits; nullopt for any other content or a value outside int32.
std::optional<std::int32_t> readI4Field(std::string_view field);
// Iw into a 2-byte integer: nullopt outside -32768..32767.
std::optional<std::int16_t> readI2Field(std::string_view field);
// Fw.d: a number of the one grammar (textio/fortran_number.hpp) read under its strict policy:
// NaN, infinities and values too large for the type are refused, a sign or a point alone reads
// as 0. Without a decimal point the last d digits are decimals (d = 0: a whole number). The
// decimal value is rounded once, straight to the target type. nullopt for any other content.
std::optional<float> readF4Field(std::string_view field, int d);
std::optional<double> readF8Field(std::string_view field, int d);
// Fw.d under a scale factor kP: a value written without an exponent is divided by 10^k.
std::optional<double> readScaledF8Field(std::string_view field, int d, int k);

}  // namespace velmor
