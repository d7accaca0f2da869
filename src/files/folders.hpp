#pragma once
// Names resolved as the system follows them, folders made and removed, and files copied: what
// the commands ask of the file system beyond reading inputs and writing outputs, through the
// same table of calls, so that each failure has its file and the system's reason.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velmor {

// `path` with every link and "." or ".." resolved; nothing, with `reason`, when it does not
// exist or cannot be reached.
std::optional<std::filesystem::path> canonicalPath(std::filesystem::path const& path,
                                                   std::string& reason);
// The same for a name whose last parts need not exist yet: the longest leading part that does
// is resolved, the rest added as written and normalised.
std::optional<std::filesystem::path> weaklyCanonicalPath(std::filesystem::path const& path,
                                                         std::string& reason);

// `path` made a folder, with the folders above it that are missing; false, with `reason` ("not a
// folder" when a file stands in the way), when it cannot be.
bool makeFolders(std::filesystem::path const& path, std::string& reason);
// The names in a folder, "." and ".." left out; nothing, with `reason`, when it cannot be read.
std::optional<std::vector<std::string>> folderEntries(std::filesystem::path const& path,
                                                      std::string& reason);
// The working folder made `path`; false, with `reason`, when it cannot be.
bool enterFolder(std::filesystem::path const& path, std::string& reason);
// The working folder, resolved; nothing, with `reason`, when it cannot be told (it was removed,
// or a folder above it may not be read).
std::optional<std::filesystem::path> workingFolder(std::string& reason);

// An empty folder removed; false, with `reason`, when it cannot be.
bool removeFolder(std::filesystem::path const& path, std::string& reason);
// A file removed, when it is there.
void removeFile(std::filesystem::path const& path);

// What stopped a copy: the file that could not be read or written, and why.
struct CopyFailure {
    std::filesystem::path file;
    bool reading = false;  // the copied file, else the copy
    std::string reason;
};
// `from` copied to `to`, which is replaced only once the copy is whole.
std::optional<CopyFailure> copyFile(std::filesystem::path const& from,
                                    std::filesystem::path const& to);

}  // namespace velmor
