/*
 * Splits text into lines and words and reads a real number from a word. Apart from realWord, the
 * functions return views into the caller's characters and copy none, so that text must outlive the
 * results. Searches that find nothing yield npos, which is handled or clamped to the text's size
 * before it is used as a position.
 */
#include "base/text_words.hpp"

#include <algorithm>

namespace velmor {

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    std::size_t const first = text.find_first_not_of(blanks);
    // All blanks or empty: without this return, substr would get npos as its start and throw
    // std::out_of_range.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) + 1 - first);
}

std::string_view trimmedLeft(std::string_view text, std::string_view blanks) {
    // All blanks give npos, clamped to the size, so the result is empty and substr does not throw.
    return text.substr(std::min(text.find_first_not_of(blanks), text.size()));
}

std::string_view trimmedRight(std::string_view text, std::string_view blanks) {
    return text.substr(0, text.find_last_not_of(blanks) + 1);  // npos + 1 is 0: all blanks
}

std::string_view withoutByteOrderMark(std::string_view text) {
    return text.starts_with(byteOrderMark) ? text.substr(byteOrderMark.size()) : text;
}

std::string_view withoutReturn(std::string_view line) {
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

std::string_view firstLine(std::string_view text) {
    return withoutReturn(text.substr(0, std::min(text.find('\n'), text.size())));
}

std::vector<std::string_view> textLines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(withoutReturn(text.substr(start, end - start)));
        // Past the '\n', or to size + 1 after an unended last line, which ends the loop. "a\n\nb"
        // gives "a", "" and "b"; "a\n" gives only "a".
        start = end + 1;
    }
    return lines;
}

std::vector<std::string_view> quotedWords(std::string_view line, std::string_view stops) {
    std::vector<std::string_view> found;
    for (std::size_t k = 0; k < line.size();) {
        char const c = line[k];
        if (itemSeparators.find(c) != std::string_view::npos) {
            ++k;
        } else if (stops.find(c) != std::string_view::npos) {
            break;
        } else if (c == '\'' || c == '"') {
            // A missing closing quote clamps to the line's size, so the word takes the rest.
            // Separators and stops inside are kept, and '' gives an empty word.
            std::size_t const close = std::min(line.find(c, k + 1), line.size());
            found.push_back(line.substr(k + 1, close - k - 1));
            k = close + 1;
        } else {
            std::size_t const end = std::min(line.find_first_of(itemSeparators, k), line.size());
            found.push_back(line.substr(k, end - k));
            k = end;
        }
    }
    return found;
}

std::optional<double> realWord(std::string_view word) {
    if (word.starts_with('+')) {
        word.remove_prefix(1);
        // from_chars accepts a '-' itself, so "+-5" would pass as -5 without this test.
        if (word.starts_with('-') || word.starts_with('+')) return std::nullopt;
    }
    double value = 0.0;
    char const* const end = word.data() + word.size();
    std::from_chars_result const r = std::from_chars(word.data(), end, value);
    // The whole word must be consumed: "2.5x" leaves r.ptr at the 'x' and is refused.
    if (word.empty() || r.ec != std::errc() || r.ptr != end) return std::nullopt;
    return value;
}

std::vector<std::string_view> words(std::string_view line, std::string_view separators) {
    std::vector<std::string_view> found;
    std::size_t k = 0;
    while ((k = line.find_first_not_of(separators, k)) != std::string_view::npos) {
        std::size_t const end = std::min(line.find_first_of(separators, k), line.size());
        found.push_back(line.substr(k, end - k));
        k = end;
    }
    return found;
}

}  // namespace velmor
