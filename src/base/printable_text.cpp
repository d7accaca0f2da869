#include "base/printable_text.hpp"

#include <cstdint>

namespace velmor {
namespace {

// The length of the UTF-8 sequence that starts at `at`, or 0 when the bytes there are not a
// valid, shortest-form encoding of a character that shows (C1 controls and surrogates do not).
std::size_t utf8Length(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[at + k]); };
    unsigned char const lead = byte(0);
    std::size_t length;
    std::uint32_t code;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() - at < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xc0) != 0x80) return 0;
        code = (code << 6) | (byte(k) & 0x3fu);
    }
    bool const shortest = length == 2 || (length == 3 && code >= 0x800) ||
                          (length == 4 && code >= 0x10000 && code <= 0x10ffff);
    bool const shows = code >= 0xa0 && !(code >= 0xd800 && code <= 0xdfff);
    return shortest && shows ? length : 0;
}

void putHex(std::string& out, unsigned char u) {
    static constexpr char digits[] = "0123456789abcdef";
    out += "\\x";
    out += digits[u >> 4];
    out += digits[u & 0x0f];
}

}  // namespace

std::string printable(std::string_view text, std::size_t limit) {
    std::string out;
    out.reserve(text.size() < limit ? text.size() : limit);
    std::size_t at = 0;
    while (at < text.size() && at < limit) {
        unsigned char const u = static_cast<unsigned char>(text[at]);
        if (u >= 0x20 && u < 0x7f) {
            out += char(u);
            ++at;
        } else if (u == '\n') {
            out += "\\n";
            ++at;
        } else if (u == '\r') {
            out += "\\r";
            ++at;
        } else if (u == '\t') {
            out += "\\t";
            ++at;
        } else if (std::size_t const length = u >= 0x80 ? utf8Length(text, at) : 0) {
            if (at + length > limit) break;  // a character is shown whole or not at all
            out.append(text, at, length);
            at += length;
        } else {
            putHex(out, u);
            ++at;
        }
    }
    if (at < text.size()) out += "...";
    return out;
}

}  // namespace velmor
