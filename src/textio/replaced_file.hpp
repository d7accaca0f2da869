#pragma once
// An output file replaced only when it is complete: the text goes to a temporary file in the
// target's folder, which is renamed over the target once everything is written and flushed.
// A run that fails before then leaves no file under the target's name, and an older one as it
// was.
#include <filesystem>
#include <string>
#include <string_view>

namespace velmor {

class ReplacedFile {
public:
    // Creates the temporary file beside `target`; failed() tells whether that worked.
    explicit ReplacedFile(std::filesystem::path target);
    ~ReplacedFile();  // removes the temporary file unless commit() succeeded
    ReplacedFile(ReplacedFile const&) = delete;
    ReplacedFile& operator=(ReplacedFile const&) = delete;

    void write(std::string_view text);  // appends; a failure is kept for commit() to report
    // Flushes the text to the disk and renames the temporary file over the target. Returns
    // true when the target now holds the whole text.
    bool commit();

    bool failed() const { return !reason_.empty(); }
    // Why the file could not be written, in the system's words ("No space left on device"),
    // or empty while nothing went wrong.
    std::string const& reason() const { return reason_; }
    std::filesystem::path const& target() const { return target_; }

private:
    void fail(int error);
    std::filesystem::path target_, temporary_;
    int fd_ = -1;
    bool committed_ = false;
    std::string reason_;
};

}  // namespace velmor
