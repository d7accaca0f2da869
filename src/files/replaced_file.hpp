#pragma once
// Output files replaced only when they are complete, alone or as a set: the text goes to a
// temporary file in the target's folder, which is renamed over the target once everything is
// written and flushed. A command that fails before then leaves no file under the target's name,
// and an older one as it was. A set's files are renamed together, with SIGINT, SIGTERM and SIGHUP
// held back over the renames, and a rename that fails puts back the files already renamed: a
// failure or one of those signals leaves every old file or every new one. A run ended by one of
// those signals removes its temporary files first and then ends by that signal; a write beyond
// the file-size limit fails with its reason ("File too large") instead of ending the process.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_identity.hpp"

namespace velmor {

// Ignores SIGXFSZ (unless someone ignores or handles it already) and puts the removing handler
// on the signals above: to be called before a command's first write of any kind, the console's
// included. Called by every ReplacedFile too.
void prepareForOutput();

// While one of these lives, the signal handler also writes a last line into the file open as
// `fd` ("the run was ended by SIGTERM"), with the one call a handler may make for it.
class LastLineAtSignal {
public:
    explicit LastLineAtSignal(int fd);
    ~LastLineAtSignal();
    LastLineAtSignal(LastLineAtSignal const&) = delete;
    LastLineAtSignal& operator=(LastLineAtSignal const&) = delete;
};

// A file written as a command goes, in place from the start (a listing): made under a hidden
// name beside `target` and renamed at once over whatever stood there, so that a link at the
// name is replaced and never written through into the file it leads to. Its open descriptor,
// to be closed with closeGrowingFile, or -1 and `reason` in the system's words.
int createGrowingFile(std::filesystem::path const& target, std::string& reason);
// Appends the whole of `text`; false, with `reason`, when a write fails.
bool appendToFile(int fd, std::string_view text, std::string& reason);
void closeGrowingFile(int fd);

class ReplacedFile {
public:
    // Checks the target as an open for writing would (an existing file must be a regular file
    // that may be written; a link that leads nowhere is refused, not replaced) and creates the
    // temporary file beside it; failed() tells whether that worked.
    //
    // A durable file reaches the disk before it is renamed, and its folder after, so that not
    // even a crash of the machine can leave the name with a file of no text: for a file written
    // once by a command. A complete one is renamed as soon as all its text is written and the
    // file closed, without waiting for the disk: for files a run writes one after the other,
    // where a wait for each would cost more than the computation (a crash of the machine is then
    // the one fault that may cost a file). A repeated one is a file replaced again and again as
    // a run goes (VINT.DAT, for every particle): complete, and the file it replaces is kept,
    // hidden, to take the next text, so that a run of many particles does not make and delete a
    // file for each; the kept file is removed when the process ends.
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
    friend class OutputSet;
    void fail(int error);
    bool finish();      // flushed and closed, ready to be renamed
    bool putInPlace();  // renamed over the target; the old file, if any, under the temporary name
    void putBack();     // undoes putInPlace
    void settle();      // the old file removed, or kept for the next text

    std::filesystem::path target_, temporary_;
    int fd_ = -1;
    int slot_ = -1;  // where the temporary file's name waits for a signal
    Kind kind_ = Kind::durable;
    bool committed_ = false, inPlace_ = false, exchanged_ = false;
    std::string reason_;
    std::optional<FileIdentity> replaced_;
    FileIdentity written_;
};

// The outputs of one command, put in place together.
class OutputSet {
public:
    // A file of the set, to be written; check failed() before writing.
    ReplacedFile& add(std::filesystem::path target,
                      ReplacedFile::Kind kind = ReplacedFile::Kind::durable);
    ReplacedFile& add(std::unique_ptr<ReplacedFile> file);  // one made and checked already
    // Every file flushed (the durable ones to the disk), then all renamed with the signals held
    // back, then their folders flushed. True when every target holds its new text; false when
    // any file failed, and then every target is as it was.
    bool commit();
    // The file that failed, once commit() returned false (or any file's failed() is true).
    ReplacedFile const* failure() const;
    std::size_t size() const { return files_.size(); }
    ReplacedFile& operator[](std::size_t k) { return *files_[k]; }

private:
    std::vector<std::unique_ptr<ReplacedFile>> files_;
};

}  // namespace velmor
