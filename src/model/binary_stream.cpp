/*
 * Decodes little-endian numbers and tells a model's binary outputs apart by their first bytes, so
 * that messages can name what a wrong file is. binaryKindOf does the sorting by where a printable
 * label stands; binaryContentKind and binaryInputKind add the test for a NUL and for MODPATH and
 * turn the result into words. None of these keeps state, and the decoders do no bounds check, so
 * their caller must have the bytes at hand.
 */
#include "model/binary_stream.hpp"

#include <bit>
#include <cstring>

#include "base/failure.hpp"
#include "base/text_words.hpp"
#include "files/file_identity.hpp"
#include "model/model_text.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

// Byte k lands at bit 8 * k: 2C 01 00 00 gives 44 + (1 << 8) = 300. The cast through unsigned char
// keeps a byte of 0x80 or more from being sign-extended over the higher bits.
template <class U>
U littleEndian(char const* bytes) {
    U value = 0;
    for (std::size_t k = 0; k < sizeof(U); ++k)
        value |= U(static_cast<unsigned char>(bytes[k])) << (8 * k);
    return value;
}

}  // namespace

std::int32_t littleEndianInt32(char const* bytes) {
    return std::bit_cast<std::int32_t>(littleEndian<std::uint32_t>(bytes));
}

// Any width but 4 is taken as 8, so the caller must pass one of the two and have that many bytes
// there.
double littleEndianReal(char const* bytes, int width) {
    if (width == 4) return double(std::bit_cast<float>(littleEndian<std::uint32_t>(bytes)));
    return std::bit_cast<double>(littleEndian<std::uint64_t>(bytes));
}

// An empty text passes, so a caller that needs a full label checks the length itself.
bool isPrintableLabel(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) return false;
    return true;
}

std::string_view trimmedLabel(std::string_view text) { return trimmed(text, " "); }

std::string readBinaryFile(std::filesystem::path const& path) {
    if (isFolder(path)) failCommand(path.string() + ": is a folder");
    InputText input = readInputFile(path, path.filename().string());
    if (!input.text) failToRead(path, input);
    return std::move(*input.text);
}

BinaryKind binaryKindOf(std::string_view bytes) {
    // The size is compared first, so a label cut short by the end of the bytes never counts.
    auto const labelAt = [&](std::size_t at) {
        return bytes.size() >= at + 16 && isPrintableLabel(bytes.substr(at, 16));
    };
    // Must precede the next test, which would turn a grid file away for its printable start.
    if (bytes.starts_with("GRID ")) return BinaryKind::gridFile;
    // KSTP and KPER as binary integers: a text is none of the kinds
    if (bytes.size() < 8 || isPrintableLabel(bytes.substr(0, 8))) return BinaryKind::other;
    if (labelAt(8)) return BinaryKind::budget;
    // Two times after the 8 bytes of integers put the label at 8 + 2 * 4 = 16 or 8 + 2 * 8 = 24.
    if (labelAt(16) || labelAt(24)) return BinaryKind::heads;
    return BinaryKind::other;
}

std::string binaryKindName(BinaryKind kind) {
    switch (kind) {
        case BinaryKind::budget:
            return "a budget file of cell-by-cell flows (velmor-velocity --budget)";
        case BinaryKind::heads:
            return "a head file (velmor-velocity --heads)";
        case BinaryKind::gridFile:
            return "a MODFLOW 6 binary grid file (velmor-velocity --grb, velmor-pathline --grid)";
        case BinaryKind::other:
            break;
    }
    return {};
}

bool isUnformattedModpath(std::string_view head) {
    // The size test also guards substr, which throws when its start lies past the end.
    return head.size() > 12 && head.substr(4, 7) == "MODPATH";
}

std::optional<std::string> binaryContentKind(std::string_view bytes) {
    std::string_view const head = bytes.substr(0, 4096);
    // A NUL beyond these 4096 bytes goes unseen, and the content then passes as text.
    if (head.find('\0') == std::string_view::npos) return std::nullopt;
    if (isUnformattedModpath(head))
        return "a binary MODPATH file (have MODPATH write it as text for velmor-pathline)";
    if (BinaryKind const kind = binaryKindOf(head); kind != BinaryKind::other)
        return binaryKindName(kind);
    return "a binary file";
}

std::optional<std::string> binaryInputKind(std::string_view head, std::string_view name) {
    head = head.substr(0, 4096);
    std::string const is = std::string(name) + " is ";
    BinaryKind const kind = binaryKindOf(head);
    // a grid file's heading lines are text, and its values may begin past the head
    if (kind == BinaryKind::gridFile && trimmedLabel(head.substr(0, 49)).starts_with("GRID DIS"))
        return is +
               "a MODFLOW 6 binary grid file: velmor-velocity reads it (--grb), and with "
               "--grid-files writes BAS.DAT and BCF.DAT from it";
    if (head.find('\0') == std::string_view::npos) return std::nullopt;
    if (isUnformattedModpath(head))
        return is +
               "a binary MODPATH file: have MODPATH write it as text, then convert it with "
               "velmor-pathline";
    switch (kind) {
        case BinaryKind::budget:
            return is + "a MODFLOW budget file: velmor-velocity converts it";
        case BinaryKind::heads:
            return is + "a MODFLOW head file: velmor-velocity reads it beside the budget (--heads)";
        case BinaryKind::gridFile:
        case BinaryKind::other:
            break;
    }
    return is + "a binary file, not text";
}

std::optional<std::string> countPastTheEnd(std::size_t left, std::size_t size, std::uint64_t count,
                                           std::size_t width, std::string_view factors) {
    // Dividing avoids a product that could overflow; width must not be 0. With 52 bytes left and a
    // width of 4, 13 values fit and 14 do not.
    if (count <= left / width) return std::nullopt;
    // The product is formed only when it fits 64 bits: 2^62 values of 8 bytes would wrap to 0.
    std::string const needed =
        count > UINT64_MAX / width ? "more than 2^64" : std::to_string(count * width);
    return "its " + std::to_string(count) + " values" +
           (factors.empty() ? "" : " (" + std::string(factors) + ")") + " of " +
           std::to_string(width) + " bytes need " + needed + " bytes, and " + std::to_string(left) +
           " of the file's " + std::to_string(size) + " are left";
}

}  // namespace velmor
