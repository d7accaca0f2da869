#pragma once
// The character classes of every reader of model files, answers and formats: what is a blank,
// a digit, and how list-directed input sorts the characters of a line.
#include <array>
#include <cstddef>
#include <string_view>

namespace velmor {

// A blank separates and pads: a tab or a carriage return left by a DOS editor counts as one,
// so that CR LF ends a line like LF alone.
constexpr bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
constexpr bool isDigit(char c) { return c >= '0' && c <= '9'; }
// A line of blanks only, or an empty one.
constexpr bool isBlankLine(std::string_view line) {
    for (char const c : line)
        if (!isBlank(c)) return false;
    return true;
}
constexpr char asciiLower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// List-directed input: every character is a blank, a comma, a slash, a line end, or part of an
// item (other).
enum class ListChar : unsigned char { other, blank, comma, slash, lineEnd };

namespace detail {
constexpr std::array<ListChar, 256> listCharTable() {
    std::array<ListChar, 256> t{};
    for (int c = 0; c < 256; ++c)
        t[std::size_t(c)] = isBlank(char(c)) ? ListChar::blank : ListChar::other;
    t[','] = ListChar::comma;
    t['/'] = ListChar::slash;
    t['\n'] = ListChar::lineEnd;
    return t;
}
inline constexpr std::array<ListChar, 256> listChars = listCharTable();
}  // namespace detail

inline ListChar listCharOf(char c) { return detail::listChars[static_cast<unsigned char>(c)]; }

}  // namespace velmor
