#include "textio/text_file.hpp"

#include <string.h>  // memrchr
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "base/text_words.hpp"
#include "files/file_calls.hpp"

namespace velmor {
namespace {

// The size in words a reader takes in at a glance: "815 MB", "12 kB", "300 bytes".
std::string sizeInWords(std::int64_t bytes) {
    if (bytes >= 10'000'000) return std::to_string(bytes / 1'000'000) + " MB";
    if (bytes >= 10'000) return std::to_string(bytes / 1'000) + " kB";
    return std::to_string(bytes) + " bytes";
}

}  // namespace

InputText readInputFile(std::filesystem::path const& path, std::string_view name,
                        bool createWhenAbsent) {
    InputText result;
    OpenedInput file = openInputFile(path, createWhenAbsent);
    if (!file.opened()) {
        result.reason = file.reason;
        result.notRegular = file.notRegular;
        return result;
    }
    result.identity = file.identity;
    std::string text;
    std::size_t used = 0;
    // The descriptor is closed whatever happens: the read fails, or memory runs out.
    struct Closer {
        OpenedInput& file;
        ~Closer() { closeInput(file); }
    } const closer{file};
    withMemoryFor("the text of " + std::string(name) + " (" + sizeInWords(file.size) + ")", [&] {
        // The size known from the open: the text is had in one piece, and grows only for a
        // file that grew since.
        text.resize(std::size_t(file.size) + 1);
        for (;;) {
            if (used == text.size()) text.resize(text.size() * 2);
            ssize_t const n = fileCalls().read(file.fd, text.data() + used, text.size() - used);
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
    if (text.starts_with(byteOrderMark)) text.erase(0, byteOrderMark.size());
    result.text = std::move(text);
    noteInputFile(file.identity, name);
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

FileLines::FileLines(std::filesystem::path const& path, std::size_t bufferSize)
    : file_(openInputFile(path)), buffer_(std::max<std::size_t>(bufferSize, 2)) {
    if (!file_.opened()) {
        openFailure_ = file_.reason;
        return;
    }
    noteInputFile(file_.identity, path.filename().string());
    fill();  // a file that cannot be read at all is told apart from the start
    std::string_view const head(buffer_.data(), filled_);
    firstLine_ = head.substr(0, std::min(head.find('\n'), head.size()));
    head_ = head.substr(0, 4096);
}

FileLines::~FileLines() { closeInput(file_); }

std::string FileLines::reason() const {
    if (!openFailure_.empty()) return openFailure_;
    return std::strerror(error_ != 0 ? error_ : EIO);
}

// Reads until the buffer is full or the file ends.
void FileLines::fill() {
    while (!atEndOfFile_ && filled_ < buffer_.size()) {
        std::int64_t const n =
            readInput(file_.fd, buffer_.data() + filled_, buffer_.size() - filled_);
        if (n < 0) {
            error_ = errno != 0 ? errno : EIO;
            atEndOfFile_ = true;
            return;
        }
        filled_ += std::size_t(n);
        if (filled_ < buffer_.size())
            atEndOfFile_ = true;  // a regular file reads short only at its end
    }
}

bool FileLines::rewind() {
    if (!file_.opened() || fileCalls().lseek(file_.fd, 0, SEEK_SET) != 0) return false;
    filled_ = given_ = 0;
    atEndOfFile_ = false;
    error_ = 0;
    return true;
}

std::string_view FileLines::next() {
    if (!file_.opened()) return {};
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
