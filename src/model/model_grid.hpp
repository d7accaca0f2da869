#pragma once
// The structured grid of the flow model, from its MODFLOW-2005 discretisation file (DIS) or
// its MODFLOW 6 binary grid file ("GRID DIS"). Every failure ends the command through
// failCommand with one line "FILE: reason".
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "model/binary_source.hpp"

namespace velmor {

// These declarations, shared by the velocity and pathline converters, keep their first layout.
// clang-format off

// A structured grid of the flow model, as its discretisation or binary grid file gives it.
// Arrays of cells are layer by layer, row by row, column fastest (n = (k-1)*nrow*ncol + (i-1)*ncol + j - 1).
struct ModelGrid {
    std::int32_t nlay = 0, nrow = 0, ncol = 0;
    std::vector<double> delr, delc;        // ncol, nrow widths
    std::vector<double> top;               // nrow*ncol: top of layer 1
    std::vector<double> botm;              // nlay*nrow*ncol: bottom of each model layer (confining beds passed over)
    std::vector<std::int32_t> idomain;     // nlay*nrow*ncol, empty when the file has none (DIS)
    std::vector<std::int32_t> icelltype;   // nlay*nrow*ncol, empty when the file has none (DIS)
    std::vector<std::int32_t> ia, ja;      // binary grid file only: connections, 1-based as written (parseBinaryGridFile)
    // Binary grid file only: NJA, and where IA and JA lie, which readBinaryGridFile leaves there
    // (of a large grid they are more than the rest of the grid together).
    std::size_t nja = 0;
    std::shared_ptr<BinarySource const> connections;
    std::size_t iaAt = 0, jaAt = 0;
    double xorigin = 0, yorigin = 0, angrot = 0;

    // nlay*nrow*ncol: the top of each model layer, the bottom of what lies above it (below a
    // confining bed, the bed's bottom; layer 1's is `top`).
    std::vector<double> layerTop;
    std::int32_t nper = 1, itmuni = 0, lenuni = 0;  // of a DIS file; a binary grid file gives none
    bool binary = false;                // from a binary grid file

    std::size_t cellsPerLayer() const { return std::size_t(nrow) * std::size_t(ncol); }
    std::size_t cells() const { return std::size_t(nlay) * cellsPerLayer(); }
    // The 0-based cell number of layer k, row i, column j (all 1-based).
    std::size_t cell(std::int32_t k, std::int32_t i, std::int32_t j) const {
        return std::size_t(k - 1) * cellsPerLayer() + std::size_t(i - 1) * std::size_t(ncol) +
               std::size_t(j - 1);
    }
};

ModelGrid readDisFile(std::filesystem::path const& path);         // MODFLOW-2005 DIS
ModelGrid readBinaryGridFile(std::filesystem::path const& path);  // MODFLOW 6 "GRID DIS"; "GRID DISV"/"GRID DISU" fail as unsupported

// The same from the bytes or the text already in memory; `name` stands for the file in the
// messages, and `dir` is the folder of the names that a DIS file's OPEN/CLOSE records give.
// The bytes' grid holds IA and JA in `ia` and `ja`.
ModelGrid parseBinaryGridFile(std::string_view bytes, std::string const& name);
ModelGrid parseDisFile(std::string_view text, std::filesystem::path const& dir,
                       std::string const& name);

// Ends the command with "NAME: DELR(j) is w, not a positive width" (or DELC) when a width is
// not above zero; both readers check their grid so.
void requirePositiveWidths(ModelGrid const& grid, std::string const& name);

// The kind of grid file, told by content: a binary file starting "GRID DIS" / "GRID DISV" / "GRID DISU", else text.
enum class GridFileKind { dis, disv, disu, text };
GridFileKind gridFileKind(std::filesystem::path const& path);  // text also when it cannot be read
GridFileKind gridFileKindOf(std::string_view bytes);            // from the file's first bytes
// The grid of either file, by its kind: a binary grid file, or else a DIS file.
ModelGrid readModelGrid(std::filesystem::path const& path);

// clang-format on

}  // namespace velmor
