#include "textio/text_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string.h>  // memrchr

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/failure.hpp"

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
    // The descriptor is closed whatever happens: the read fails, or memory runs out.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } const closer{file.fd};
    withMemoryFor("the text of " + std::string(name) + " (" + sizeInWords(file.size) + ")", [&] {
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
    });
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

FileLines::FileLines(std::filesystem::path const& path, std::size_t bufferSize)
    : file_(nullptr, &std::fclose), buffer_(std::max<std::size_t>(bufferSize, 2)) {
    OpenedInput const opened = openInputFile(path);
    if (!opened.opened()) {
        openFailure_ = opened.reason;
        return;
    }
    file_.reset(::fdopen(opened.fd, "rb"));
    if (!file_) {
        openFailure_ = std::strerror(errno);
        ::close(opened.fd);
        return;
    }
    noteRunFile(opened.identity, path.filename().string() + ", which this run reads");
    fill();  // a file that cannot be read at all is told apart from the start
}

std::string FileLines::reason() const {
    if (!openFailure_.empty()) return openFailure_;
    return std::strerror(error_ != 0 ? error_ : EIO);
}

// Reads until the buffer is full or the file ends.
void FileLines::fill() {
    while (!atEndOfFile_ && filled_ < buffer_.size()) {
        std::size_t const n =
            std::fread(buffer_.data() + filled_, 1, buffer_.size() - filled_, file_.get());
        filled_ += n;
        if (n == 0) {
            atEndOfFile_ = true;
            if (std::ferror(file_.get())) error_ = errno != 0 ? errno : EIO;
        }
    }
}

std::string_view FileLines::next() {
    if (!file_) return {};
    // What the last piece gave out is done with; the start of a line after it moves to the front.
    std::memmove(buffer_.data(), buffer_.data() + given_, filled_ - given_);
    filled_ -= given_;
    given_ = 0;
    for (;;) {
        fill();
        if (atEndOfFile_) {  // the rest of the file, its last line perhaps without a line end
            given_ = filled_;
            break;
        }
        auto const* const last = static_cast<char const*>(::memrchr(buffer_.data(), '\n', filled_));
        if (last != nullptr) {
            given_ = std::size_t(last - buffer_.data()) + 1;
            break;
        }
        buffer_.resize(buffer_.size() * 2);  // a line longer than the buffer
    }
    return {buffer_.data(), given_};
}

}  // namespace velmor
