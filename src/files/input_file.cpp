#include "files/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "files/file_calls.hpp"

namespace velmor {
namespace {

// What a file that is not regular is, for the reason given.
std::string kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "it is a directory, not a regular file";
    if (S_ISFIFO(mode)) return "it is a named pipe, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a regular file";
    if (S_ISSOCK(mode)) return "it is a socket, not a regular file";
    return "it is not a regular file";
}

}  // namespace

OpenedInput openInputFile(std::filesystem::path const& path, bool createWhenAbsent) {
    OpenedInput file;
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (createWhenAbsent) flags |= O_CREAT;
    int const fd = fileCalls().open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // A folder met by the create is said in the same words as one met by a plain open.
        file.notRegular = errno == EISDIR;
        file.reason = errno == EISDIR ? kindOf(S_IFDIR) : std::strerror(errno);
        return file;
    }
    struct stat st {};
    if (fileCalls().fstat(fd, &st) != 0) {
        file.reason = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        file.reason = kindOf(st.st_mode);
        file.notRegular = true;
    } else if (int const mode = fileCalls().fcntl(fd, F_GETFL, 0);
               mode < 0 || fileCalls().fcntl(fd, F_SETFL, mode & ~O_NONBLOCK) != 0) {
        file.reason = std::strerror(errno);
    } else {
        file.fd = fd;
        file.identity = {st.st_dev, st.st_ino};
        file.size = st.st_size;
        return file;
    }
    fileCalls().close(fd);
    return file;
}

void closeInput(OpenedInput& file) {
    if (file.fd >= 0) fileCalls().close(file.fd);
    file.fd = -1;
}

namespace {

// Reads until `size` bytes are in or the file ends, taking each call's bytes as the system gives
// them and a call broken by a signal again: the count read, or -1 with errno of the read that
// failed. `readAt(used)` reads the part after the first `used` bytes.
template <class ReadAt>
std::int64_t readFully(std::size_t size, ReadAt readAt) {
    std::size_t used = 0;
    while (used < size) {
        ssize_t const n = readAt(used);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        used += std::size_t(n);
    }
    return std::int64_t(used);
}

}  // namespace

std::int64_t readInput(int fd, char* buffer, std::size_t size) {
    return readFully(
        size, [&](std::size_t used) { return fileCalls().read(fd, buffer + used, size - used); });
}

std::int64_t readInputAt(int fd, std::int64_t offset, char* buffer, std::size_t size) {
    return readFully(size, [&](std::size_t used) {
        return fileCalls().pread(fd, buffer + used, size - used,
                                 off_t(offset + std::int64_t(used)));
    });
}

}  // namespace velmor
