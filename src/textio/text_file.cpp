#include "textio/text_file.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <string.h>  // memrchr

namespace velmor {

std::optional<std::string> readWholeFile(std::filesystem::path const& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                          &std::fclose);
    if (!file) return std::nullopt;
    std::string text;
    // A large file is read in one piece, without growing the text as it comes.
    struct stat info {};
    if (fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        text.resize(std::size_t(info.st_size));
        text.resize(std::fread(text.data(), 1, text.size(), file.get()));
    }
    char buffer[1 << 16];
    for (;;) {  // whatever the size did not tell: a file that grew, a pipe
        std::size_t const n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) return std::nullopt;  // a directory, an unreadable device
    // A UTF-8 byte-order mark, as some editors put before the first line, is no part of it.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return text;
}

FileLines::FileLines(std::filesystem::path const& path, std::size_t bufferSize)
    : file_(std::fopen(path.c_str(), "rb"), &std::fclose), buffer_(std::max<std::size_t>(bufferSize, 2)) {
    if (file_) fill();  // a file that cannot be read at all is told apart from the start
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
