#pragma once
// The flow model's binary files (budget, heads, binary grid): their values, their kinds and the
// check of a count against what is left of a file. The files are read through model/binary_source.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

// A little-endian value at `bytes`, assembled byte by byte so that the reading does not depend
// on the machine's byte order: a 4-byte integer, and a 4-byte real widened or an 8-byte one.
std::int32_t littleEndianInt32(char const* bytes);
double littleEndianReal(char const* bytes, int width);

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

// Whether `head`, a file's first bytes, is the tracker's unformatted file (MODPATH 5's ICMPCT = 2):
// a four-byte record length, then the version text and TREF. Told before the flow model's kinds,
// since after its record length the version reads as a budget's label.
bool isUnformattedModpath(std::string_view head);

// What bytes that hold a NUL in their first 4 kB are, for a companion given them where a text
// belongs: binaryKindName's words for the flow model's kinds, "a binary MODPATH file (...)"
// for the tracker's unformatted one, else "a binary file"; nothing for a text.
std::optional<std::string> binaryContentKind(std::string_view bytes);

// What a binary file given as `name`, one of velmor's text inputs (VELOCITY.DAT, BAS.DAT, BCF.DAT),
// is and which command reads it: "VELOCITY.DAT is a MODFLOW budget file: velmor-velocity
// converts it". `head` is the file's first bytes (4 kB do); nothing for a file that is text.
std::optional<std::string> binaryInputKind(std::string_view head, std::string_view name);

// Why `count` values of `width` bytes do not fit what is left of the file after a place:
// "its 1000000000 values of 4 bytes need 4000000000 bytes, and 52 of the file's 100 are left";
// nothing when they fit. The check before values a file's count claims are read or made room for.
// `factors`, when given, says where the count came from ("NCOL 3 x NROW 2").
// `left` is what is left of the file's `size` bytes after the reader's place.
std::optional<std::string> countPastTheEnd(std::size_t left, std::size_t size, std::uint64_t count,
                                           std::size_t width, std::string_view factors = {});

// The label without its leading and trailing blanks.
std::string_view trimmedLabel(std::string_view text);

// The whole of a binary file; failCommand("FILE: cannot be opened or read") when it cannot be read.
std::string readBinaryFile(std::filesystem::path const& path);

}  // namespace velmor
