#pragma once
// The pieces of text the map's files are made of: numbers in the forms each file wants and
// text made safe for XML and JSON.
#include <string>
#include <string_view>

namespace velmor {

// A pixel coordinate with at most two decimals, trailing zeros dropped ("12.5", "-3", "0").
std::string pixelText(double value);
// A JSON number: 17 significant digits, the shortest form %.17g gives ("1250",
// "0.10000000000000001"); NaN and infinities, which JSON cannot hold, as "null".
std::string jsonNumber(double value);
// A length for people to read: four significant digits, no exponent ("40.06", "1250", "0.5").
std::string readableText(double value);

// Text as XML character data or an attribute value: & < > " ' escaped, and every byte that is
// no part of valid UTF-8, or a control character XML cannot hold, replaced by U+FFFD.
std::string xmlText(std::string_view text);
// Text as the inside of a JSON string: " \ and control characters escaped, bytes that are no
// part of valid UTF-8 replaced by U+FFFD.
std::string jsonText(std::string_view text);

}  // namespace velmor
