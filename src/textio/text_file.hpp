#pragma once
// The input files of a run: each opened once, without waiting on a pipe, and taken only when it
// is a regular file; most model files read whole, in memory, a large one piece by piece through
// a buffer of fixed size, so that only the values read from it take memory. Every file read is
// noted with its identity, so that an output name that leads to an input can be refused.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_identity.hpp"
#include "files/input_file.hpp"
#include "textio/free_form.hpp"

namespace velmor {

enum class ModelFile;  // base/failure.hpp

// The whole text of an input file, without a UTF-8 byte-order mark at its start, or the reason
// it cannot be had.
struct InputText {
    std::optional<std::string> text;
    std::string reason;
    bool notRegular = false;  // the name leads to a pipe, a device or a folder
    FileIdentity identity;
};

// Opens (as openInputFile) and reads the whole of `path`; `name` names the file in the memory
// diagnostic that ends the run when its text cannot be held. The file is noted as one this run
// reads, under `name`.
InputText readInputFile(std::filesystem::path const& path, std::string_view name,
                        bool createWhenAbsent = false);

// The whole text of a model file in the folder `dir`; a file that cannot be opened or read, or
// that is not a regular file, ends the run with its open-error line and the reason.
std::string readModelFile(std::filesystem::path const& dir, ModelFile file);

// The whole content of a regular file, without a UTF-8 byte-order mark at its start; nullopt
// when it cannot be opened or read.
std::optional<std::string> readWholeFile(std::filesystem::path const& path);

// A file read in pieces of whole lines, for a FreeFormReader. The buffer grows only for a line
// longer than it.
class FileLines : public TextSource {
public:
    // Opened as openInputFile opens it, and noted as a file this run reads under its name.
    explicit FileLines(std::filesystem::path const& path, std::size_t bufferSize = 1 << 20);
    // Opened, and its first piece read: false for a file that cannot be opened or read at all
    // (a missing file, a pipe, a directory).
    bool isOpen() const { return file_.opened() && error_ == 0; }
    ~FileLines() override;
    FileLines(FileLines const&) = delete;
    FileLines& operator=(FileLines const&) = delete;
    // Why the file is not open, in the system's words or as "it is a named pipe".
    std::string reason() const;
    // The error number of a read that failed after the first piece; 0 when none did (the end
    // of the text was then the end of the file).
    int readError() const { return error_; }
    bool notRegular() const { return file_.notRegular; }  // a pipe, a device or a folder

    // The file's first line, without its line end, as far as the first piece holds it: what a
    // title says, without opening the file again.
    std::string const& firstLine() const { return firstLine_; }
    // The file's first bytes, 4 kB at most, as the first piece holds them: enough to tell a
    // binary file given where a text belongs.
    std::string const& head() const { return head_; }

    // Back to the start of the file, to be read again from the same open: false, with the file
    // left where it was, when the system cannot take it back.
    bool rewind();

    std::string_view next() override;
    bool exhausted() const override { return atEndOfFile_ && given_ == filled_; }

private:
    void fill();

    OpenedInput file_;
    std::vector<char> buffer_;
    std::size_t filled_ = 0;  // characters of the file in the buffer
    std::size_t given_ = 0;   // of those, the ones the last piece gave out
    bool atEndOfFile_ = false;
    int error_ = 0;
    std::string openFailure_;
    std::string firstLine_;
    std::string head_;
};

}  // namespace velmor
