/*
 * Fills the one table of system calls that the whole process shares, with small wrappers where a
 * system function does not fit its place directly.
 */
#include "files/file_calls.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace velmor {
namespace {

// The system's open is variadic, as is fcntl, so neither address fits the table's pointer type.
int systemOpen(char const* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
int systemStat(char const* path, struct stat* status) { return ::stat(path, status); }
int systemLstat(char const* path, struct stat* status) { return ::lstat(path, status); }
// An exchange needs both names to exist, while a plain rename also works when `to` does not.
int systemRename(char const* from, char const* to, bool exchange) {
    return exchange ? ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE)
                    : std::rename(from, to);
}
int systemAccess(char const* path, int mode) {
    return ::faccessat(AT_FDCWD, path, mode, AT_EACCESS);
}

int systemFcntl(int fd, int command, int argument) { return ::fcntl(fd, command, argument); }
char* systemRealpath(char const* path, char* resolved) { return ::realpath(path, resolved); }

}  // namespace

FileCalls& fileCalls() {
    // The order must follow the members of FileCalls: unlink and rmdir, for one, share a type, so
    // trading them would still compile.
    static FileCalls calls{systemOpen, ::close,   ::fstat,    systemStat,     systemLstat,
                           ::read,     ::pread,   ::write,    ::fsync,        systemRename,
                           ::link,     ::unlink,  ::fchmod,   systemAccess,   systemFcntl,
                           ::lseek,    ::mkdir,   ::rmdir,    systemRealpath, ::chdir,
                           ::opendir,  ::readdir, ::closedir, ::getcwd,       ::isatty};
    return calls;
}

}  // namespace velmor
