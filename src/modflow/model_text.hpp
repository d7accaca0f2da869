#pragma once
// What the flow model's and the tracker's text input files share: the comment lines at their
// start, the words of a line and the arrays given by control records.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/free_form.hpp"

namespace velmor {

// Where the first record begins after the leading comment lines: blank lines and lines that
// start with '#', or also with '!' or "//" when `bangAndSlashes` (the discretisation file's
// comments, as the tracker reads them).
std::size_t afterComments(std::string_view text, bool bangAndSlashes);

// The items of a line, separated by blanks, tabs or commas.
std::vector<std::string_view> lineWords(std::string_view line);
// The integer that `word` is, or nullopt.
std::optional<std::int32_t> integerWord(std::string_view word);

// The next array of `in` by its control record; ends the command with "FILE: ARRAY: reason"
// (`file` and `array` as they should appear) when it cannot be read.
void readArrayOrFail(FreeFormReader& in, std::filesystem::path const& dir,
                     std::span<double> values, std::string const& file, std::string const& array);

}  // namespace velmor
