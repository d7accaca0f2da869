#pragma once
// The flow model's binary head file: per layer and time step a record of KSTP, KPER, PERTIM,
// TOTIM, TEXT (16 characters), NCOL, NROW, ILAY and NCOL x NROW reals. The reals are 4 or 8
// bytes: 4 when the first label reads as printable text with 4-byte times. Only the records'
// headers are held: the values stay in the file until a layer's are asked for.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/binary_source.hpp"

namespace velmor {

struct HeadRecord {
    std::int32_t kstp = 0, kper = 0;
    std::string text;  // its blanks trimmed: "HEAD", "DRAWDOWN", ...
    std::int32_t ncol = 0, nrow = 0, ilay = 0;
    double totim = 0;        // the time since the start of the run
    std::size_t values = 0;  // where the NCOL x NROW values begin
};

struct HeadFile {
    std::string name;
    int realBytes = 4;
    std::vector<HeadRecord> records;
    std::shared_ptr<BinarySource const> source;  // where the values are
};

// Fails (failCommand "NAME: reason") for an empty file, a first label that is text in neither
// precision, a record that runs past the end and a later record whose label is not text.
HeadFile parseHeadFile(std::string bytes, std::string name);
// The same of a source; readHeadFile leaves the file's bytes in the file.
HeadFile parseHeadSource(std::shared_ptr<BinarySource const> source, std::string name);
HeadFile readHeadFile(std::filesystem::path const& path);

// The HEAD record of layer `ilay` in the step, or nullptr.
HeadRecord const* findHeads(HeadFile const& file, std::int32_t kper, std::int32_t kstp,
                            std::int32_t ilay);
std::vector<double> headValues(HeadFile const& file, HeadRecord const& record);

}  // namespace velmor
