/*
 * Turns numbers and arbitrary bytes into text that can be placed in SVG, XML or JSON as it is. The
 * two text functions share one walk over the UTF-8 input and differ only in a callback for single
 * ASCII characters, so both treat broken bytes alike. The number functions build on the base
 * formatters and add the limits each output needs. No state is kept between calls.
 */
#include "map/markup.hpp"

#include <cmath>
#include <cstdint>

#include "base/number_text.hpp"
#include "base/printable_text.hpp"

namespace velmor {
namespace {

constexpr std::string_view replacement = "\xEF\xBF\xBD";  // U+FFFD

// The text with each invalid byte replaced and each ASCII character passed through `ascii`.
template <class Ascii>
std::string escaped(std::string_view text, Ascii ascii) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t k = 0; k < text.size();) {
        std::size_t const n = utf8Length(text, k);
        if (n == 0) {
            // A length of 0 marks a byte that starts no valid sequence; stepping over that one
            // byte lets the walk pick up again at the next.
            out += replacement;
            ++k;
        } else if (n == 1) {
            ascii(out, text[k]);
            ++k;
        } else {
            // Longer sequences are copied whole, so the callbacks never meet part of a character.
            out += text.substr(k, n);
            k += n;
        }
    }
    return out;
}

}  // namespace

std::string pixelText(double value) {
    std::string text = fixedText(value, 2);
    // a coordinate this long is far off the picture anyway: its shortest form keeps the file
    // well formed and small
    if (text.size() > 64) return shortestText(value);
    text = trailingZerosDropped(std::move(text));
    // A small negative value such as -0.001 rounds to "-0.00" and loses its zeros, which would
    // leave "-0".
    return text == "-0" ? "0" : text;
}

std::string jsonNumber(double value) {
    return std::isfinite(value) ? significantText(value, 17) : "null";
}

std::string readableText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "inf" : "-inf");
    double const magnitude = std::fabs(value);
    int decimals = 0;
    // 40.06 has floor(log10) = 1 and so 3 - 1 = 2 decimals; 0.5 has -1 and so 4. The cap of 12
    // keeps tiny values short, and from 1000 up no decimals are asked for.
    if (magnitude != 0.0 && magnitude < 1000.0)
        decimals = std::min(12, 3 - int(std::floor(std::log10(magnitude))));
    return decimalText(value, decimals);
}

std::string xmlText(std::string_view text) {
    return escaped(text, [](std::string& out, char c) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // XML 1.0 allows only tab, line feed and carriage return below 0x20, not even as
                // character references, hence a replacement and not an escape.
                if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                    out += replacement;
                else
                    out += c;
        }
    });
}

std::string jsonText(std::string_view text) {
    return escaped(text, [](std::string& out, char c) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";  // a control character is below 0x20
            out += hexByte(static_cast<unsigned char>(c));
        } else {
            out += c;
        }
    });
}

}  // namespace velmor
