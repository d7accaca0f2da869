#include "files/file_identity.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "files/file_calls.hpp"

namespace velmor {
namespace {

using NotedFiles = std::vector<std::pair<FileLocation, std::string>>;
NotedFiles* runFiles = nullptr;  // the running command's, while there is one

std::optional<FileIdentity> identityOf(std::filesystem::path const& path) {
    struct stat st {};
    if (fileCalls().stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

bool FileLocation::sameAs(FileLocation const& other) const {
    if (file && other.file) return *file == *other.file;
    return folder && other.folder && *folder == *other.folder && entry == other.entry;
}

FileLocation locate(std::filesystem::path const& path) {
    FileLocation location;
    location.file = identityOf(path);
    std::filesystem::path resolved = path;
    struct stat st {};
    if (fileCalls().lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code error;
        resolved = std::filesystem::weakly_canonical(path, error);
        if (error) resolved = path;
        location.dangling = !location.file;
    }
    if (resolved.filename().empty() || resolved.filename() == "." || resolved.filename() == "..") {
        location.entry = resolved.string();  // a folder's own name: its identity tells it
        return location;
    }
    location.entry = resolved.filename().string();
    location.folder = identityOf(resolved.has_parent_path() ? resolved.parent_path()
                                                            : std::filesystem::path("."));
    return location;
}

std::optional<struct stat> fileStatus(std::filesystem::path const& path, bool followLinks) {
    struct stat st {};
    int const status = followLinks ? fileCalls().stat(path.c_str(), &st)
                                   : fileCalls().lstat(path.c_str(), &st);
    if (status != 0) return std::nullopt;
    return st;
}

bool isRegularFile(std::filesystem::path const& path) {
    std::optional<struct stat> const st = fileStatus(path);
    return st && S_ISREG(st->st_mode);
}

bool isFolder(std::filesystem::path const& path) {
    std::optional<struct stat> const st = fileStatus(path);
    return st && S_ISDIR(st->st_mode);
}

RunFiles::RunFiles() { runFiles = new NotedFiles; }
RunFiles::~RunFiles() {
    delete runFiles;
    runFiles = nullptr;
}

void noteRunFile(FileLocation const& location, std::string description) {
    if (runFiles == nullptr) return;
    for (auto& [known, what] : *runFiles) {
        if (known.sameAs(location)) {
            known = location;
            what = std::move(description);
            return;
        }
    }
    runFiles->emplace_back(location, std::move(description));
}

void noteRunFile(FileIdentity identity, std::string description) {
    FileLocation location;
    location.file = identity;
    noteRunFile(location, std::move(description));
}

std::optional<std::string> runFileAt(FileLocation const& location) {
    if (runFiles == nullptr) return std::nullopt;
    for (auto const& [known, what] : *runFiles)
        if (known.sameAs(location)) return what;
    return std::nullopt;
}

std::optional<std::string> runFileAt(FileIdentity identity) {
    FileLocation location;
    location.file = identity;
    return runFileAt(location);
}

}  // namespace velmor
