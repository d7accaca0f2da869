#pragma once
// Text files as the readers take them: most model files whole, in memory; a large one piece by
// piece through a buffer of fixed size, so that only the values read from it take memory.
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/free_form.hpp"

namespace velmor {

// The whole content of a file opened for reading, without a UTF-8 byte-order mark at its start;
// nullopt when it cannot be opened or read.
std::optional<std::string> readWholeFile(std::filesystem::path const& path);

// A file read in pieces of whole lines, for a FreeFormReader. The buffer grows only for a line
// longer than it.
class FileLines : public TextSource {
public:
    explicit FileLines(std::filesystem::path const& path, std::size_t bufferSize = 1 << 20);
    // Opened, and its first piece read: false for a file that cannot be opened or read at all
    // (a missing file, a directory).
    bool isOpen() const { return file_ != nullptr && error_ == 0; }
    // The error number of a read that failed after the first piece; 0 when none did (the end
    // of the text was then the end of the file).
    int readError() const { return error_; }

    std::string_view next() override;
    bool exhausted() const override { return atEndOfFile_ && given_ == filled_; }

private:
    void fill();

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file_;
    std::vector<char> buffer_;
    std::size_t filled_ = 0;  // characters of the file in the buffer
    std::size_t given_ = 0;   // of those, the ones the last piece gave out
    bool atEndOfFile_ = false;
    int error_ = 0;
};

}  // namespace velmor
