/*
 * Reduces names to device and inode numbers, or to a folder's identity and a last name where no
 * file exists yet, and keeps a list of the running command's files compared by these. A RunFiles
 * object opens the list, the note functions add to it, and runFileAt and inputFileAt search it.
 * Without a RunFiles object, notes are dropped and searches find nothing.
 */
#include "files/file_identity.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "files/file_calls.hpp"
#include "files/folders.hpp"

namespace velmor {
namespace {

struct NotedFile {
    FileLocation location;
    std::string description;
    bool input = false;
};
using NotedFiles = std::vector<NotedFile>;
NotedFiles* runFiles = nullptr;  // the running command's, while there is one

// A match is replaced whole, its input flag included, so a file noted first as an input and later
// by noteRunFile is no longer found by inputFileAt.
void note(FileLocation const& location, std::string description, bool input) {
    if (runFiles == nullptr) return;
    for (NotedFile& known : *runFiles) {
        if (known.location.sameAs(location)) {
            known = {location, std::move(description), input};
            return;
        }
    }
    runFiles->push_back({location, std::move(description), input});
}

std::optional<std::string> find(FileLocation const& location, bool inputsOnly) {
    if (runFiles == nullptr) return std::nullopt;
    for (NotedFile const& known : *runFiles)
        if ((known.input || !inputsOnly) && known.location.sameAs(location))
            return known.description;
    return std::nullopt;
}

// With no folder set, such a location can match only through its file identity.
FileLocation ofIdentity(FileIdentity identity) {
    FileLocation location;
    location.file = identity;
    return location;
}

std::optional<FileIdentity> identityOf(std::filesystem::path const& path) {
    struct stat st {};
    if (fileCalls().stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileIdentity{st.st_dev, st.st_ino};
}

}  // namespace

bool FileLocation::sameAs(FileLocation const& other) const {
    // Where both files exist, identity alone decides, so two hard links to one file are the same
    // despite different entries. Otherwise out/a and ./out/a, neither existing yet, still agree by
    // folder and entry.
    if (file && other.file) return *file == *other.file;
    return folder && other.folder && *folder == *other.folder && entry == other.entry;
}

FileLocation locate(std::filesystem::path const& path) {
    FileLocation location;
    location.file = identityOf(path);
    std::filesystem::path resolved = path;
    struct stat st {};
    // Only a link in the last part needs resolving here, since the stat of the parent folder
    // already follows links on the way.
    if (fileCalls().lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::string unresolved;
        // The target is resolved even when it does not exist, so that a dangling link and its
        // target's own name give the same entry. If resolving fails, as in a loop of links, the
        // name stands as given.
        resolved = weaklyCanonicalPath(path, unresolved).value_or(path);
        location.dangling = !location.file;
    }
    // A name such as "/" or "out/" has no last part, so `folder` stays unset.
    if (resolved.filename().empty() || resolved.filename() == "." || resolved.filename() == "..") {
        location.entry = resolved.string();  // a folder's own name: its identity tells it
        return location;
    }
    location.entry = resolved.filename().string();
    // A bare name such as "a.txt" has no parent path, and its folder is the working folder.
    location.folder = identityOf(resolved.has_parent_path() ? resolved.parent_path()
                                                            : std::filesystem::path("."));
    return location;
}

std::optional<struct stat> fileStatus(std::filesystem::path const& path, bool followLinks) {
    struct stat st {};
    int const status =
        followLinks ? fileCalls().stat(path.c_str(), &st) : fileCalls().lstat(path.c_str(), &st);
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

// The outer list is set aside, not merged, and comes back on destruction, so these objects must
// end in the reverse order of their making.
RunFiles::RunFiles() : previous_(runFiles) { runFiles = new NotedFiles; }
RunFiles::~RunFiles() {
    delete runFiles;
    runFiles = static_cast<NotedFiles*>(previous_);
}

void noteRunFile(FileLocation const& location, std::string description) {
    note(location, std::move(description), false);
}

void noteRunFile(FileIdentity identity, std::string description) {
    note(ofIdentity(identity), std::move(description), false);
}

void noteInputFile(FileIdentity identity, std::string_view name) {
    note(ofIdentity(identity), std::string(name) + ", which this run reads", true);
}

std::optional<std::string> runFileAt(FileLocation const& location) { return find(location, false); }

std::optional<std::string> runFileAt(FileIdentity identity) {
    return find(ofIdentity(identity), false);
}

std::optional<std::string> inputFileAt(FileLocation const& location) {
    return find(location, true);
}

}  // namespace velmor
