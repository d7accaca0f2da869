#pragma once
// The one way this program reaches the file system: every open, status, read, write, flush to
// the disk, rename and removal of a file, every folder made or resolved, the working folder
// and whether a standard file is a terminal, go through this table. It holds the system's calls;
// a test puts a failing call in one of its places (SwappedFileCall) to see what a full disk, a
// lost device or a refused rename does in the middle of a command.
#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>

namespace velmor {

struct FileCalls {
    int (*open)(char const* path, int flags, mode_t mode);
    int (*close)(int fd);
    int (*fstat)(int fd, struct stat* status);
    int (*stat)(char const* path, struct stat* status);  // follows links
    int (*lstat)(char const* path, struct stat* status);
    ssize_t (*read)(int fd, void* buffer, std::size_t size);
    ssize_t (*pread)(int fd, void* buffer, std::size_t size, off_t offset);
    ssize_t (*write)(int fd, void const* buffer, std::size_t size);
    int (*fsync)(int fd);
    // A plain rename when `exchange` is false, else the two names trade their files.
    int (*rename)(char const* from, char const* to, bool exchange);
    int (*link)(char const* existing, char const* name);
    int (*unlink)(char const* path);
    int (*fchmod)(int fd, mode_t mode);
    int (*access)(char const* path, int mode);        // for the effective user, as an open checks
    int (*fcntl)(int fd, int command, int argument);  // the commands that take an int
    off_t (*lseek)(int fd, off_t offset, int whence);
    int (*mkdir)(char const* path, mode_t mode);
    int (*rmdir)(char const* path);
    // Every link and "." or ".." of an existing name resolved, into `resolved` (PATH_MAX long).
    char* (*realpath)(char const* path, char* resolved);
    int (*chdir)(char const* path);
    DIR* (*opendir)(char const* path);
    dirent* (*readdir)(DIR* folder);  // null at the end, or with errno set on a failure
    int (*closedir)(DIR* folder);
    char* (*getcwd)(char* buffer, std::size_t size);  // the working folder, resolved
    int (*isatty)(int fd);                            // 1 for a terminal, else 0 with errno
};

// The table in use.
FileCalls& fileCalls();

// While one of these lives, one place of the table holds another call.
template <class Call>
class SwappedFileCall {
public:
    SwappedFileCall(Call FileCalls::*place, Call call)
        : place_(place), previous_(fileCalls().*place) {
        fileCalls().*place = call;
    }
    ~SwappedFileCall() { fileCalls().*place_ = previous_; }
    SwappedFileCall(SwappedFileCall const&) = delete;
    SwappedFileCall& operator=(SwappedFileCall const&) = delete;

private:
    Call FileCalls::*place_;
    Call previous_;
};

}  // namespace velmor
