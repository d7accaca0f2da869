#pragma once
// The flow model's binary files (budget, heads, binary grid) held in memory and read as a
// stream of little-endian values without record markers, with every read checked against the
// end of the bytes.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

class BinaryStream {
public:
    explicit BinaryStream(std::string_view bytes) : bytes_(bytes) {}

    std::size_t size() const { return bytes_.size(); }
    std::string_view whole() const { return bytes_; }
    std::size_t position() const { return pos_; }
    std::size_t left() const { return bytes_.size() - pos_; }
    bool has(std::size_t n) const { return n <= left(); }
    bool atEnd() const { return pos_ == bytes_.size(); }

    // Each read below needs has(n) of its n bytes; the caller checks it first.
    std::int32_t int32();
    double real(int bytes);  // a 4-byte real widened, or an 8-byte one
    std::string_view text(std::size_t n);
    void skip(std::size_t n) { pos_ += n; }
    void seek(std::size_t pos) { pos_ = pos; }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Every character printable ASCII (32..126), as the labels of the model's records are.
bool isPrintableLabel(std::string_view text);
// What a binary output of the flow model is, by where its first label stands: a budget file
// (after KSTP and KPER), a head file (after KSTP, KPER and two times of 4 or 8 bytes), a MODFLOW
// 6 binary grid file ("GRID "), or none of them.
enum class BinaryKind { budget, heads, gridFile, other };
BinaryKind binaryKindOf(std::string_view bytes);
// What a file that is not of the kind wanted should be given as, for a message: "a head file
// (velmor-velocity --heads)"; empty for BinaryKind::other.
std::string binaryKindName(BinaryKind kind);

// What bytes that hold a NUL in their first 4 kB are, for a companion given them where a text
// belongs: binaryKindName's words for the flow model's kinds, "a binary MODPATH file (...)"
// for the tracker's unformatted one, else "a binary file"; nothing for a text.
std::optional<std::string> binaryContentKind(std::string_view bytes);

// What a binary file given as `name`, one of velmor's text inputs (VELOCITY.DAT, BAS.DAT, BCF.DAT),
// is and which command reads it: "VELOCITY.DAT is a MODFLOW budget file: velmor-velocity
// converts it". `head` is the file's first bytes (4 kB do); nothing for a file that is text.
std::optional<std::string> binaryInputKind(std::string_view head, std::string_view name);

// Why `count` values of `width` bytes do not fit what is left of the file after `in`'s place:
// "its 1000000000 values of 4 bytes need 4000000000 bytes, and 52 of the file's 100 are left";
// nothing when they fit. The check before values a file's count claims are read or made room for.
// `factors`, when given, says where the count came from ("NCOL 3 x NROW 2").
std::optional<std::string> countPastTheEnd(BinaryStream const& in, std::uint64_t count,
                                           std::size_t width, std::string_view factors = {});
// The same after a place that leaves `left` of the file's `size` bytes, for a file read in
// pieces rather than held.
std::optional<std::string> countPastTheEnd(std::size_t left, std::size_t size, std::uint64_t count,
                                           std::size_t width, std::string_view factors = {});

// The label without its leading and trailing blanks.
std::string_view trimmedLabel(std::string_view text);

// The whole of a binary file; failCommand("FILE: cannot be opened or read") when it cannot be read.
std::string readBinaryFile(std::filesystem::path const& path);

}  // namespace velmor
