#pragma once
// An output file replaced only when it is complete: the text goes to a temporary file in the
// target's folder, which is renamed over the target once everything is written and flushed.
// A run that fails before then leaves no file under the target's name, and an older one as it
// was. A run ended by SIGINT, SIGTERM or SIGHUP removes its temporary files first and then ends
// by that signal; a write beyond the file-size limit fails with its reason instead of ending
// the process (SIGXFSZ is ignored once a file is replaced).
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "textio/text_file.hpp"

namespace velmor {

class ReplacedFile {
public:
    // Checks the target as an open for writing would (an existing file must be a regular file
    // that may be written) and creates the temporary file beside it; failed() tells whether
    // that worked.
    //
    // A durable file reaches the disk before it is renamed, so that not even a crash of the
    // machine can leave the name with a file of no text: for a file written once by a command.
    // A complete one is renamed as soon as all its text is written and the file closed, without
    // waiting for the disk: for files a run writes one after the other, where a wait for each
    // would cost more than the computation (a crash of the machine is then the one fault that
    // may cost a file). A repeated one is a file replaced again and again as a run goes
    // (VINT.DAT, for every particle): complete, and the file it replaces is kept, hidden, to
    // take the next text, so that a run of many particles does not make and delete a file for
    // each; the kept file is removed when the process ends.
    enum class Kind { durable, complete, repeated };
    explicit ReplacedFile(std::filesystem::path target, Kind kind = Kind::durable);
    ~ReplacedFile();  // removes the temporary file unless commit() succeeded
    ReplacedFile(ReplacedFile const&) = delete;
    ReplacedFile& operator=(ReplacedFile const&) = delete;

    void write(std::string_view text);  // appends; a failure is kept for commit() to report
    // Closes the temporary file (a durable one once its text is on the disk) and renames it over
    // the target. Returns true when the target now holds the whole text.
    bool commit();

    bool failed() const { return !reason_.empty(); }
    // Why the file could not be written, in the system's words ("No space left on device"),
    // or empty while nothing went wrong.
    std::string const& reason() const { return reason_; }
    std::filesystem::path const& target() const { return target_; }
    // The file that the target's name led to when the file was made, if there was one.
    std::optional<FileIdentity> const& replaced() const { return replaced_; }
    // The file that now stands under the target's name, once commit() succeeded.
    FileIdentity const& written() const { return written_; }

private:
    void fail(int error);
    std::filesystem::path target_, temporary_;
    int fd_ = -1;
    int slot_ = -1;  // where the temporary file's name waits for a signal
    Kind kind_ = Kind::durable;
    bool committed_ = false;
    std::string reason_;
    std::optional<FileIdentity> replaced_;
    FileIdentity written_;
};

}  // namespace velmor
