#pragma once
// The bytes of a binary output of the flow model where they lie: in memory, or in the file,
// fetched piece by piece as a reader needs them. A budget or grid file of a large model is
// larger than the arrays a command makes of it, so the command leaves it in the file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {

class BinarySource {
public:
    virtual ~BinarySource() = default;
    virtual std::size_t size() const = 0;
    // Copies the n bytes at `offset` (offset + n <= size()) into `out`; a file that cannot be
    // read there ends the command with "FILE: cannot be read: reason".
    virtual void read(std::size_t offset, char* out, std::size_t n) const = 0;
};

// The bytes themselves, held by the source.
std::shared_ptr<BinarySource const> bytesSource(std::string bytes);
// The file, kept open while the source lives; ends the command as readBinaryFile does when it
// cannot be opened.
std::shared_ptr<BinarySource const> fileSource(std::filesystem::path const& path);

// A source read as a stream of little-endian values, through a buffer of `bufferSize` bytes: a
// forward walk reads each byte once, a skip or a seek reads nothing.
class SourceStream {
public:
    explicit SourceStream(std::shared_ptr<BinarySource const> source,
                          std::size_t bufferSize = std::size_t(1) << 16);

    std::size_t size() const { return size_; }
    std::size_t position() const { return pos_; }
    std::size_t left() const { return size_ - pos_; }
    bool has(std::size_t n) const { return n <= left(); }
    bool atEnd() const { return pos_ == size_; }

    // Each read below needs has(n) of its n bytes; the caller checks it first.
    std::int32_t int32();
    double real(int bytes);  // a 4-byte real widened, or an 8-byte one
    // Valid until the next read.
    std::string_view text(std::size_t n);
    void skip(std::size_t n) { pos_ += n; }
    void seek(std::size_t pos) { pos_ = pos; }

private:
    char const* take(std::size_t n);  // the next n bytes, fetched when the buffer lacks them

    std::shared_ptr<BinarySource const> source_;
    std::size_t size_ = 0, pos_ = 0;
    std::vector<char> buffer_;
    std::size_t bufferAt_ = 0, buffered_ = 0;  // the source's bytes the buffer holds
};

}  // namespace velmor
