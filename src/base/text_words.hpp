#pragma once
// The small pieces of text every reader takes apart: lines, blanks at the ends, words, and a
// word that is an integer.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

namespace velmor {

// The blanks of a line, as char_class's isBlank has them.
inline constexpr std::string_view lineBlanks = " \t\r";
// The separators of the items of a model file's line in the flow model's free format: blanks,
// tabs, commas or a line end.
inline constexpr std::string_view itemSeparators = " \t\r\n,";

// `text` without the characters of `blanks` at either end (at its start only, at its end only).
std::string_view trimmed(std::string_view text, std::string_view blanks = lineBlanks);
std::string_view trimmedLeft(std::string_view text, std::string_view blanks = lineBlanks);
std::string_view trimmedRight(std::string_view text, std::string_view blanks = lineBlanks);

// The UTF-8 byte-order mark some editors put before a file's first line, which is no part of it.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
// `text` without the byte-order mark it begins with, when it has one.
std::string_view withoutByteOrderMark(std::string_view text);

// `line` without the '\r' that ends a DOS line, when it has one.
std::string_view withoutReturn(std::string_view line);
// The first line of `text`, without its line end (and the '\r' of a DOS line end).
std::string_view firstLine(std::string_view text);

// The lines of `text`, split at each '\n', each without the '\r' that ends a DOS line; a last
// line without its line end counts, an empty text has none.
std::vector<std::string_view> textLines(std::string_view text);

// The words of `line`: the runs of characters between those of `separators`.
std::vector<std::string_view> words(std::string_view line,
                                    std::string_view separators = lineBlanks);

// The words of a model file's record, separated by `itemSeparators`, where a word that begins
// with a quote (' or ") runs to the same quote or the line's end and is taken whole without its
// quotes: a file name with blanks. A character of `stops` outside quotes ends the words, as a
// comment does in MODFLOW 6 input ("#!").
std::vector<std::string_view> quotedWords(std::string_view line, std::string_view stops = {});

// The integer that the whole of `word` is: one optional sign, '+' or '-', then decimal digits
// and nothing else, within the range of T. A second sign ("+-5", "--5") is refused, as the
// flow model's own reads refuse it: a sign typed twice is a typing error, not a number.
template <class T>
std::optional<T> integerWord(std::string_view word) {
    // from_chars takes a '-' itself and refuses a second sign after it; after a '+' a digit
    // must follow
    if (!word.empty() && word.front() == '+') {
        word.remove_prefix(1);
        if (word.empty() || word.front() < '0' || word.front() > '9') return std::nullopt;
    }
    T value{};
    char const* const end = word.data() + word.size();
    std::from_chars_result const r = std::from_chars(word.data(), end, value);
    if (r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
}

// The double that the whole of `word` is, in from_chars' grammar ("2.5", "-1e-3", ".5", "inf",
// "nan"), after one optional '+' as people type it; a second sign is refused as integerWord
// refuses it, and a value beyond the range of doubles too. Infinities and NaN are read: a
// caller that wants a finite value says so.
std::optional<double> realWord(std::string_view word);

}  // namespace velmor
