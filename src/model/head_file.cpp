/*
 * Turns a binary head file into a list of record headers and fetches one layer's values when
 * asked. Parsing looks at the first bytes to turn away other kinds of file and to settle the width
 * of the reals, then walks the records in order, noting where each one's values begin and skipping
 * them. The result keeps a share of the source, so that headValues can go back for the values of a
 * record found with findHeads.
 */
#include "model/head_file.hpp"

#include <algorithm>
#include <optional>
#include <string>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "model/binary_source.hpp"
#include "model/binary_stream.hpp"

namespace velmor {
namespace {

constexpr std::size_t labelLength = 16;

// The length test comes first, since substr would throw for a start past the end and give a
// shortened label near it.
bool labelPrintableAt(std::string_view bytes, std::size_t at) {
    return bytes.size() >= at + labelLength && isPrintableLabel(bytes.substr(at, labelLength));
}

}  // namespace

HeadFile parseHeadFile(std::string bytes, std::string name) {
    return parseHeadSource(bytesSource(std::move(bytes)), std::move(name));
}

HeadFile parseHeadSource(std::shared_ptr<BinarySource const> source, std::string name) {
    if (source->size() == 0) failCommand(name + ": is empty, not a head file");
    // The label tests below reach to byte 32 with 4-byte times and to byte 40 with 8-byte ones, so
    // 64 bytes cover both.
    std::string bytes(std::min<std::size_t>(source->size(), 64), '\0');  // what tells the kind
    source->read(0, bytes.data(), bytes.size());
    // a budget's label stands where a head file has its times
    if (BinaryKind const kind = binaryKindOf(bytes);
        kind != BinaryKind::heads && kind != BinaryKind::other)
        failCommand(name + ": not a head file but " + binaryKindName(kind));
    // The label follows KSTP, KPER and the two times.
    int const real = labelPrintableAt(bytes, 8 + 2 * 4)   ? 4
                     : labelPrintableAt(bytes, 8 + 2 * 8) ? 8
                                                          : 0;
    if (real == 0) failCommand(name + ": not a head file: its first label is not text");
    HeadFile file{std::move(name), real, {}, source};
    // `file` holds its own share of the source by now, so the parameter can be given up.
    SourceStream in(std::move(source));
    // KSTP and KPER, two reals, the label, then NCOL, NROW and ILAY: 44 bytes with 4-byte reals,
    // 52 with 8-byte ones.
    std::size_t const header = std::size_t(8 + 2 * real) + labelLength + 12;
    while (!in.atEnd()) {
        std::string const where = file.name + ": record " + std::to_string(file.records.size() + 1);
        if (!in.has(header))
            failCommand(where + " runs past the end of the file (truncated): its header needs " +
                        std::to_string(header) + " bytes, and " + std::to_string(in.left()) +
                        " of the file's " + std::to_string(in.size()) + " are left");
        HeadRecord r;
        r.kstp = in.int32();
        r.kper = in.int32();
        in.skip(std::size_t(real));  // PERTIM
        r.totim = in.real(real);
        std::string_view const text = in.text(labelLength);
        if (!isPrintableLabel(text))
            failCommand(where + " is not a head record: its label is not text");
        r.text = std::string(trimmedLabel(text));
        r.ncol = in.int32();
        r.nrow = in.int32();
        r.ilay = in.int32();
        r.values = in.position();
        // Negative counts are raised to 0 first, so that none turns into a huge unsigned number,
        // and two counts below 2^31 cannot overflow a 64-bit product.
        std::uint64_t const n = std::uint64_t(std::uint32_t(std::max(r.ncol, 0))) *
                                std::uint64_t(std::uint32_t(std::max(r.nrow, 0)));
        if (r.ncol < 0 || r.nrow < 0) failCommand(where + " has a negative NCOL or NROW");
        if (std::optional<std::string> const past = countPastTheEnd(
                in.left(), in.size(), n, std::size_t(real),
                "NCOL " + std::to_string(r.ncol) + " x NROW " + std::to_string(r.nrow)))
            failCommand(where + " runs past the end of the file (truncated): " + *past);
        in.skip(std::size_t(n) * std::size_t(real));
        file.records.push_back(std::move(r));
    }
    return file;
}

HeadFile readHeadFile(std::filesystem::path const& path) {
    return parseHeadSource(fileSource(path), path.string());
}

// The first match in file order wins. The pointer leads into file.records, so it lasts only as
// long as that vector is left unchanged.
HeadRecord const* findHeads(HeadFile const& file, std::int32_t kper, std::int32_t kstp,
                            std::int32_t ilay) {
    for (HeadRecord const& r : file.records)
        if (r.kper == kper && r.kstp == kstp && r.ilay == ilay && r.text == "HEAD") return &r;
    return nullptr;
}

// The record must come from this same file, because its offset is a position in this source. Each
// call has a stream of its own, so the order of calls does not matter.
std::vector<double> headValues(HeadFile const& file, HeadRecord const& record) {
    SourceStream in(file.source);
    in.seek(record.values);
    std::vector<double> values;
    sizeArray(values, std::size_t(record.ncol) * std::size_t(record.nrow),
              "the heads of layer " + std::to_string(record.ilay) + " of " + file.name);
    for (double& v : values) v = in.real(file.realBytes);
    return values;
}

}  // namespace velmor
