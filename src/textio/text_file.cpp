#include "textio/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "stop/run_stop.hpp"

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

// The size in words a reader takes in at a glance: "815 MB", "12 kB", "300 bytes".
std::string sizeInWords(std::int64_t bytes) {
    if (bytes >= 10'000'000) return std::to_string(bytes / 1'000'000) + " MB";
    if (bytes >= 10'000) return std::to_string(bytes / 1'000) + " kB";
    return std::to_string(bytes) + " bytes";
}

using NotedFiles = std::vector<std::pair<FileIdentity, std::string>>;
NotedFiles* runFiles = nullptr;  // the running run's, while there is one

}  // namespace

OpenedInput openInputFile(std::filesystem::path const& path, bool createWhenAbsent) {
    OpenedInput file;
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (createWhenAbsent) flags |= O_CREAT;
    int const fd = ::open(path.c_str(), flags, 0666);
    if (fd < 0) {
        // A folder met by the create is said in the same words as one met by a plain open.
        file.reason = errno == EISDIR ? kindOf(S_IFDIR) : std::strerror(errno);
        return file;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        file.reason = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        file.reason = kindOf(st.st_mode);
    } else {
        // O_NONBLOCK means nothing for a regular file: its reads are plain ones.
        file.fd = fd;
        file.identity = {st.st_dev, st.st_ino};
        file.size = st.st_size;
        return file;
    }
    ::close(fd);
    return file;
}

InputText readInputFile(std::filesystem::path const& path, std::string_view name,
                        bool createWhenAbsent) {
    InputText result;
    OpenedInput const file = openInputFile(path, createWhenAbsent);
    if (!file.opened()) {
        result.reason = file.reason;
        return result;
    }
    result.identity = file.identity;
    std::string text;
    std::size_t used = 0;
    try {
        // The size known from the open: the text is had in one piece, and grows only for a
        // file that grew since.
        text.resize(std::size_t(file.size) + 1);
        for (;;) {
            if (used == text.size()) text.resize(text.size() * 2);
            ssize_t const n = ::read(file.fd, text.data() + used, text.size() - used);
            if (n < 0) {
                if (errno == EINTR) continue;
                result.reason = std::strerror(errno);
                break;
            }
            if (n == 0) break;
            used += std::size_t(n);
            // A regular file reads short only at its end: no further read is needed to see it.
            if (used < text.size()) break;
        }
    } catch (std::bad_alloc const&) {
        ::close(file.fd);
        stopForMemory("the text of " + std::string(name) + " (" + sizeInWords(file.size) + ")");
    } catch (std::length_error const&) {
        ::close(file.fd);
        stopForMemory("the text of " + std::string(name) + " (" + sizeInWords(file.size) + ")");
    }
    ::close(file.fd);
    if (!result.reason.empty()) return result;
    text.resize(used);
    // A UTF-8 byte-order mark, as some editors put before the first line, is no part of it.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    result.text = std::move(text);
    noteRunFile(file.identity, std::string(name) + ", which this run reads");
    return result;
}

std::string readModelFile(std::filesystem::path const& dir, ModelFile file) {
    std::string_view const name = fileName(file);
    InputText input = readInputFile(dir / name, name);
    if (!input.text) stopOnOpen(file, input.reason);
    return std::move(*input.text);
}

std::optional<std::string> readWholeFile(std::filesystem::path const& path) {
    return readInputFile(path, path.filename().string()).text;
}

RunFiles::RunFiles() { runFiles = new NotedFiles; }
RunFiles::~RunFiles() {
    delete runFiles;
    runFiles = nullptr;
}

void noteRunFile(FileIdentity identity, std::string description) {
    if (runFiles == nullptr) return;
    for (auto& [known, what] : *runFiles) {
        if (known == identity) {
            what = std::move(description);
            return;
        }
    }
    runFiles->emplace_back(identity, std::move(description));
}

std::optional<std::string> runFileAt(FileIdentity identity) {
    if (runFiles == nullptr) return std::nullopt;
    for (auto const& [known, what] : *runFiles)
        if (known == identity) return what;
    return std::nullopt;
}

}  // namespace velmor
