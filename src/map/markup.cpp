#include "map/markup.hpp"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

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
            out += replacement;
            ++k;
        } else if (n == 1) {
            ascii(out, text[k]);
            ++k;
        } else {
            out += text.substr(k, n);
            k += n;
        }
    }
    return out;
}

}  // namespace

std::string pixelText(double value) {
    char buf[64];
    auto const r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    std::string text(buf, r.ptr);
    if (std::size_t const point = text.find('.'); point != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text;
}

std::string significantText(double value) {
    if (!std::isfinite(value)) return "null";
    char buf[64];
    auto const r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 17);
    return std::string(buf, r.ptr);
}

std::string readableText(double value) {
    if (!std::isfinite(value)) return std::isnan(value) ? "NaN" : (value > 0 ? "inf" : "-inf");
    double const magnitude = std::fabs(value);
    int decimals = 0;
    if (magnitude != 0.0 && magnitude < 1000.0)
        decimals = std::min(12, 3 - int(std::floor(std::log10(magnitude))));
    char buf[400];
    auto const r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    std::string text(buf, r.ptr);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') text.pop_back();
        if (text.back() == '.') text.pop_back();
    }
    return text;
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
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", unsigned(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    });
}

}  // namespace velmor
