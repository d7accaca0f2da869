#pragma once
// Which file a name leads to, whatever its spelling and whatever links lie on the way, and the
// files a command reads and writes, so that no output is written over an input or over another
// output of the same command.
#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

// What tells one file on this machine from another, whatever names lead to it.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(FileIdentity const&) const = default;
};

// Where a name leads, all links followed: the file there when there is one, and the entry it
// stands under (its folder's identity and its last name), which tells two spellings of a file
// that does not exist yet apart from two different files.
struct FileLocation {
    std::optional<FileIdentity> file;
    std::optional<FileIdentity> folder;  // none when the folder cannot be reached
    std::string entry;
    bool dangling = false;  // the name is a link that leads nowhere
    // Whether the two names reach one file, or one entry of one folder.
    bool sameAs(FileLocation const& other) const;
};
FileLocation locate(std::filesystem::path const& path);

// What the file system says of `path`, links followed (or, with followLinks false, of the link
// itself); nothing when there is no such file or it cannot be reached.
std::optional<struct stat> fileStatus(std::filesystem::path const& path, bool followLinks = true);
bool isRegularFile(std::filesystem::path const& path);  // links followed
bool isFolder(std::filesystem::path const& path);       // links followed

// The files of one command, noted as they are read or written, with what they are to it
// ("PATHLINE, which this run reads"), while a RunFiles object lives; outside one nothing is
// noted. A second one, while the first lives, holds the files of its own part of the command.
class RunFiles {
public:
    RunFiles();
    ~RunFiles();
    RunFiles(RunFiles const&) = delete;
    RunFiles& operator=(RunFiles const&) = delete;

private:
    void* previous_;
};
// Notes a file of the running command; a later note of one identity replaces the earlier one's.
void noteRunFile(FileIdentity identity, std::string description);
void noteRunFile(FileLocation const& location, std::string description);
// Notes an input: "NAME, which this run reads".
void noteInputFile(FileIdentity identity, std::string_view name);
// The description of the running command's file with this identity, or at this location.
std::optional<std::string> runFileAt(FileIdentity identity);
std::optional<std::string> runFileAt(FileLocation const& location);
// The same of the inputs alone.
std::optional<std::string> inputFileAt(FileLocation const& location);

}  // namespace velmor
