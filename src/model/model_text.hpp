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

#include "base/text_words.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {

// The whole text of a model input file; failCommand("FILE: cannot be opened or read") when it
// cannot be read.
std::string readModelText(std::filesystem::path const& path);
// failCommand("FILE: cannot be opened or read"), or for a name that leads to a pipe, a device
// or a folder "FILE: it is a named pipe, not a regular file" and the like.
[[noreturn]] void failToRead(std::filesystem::path const& path, InputText const& input);
// Why `input` has no text, as failToRead says it after the file's name: "cannot be opened or
// read: " and the system's reason, or what a name that is no regular file leads to.
std::string unreadableReason(InputText const& input);
// The folder of a model file, where the names its OPEN/CLOSE records give lead.
std::filesystem::path folderOf(std::filesystem::path const& path);

// A reader of `text` placed on its first record, past the leading comment lines: blank lines
// and lines that start with '#', or also with '!' or "//" when `bangAndSlashes` (the
// discretisation file's comments, as the tracker reads them). Its line numbers are the file's.
FreeFormReader afterComments(std::string_view text, bool bangAndSlashes);
// Where that first record begins in `text`.
std::size_t commentsEnd(std::string_view text, bool bangAndSlashes);

// The next array of `in` by its control record; ends the command with "FILE line N, ARRAY:
// reason" (`file` and `array` as they should appear) when it cannot be read.
void readArrayOrFail(FreeFormReader& in, std::filesystem::path const& dir, std::span<double> values,
                     std::string const& file, std::string const& array);
// The same into `values`, made `count` long only as the file shows it holds the array.
void readArrayOrFail(FreeFormReader& in, std::filesystem::path const& dir,
                     std::vector<double>& values, std::size_t count, std::string const& file,
                     std::string const& array);

}  // namespace velmor
