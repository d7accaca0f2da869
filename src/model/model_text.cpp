/*
 * Loads the text of model input files, finds the first record past their leading comment lines and
 * reads arrays by their control records. What cannot be read ends the command with a message that
 * names the file and, for an array, the line, so a caller needs no error path of its own. The
 * usual path is to load the text, place a reader on it with afterComments and hand that same
 * reader from one array to the next.
 */
#include "model/model_text.hpp"

#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "model/model_array.hpp"
#include "textio/text_file.hpp"

namespace velmor {

std::string readModelText(std::filesystem::path const& path) {
    InputText input = readInputFile(path, path.filename().string());
    if (!input.text) failToRead(path, input);
    return std::move(*input.text);
}

void failToRead(std::filesystem::path const& path, InputText const& input) {
    failCommand(path.string() + ": " + unreadableReason(input));
}

std::string unreadableReason(InputText const& input) {
    // A pipe or a device is never waited on: the reason says what the name leads to instead.
    return input.notRegular       ? input.reason
           : input.reason.empty() ? std::string("cannot be opened or read")
                                  : "cannot be opened or read: " + input.reason;
}

std::filesystem::path folderOf(std::filesystem::path const& path) {
    return path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
}

// For "# a\n\n 5 6\n" the first two lines are passed over and the result is 5: the start of the
// third line, its leading blank included.
std::size_t commentsEnd(std::string_view text, bool bangAndSlashes) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t const end = std::min(text.find('\n', pos), text.size());
        // line by line: the text may be a large model file, of which only the head is wanted
        std::string_view const line = trimmed(text.substr(pos, end - pos));
        bool const comment = line.empty() || line.front() == '#' ||
                             (bangAndSlashes && (line.front() == '!' || line.starts_with("//")));
        if (!comment) break;
        pos = end + 1;
    }
    // A last comment line without a line break leaves `pos` one past the end of the text, so it is
    // brought back to the size.
    return std::min(pos, text.size());
}

namespace {

// Returns only when neither failure result is set, so a read can be wrapped in it directly. A
// missing control record is placed at `recordLine`, where the array should have begun; other
// failures at the line the read reports.
void failUnread(ModelArrayRead const& r, std::size_t recordLine, std::string const& file,
                std::string const& array) {
    if (r.result == ModelArrayRead::Result::notControlRecord)
        failAt(file, {"line " + std::to_string(recordLine) + ", " + array, array},
               "no control record where it belongs");
    if (r.result == ModelArrayRead::Result::failed)
        failAt(file, {"line " + std::to_string(r.line) + ", " + array, array}, printable(r.reason));
}

}  // namespace

void readArrayOrFail(FreeFormReader& in, std::filesystem::path const& dir, std::span<double> values,
                     std::string const& file, std::string const& array) {
    // Taken before the read, which moves the reader on.
    std::size_t const recordLine = in.lineNumber();
    failUnread(readModelArray(in, dir, values), recordLine, file, array);
}

void readArrayOrFail(FreeFormReader& in, std::filesystem::path const& dir,
                     std::vector<double>& values, std::size_t count, std::string const& file,
                     std::string const& array) {
    std::size_t const recordLine = in.lineNumber();
    failUnread(readModelArray(in, dir, values, count, array + " of " + file), recordLine, file,
               array);
}

FreeFormReader afterComments(std::string_view text, bool bangAndSlashes) {
    FreeFormReader in(text);
    std::size_t const start = commentsEnd(text, bangAndSlashes);
    // Skipping record by record, not jumping to the offset, lets the reader count the lines it
    // passes.
    while (in.offset() < start && in.skipLine() == ReadStatus::ok) {
    }
    return in;
}

}  // namespace velmor
