/*
 * Gives access by offset to binary model output, either held in memory or left in an open file,
 * and a buffered stream of values on top of it. A source keeps no reading position for its users:
 * each stream has its own position and buffer, so one source can be shared. Values asked of a
 * stream pass through take(), which calls on the source only when the buffer lacks the bytes.
 */
#include "model/binary_source.hpp"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/failure.hpp"
#include "files/file_identity.hpp"
#include "files/input_file.hpp"
#include "model/binary_stream.hpp"
#include "model/model_text.hpp"

namespace velmor {
namespace {

class BytesSource final : public BinarySource {
public:
    explicit BytesSource(std::string bytes) : bytes_(std::move(bytes)) {}
    std::size_t size() const override { return bytes_.size(); }
    void read(std::size_t offset, char* out, std::size_t n) const override {
        std::memcpy(out, bytes_.data() + offset, n);
    }

private:
    std::string bytes_;
};

class FileSource final : public BinarySource {
public:
    FileSource(OpenedInput file, std::string name)
        : file_(std::move(file)), name_(std::move(name)) {}
    ~FileSource() override { closeInput(file_); }
    // A copy would close the same file a second time when it is destroyed.
    FileSource(FileSource const&) = delete;
    FileSource& operator=(FileSource const&) = delete;

    std::size_t size() const override { return std::size_t(file_.size); }
    void read(std::size_t offset, char* out, std::size_t n) const override {
        std::int64_t const got = readInputAt(file_.fd, std::int64_t(offset), out, n);
        if (got < 0) failCommand(name_ + ": cannot be read: " + std::strerror(errno));
        // The size was taken at the open: a file cut short since then is not what was walked.
        if (std::size_t(got) < n)
            failCommand(name_ + ": cannot be read: it grew shorter while read");
    }

private:
    OpenedInput file_;
    std::string name_;
};

}  // namespace

std::shared_ptr<BinarySource const> bytesSource(std::string bytes) {
    return std::make_shared<BytesSource>(std::move(bytes));
}

std::shared_ptr<BinarySource const> fileSource(std::filesystem::path const& path) {
    if (isFolder(path)) failCommand(path.string() + ": is a folder");
    OpenedInput file = openInputFile(path);
    if (!file.opened()) {
        InputText failed;
        failed.reason = file.reason;
        failed.notRegular = file.notRegular;
        failToRead(path, failed);
    }
    // The identity has to be used before the move below hands the opened file over to the source.
    noteInputFile(file.identity, path.filename().string());
    return std::make_shared<FileSource>(std::move(file), path.string());
}

// The size is asked through the member source_, as the argument has been moved from by then;
// source_ must therefore stay declared ahead of size_.
SourceStream::SourceStream(std::shared_ptr<BinarySource const> source, std::size_t bufferSize)
    : source_(std::move(source)),
      size_(source_->size()),
      buffer_(std::max<std::size_t>(bufferSize, 64)) {}

char const* SourceStream::take(std::size_t n) {
    // A value that straddles the buffer's end is fetched again from its own first byte: with 64
    // bytes held from offset 0, 8 bytes at 60 refill the buffer from 60. A refill overwrites the
    // buffer, which is why a view from text() does not outlive the next read.
    if (pos_ < bufferAt_ || pos_ + n > bufferAt_ + buffered_) {
        if (n > buffer_.size()) buffer_.resize(n);
        bufferAt_ = pos_;
        buffered_ = std::min(buffer_.size(), size_ - pos_);
        source_->read(bufferAt_, buffer_.data(), buffered_);
    }
    char const* const at = buffer_.data() + (pos_ - bufferAt_);
    pos_ += n;
    return at;
}

std::int32_t SourceStream::int32() { return littleEndianInt32(take(4)); }

double SourceStream::real(int bytes) { return littleEndianReal(take(bytes == 4 ? 4 : 8), bytes); }

std::string_view SourceStream::text(std::size_t n) { return {take(n), n}; }

}  // namespace velmor
