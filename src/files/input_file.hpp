#pragma once
// An input file opened once, without waiting: a named pipe, a device or a folder would hold a
// command waiting for a writer, feed it without end or give no text, so only a regular file is
// kept open, and its reads are then plain blocking ones.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/file_identity.hpp"

namespace velmor {

struct OpenedInput {
    int fd = -1;  // the open descriptor, blocking reads; -1 when the file is not to be read
    FileIdentity identity;
    std::int64_t size = 0;
    std::string reason;       // why not, in the system's words or as "it is a named pipe"
    bool notRegular = false;  // the name leads to a pipe, a device or a folder
    bool opened() const { return fd >= 0; }
};

// Opens `path` for reading; createWhenAbsent creates an absent file, empty, as it opens it. The
// caller closes fd (closeInput).
OpenedInput openInputFile(std::filesystem::path const& path, bool createWhenAbsent = false);
void closeInput(OpenedInput& file);

// Reads into `buffer` until it is full or the file ends; the count read, or -1 with errno set.
std::int64_t readInput(int fd, char* buffer, std::size_t size);
// The same from byte `offset` on, leaving the descriptor's own position: a reader of a large
// binary file fetches the pieces it needs where they lie.
std::int64_t readInputAt(int fd, std::int64_t offset, char* buffer, std::size_t size);

}  // namespace velmor
