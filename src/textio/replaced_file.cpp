#include "textio/replaced_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace velmor {

ReplacedFile::ReplacedFile(std::filesystem::path target) : target_(std::move(target)) {
    // A name that is a link is the file it leads to: that file is replaced, the link kept.
    std::error_code error;
    if (std::filesystem::is_symlink(target_, error)) {
        std::filesystem::path const resolved = std::filesystem::weakly_canonical(target_, error);
        if (!error) target_ = resolved;
    }
    // Only a regular file is ever replaced: a rename over a device, a pipe or a folder would
    // put a plain file in its place.
    struct stat st {};
    if (stat(target_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        if (!S_ISDIR(st.st_mode)) reason_ = "not a regular file";
        return;
    }
    std::filesystem::path const folder =
        target_.has_parent_path() ? target_.parent_path() : std::filesystem::path(".");
    // A hidden name beside the target, so that the rename stays within one file system.
    std::string pattern = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = mkstemp(name.data());
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    temporary_ = name.data();
    // mkstemp makes the file private; an output file gets the permissions a plain create gives.
    mode_t const mask = umask(0);
    umask(mask);
    if (fchmod(fd_, 0666 & ~mask) != 0) fail(errno);
}

ReplacedFile::~ReplacedFile() {
    if (fd_ >= 0) close(fd_);
    if (!committed_ && !temporary_.empty()) unlink(temporary_.c_str());
}

void ReplacedFile::fail(int error) {
    if (reason_.empty()) reason_ = std::strerror(error);
}

void ReplacedFile::write(std::string_view text) {
    while (!failed() && !text.empty()) {
        ssize_t const n = ::write(fd_, text.data(), text.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            fail(errno);
            return;
        }
        text.remove_prefix(std::size_t(n));
    }
}

bool ReplacedFile::commit() {
    if (failed() || committed_) return committed_;
    if (fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) fail(errno);
    if (close(fd_) != 0 && !failed()) fail(errno);
    fd_ = -1;
    if (failed()) return false;
    if (std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        fail(errno);
        return false;
    }
    committed_ = true;
    return true;
}

}  // namespace velmor
