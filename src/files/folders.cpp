/*
 * Wraps the path and folder calls of the file table so that a failure comes back as an empty or
 * false result with its text in `reason`, which is left alone on success. The text is taken from
 * errno at once, or from a saved copy, because a later call may overwrite it. Copying a file
 * reports through CopyFailure instead, which also says which of the two files failed.
 */
#include "files/folders.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/file_calls.hpp"
#include "files/file_identity.hpp"
#include "files/input_file.hpp"
#include "files/replaced_file.hpp"

namespace velmor {

namespace fs = std::filesystem;

std::optional<fs::path> canonicalPath(fs::path const& path, std::string& reason) {
    char resolved[PATH_MAX];
    // realpath refuses an empty name, which here means the working folder.
    if (fileCalls().realpath(path.empty() ? "." : path.c_str(), resolved) == nullptr) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    return fs::path(resolved);
}

// Moves parts from the end of `head` to `rest` until `head` resolves. If /data links to /mnt/d and
// holds no "new", then /data/new/x fails twice, `rest` becomes new/x, and the result is
// /mnt/d/new/x.
std::optional<fs::path> weaklyCanonicalPath(fs::path const& path, std::string& reason) {
    fs::path head = path, rest;
    for (;;) {
        char resolved[PATH_MAX];
        if (fileCalls().realpath(head.empty() ? "." : head.c_str(), resolved) != nullptr)
            return rest.empty() ? fs::path(resolved) : (resolved / rest).lexically_normal();
        // A part that is missing, or a file where a folder should be, is taken as written;
        // any other failure (no permission, a loop of links) is the answer.
        if (errno != ENOENT && errno != ENOTDIR) {
            reason = std::strerror(errno);
            return std::nullopt;
        }
        // Nothing is left to strip: the parent of the root is the root itself, so going on would
        // never end.
        if (head.empty() || !head.has_relative_path()) return path.lexically_normal();
        rest = rest.empty() ? head.filename() : head.filename() / rest;
        head = head.parent_path();
    }
}

bool makeFolders(fs::path const& path, std::string& reason) {
    if (isFolder(path)) return true;
    // Normalising first keeps a/../b from making a folder "a" on the way to "b".
    fs::path const normal = path.lexically_normal();
    fs::path made;
    for (fs::path const& part : normal) {
        made /= part;
        if (part == "." || part == ".." || part == made.root_path()) continue;
        if (fileCalls().mkdir(made.c_str(), 0777) == 0) continue;
        int const error = errno;
        // An existing folder is no failure, whether it was there before or another process has
        // just made it.
        if (error == EEXIST && isFolder(made)) continue;
        reason = error == EEXIST ? "not a folder" : std::strerror(error);
        return false;
    }
    // Asked of the path as given, since normalising works on the text alone and, where "a" is a
    // link, a/../b may lead elsewhere than "b".
    if (isFolder(path)) return true;
    reason = "not a folder";
    return false;
}

std::optional<std::vector<std::string>> folderEntries(fs::path const& path, std::string& reason) {
    DIR* const folder = fileCalls().opendir(path.empty() ? "." : path.c_str());
    if (folder == nullptr) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells them apart.
        errno = 0;
        dirent const* const entry = fileCalls().readdir(folder);
        if (entry == nullptr) break;
        std::string_view const name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // Saved before closedir, which may change errno. After a failure the names read so far are
    // dropped.
    int const error = errno;
    fileCalls().closedir(folder);
    if (error != 0) {
        reason = std::strerror(error);
        return std::nullopt;
    }
    return names;
}

bool enterFolder(fs::path const& path, std::string& reason) {
    if (fileCalls().chdir(path.c_str()) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

std::optional<fs::path> workingFolder(std::string& reason) {
    // a name longer than PATH_MAX is possible: the buffer grows until it holds it
    for (std::vector<char> name(4096);; name.resize(2 * name.size())) {
        if (fileCalls().getcwd(name.data(), name.size()) != nullptr) return fs::path(name.data());
        // ERANGE means the buffer was too small, so the next try has twice the room: 4096, then
        // 8192.
        if (errno != ERANGE) break;
    }
    reason = std::strerror(errno);
    return std::nullopt;
}

bool removeFolder(fs::path const& path, std::string& reason) {
    if (fileCalls().rmdir(path.c_str()) == 0) return true;
    reason = std::strerror(errno);
    return false;
}

// The result is ignored, so the caller does not learn whether the file is gone.
void removeFile(fs::path const& path) { fileCalls().unlink(path.c_str()); }

std::optional<CopyFailure> copyFile(fs::path const& from, fs::path const& to) {
    OpenedInput input = openInputFile(from);
    if (!input.opened()) return CopyFailure{from, true, input.reason};
    // Closes the input on every return below. Being declared before `copy`, it is destroyed after
    // it.
    struct Closer {
        OpenedInput& file;
        ~Closer() { closeInput(file); }
    } const closer{input};
    ReplacedFile copy(to, ReplacedFile::Kind::complete);
    std::vector<char> buffer(std::size_t(1) << 16);
    while (!copy.failed()) {
        std::int64_t const n = readInput(input.fd, buffer.data(), buffer.size());
        // A failed read returns without commit(), with true marking the source as the file at
        // fault.
        if (n < 0) return CopyFailure{from, true, std::strerror(errno)};
        if (n == 0) break;
        copy.write({buffer.data(), std::size_t(n)});
    }
    if (copy.commit()) return std::nullopt;
    return CopyFailure{to, false, copy.reason()};
}

}  // namespace velmor
