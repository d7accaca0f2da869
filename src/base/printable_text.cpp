/*
 * Makes arbitrary bytes fit for a one-line message in a single pass. printable copies plain ASCII,
 * gives line ends and tabs their short escapes, and asks shownLength about bytes from 0x80 up.
 * shownLength relies on utf8Length to check the whole sequence; when the answer is 0, only the one
 * byte goes out through putHex and the pass resumes at the next.
 */
#include "base/printable_text.hpp"

#include <cstdint>

namespace velmor {
namespace {

// The length of the character that starts at `at` where it is valid UTF-8 and shows: the C1
// controls (U+0080 to U+009F, C2 80 to C2 9F) drive terminals as ESC does.
std::size_t shownLength(std::string_view text, std::size_t at) {
    std::size_t const length = utf8Length(text, at);
    // Length 2 is tested first, so text[at + 1] is known to exist. A C1 control gets 0 although it
    // is valid UTF-8: C2 85 then comes out as \xc2\x85, since 85 alone starts no character.
    bool const c1 = length == 2 && static_cast<unsigned char>(text[at]) == 0xc2 &&
                    static_cast<unsigned char>(text[at + 1]) < 0xa0;
    return c1 ? 0 : length;
}

void putHex(std::string& out, unsigned char u) {
    out += "\\x";
    out += hexByte(u);
}

}  // namespace

std::string hexByte(unsigned char byte) {
    static constexpr char digits[] = "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 0x0f]};
}

std::size_t utf8Length(std::string_view text, std::size_t k) {
    auto const byte = [&](std::size_t n) { return static_cast<unsigned char>(text[n]); };
    // Read without a bound check: k must be below text.size().
    unsigned char const lead = byte(k);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (k + length > text.size()) return 0;
    for (std::size_t n = 1; n < length; ++n) {
        if ((byte(k + n) & 0xC0u) != 0x80u) return 0;
        // Each continuation byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
        code = (code << 6) | (byte(k + n) & 0x3Fu);
    }
    bool const overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    bool const surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (overlong || surrogate || code > 0x10FFFF || code == 0xFFFE || code == 0xFFFF) return 0;
    return length;
}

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
        } else if (std::size_t const length = u >= 0x80 ? shownLength(text, at) : 0) {
            // With limit 4, "abc" and a two-byte character stop here at 3 and give "abc...".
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
