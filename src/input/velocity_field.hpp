#pragma once
// The cell-by-cell velocities of the flow model, from VELOCITY.DAT.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "base/one_based.hpp"
#include "input/pathline.hpp"
#include "model/grid_geometry.hpp"

namespace velmor {

class FileLines;

// Velocities toward increasing column (vCol...) and row (vRow...) index, addressed (row, column):
// at the cell centres, on the face between (i, j) and (i, j+1) (vColFace), and on the face
// between (i, j) and (i+1, j) (vRowFace).
struct VelocityField {
    GridArray<double> vColCentre, vRowCentre, vColFace, vRowFace;
    std::string title = {};  // the file's first line, as read (readVelocityField)
};

// Values not less than this are the model's no-data marks and are set to 0.0: the
// single-precision value of 1E29, which is slightly above the double 1E29.
inline constexpr double noDataLimit = 1.0000000150474662E+29;

// VELOCITY.DAT in `dir` for the grid's nrow x ncol cells: the arrays are had first
// (std::bad_alloc for a grid too large, even when the file is missing), then the file is opened,
// and a file that cannot be opened ends the run with its fixed message.
class VelocityFile {
public:
    VelocityFile(std::filesystem::path const& dir, GridGeometry const& grid);
    ~VelocityFile();
    VelocityFile(VelocityFile const&) = delete;
    VelocityFile& operator=(VelocityFile const&) = delete;
    // The field the file holds, once; every failure ends the run, as for the grid.
    VelocityField read();

private:
    std::filesystem::path dir_;
    GridArray<double> scratch_;  // the two blocks that are not kept
    VelocityField field_;
    std::unique_ptr<FileLines> file_;
};

// Both steps, for a reader that shows nothing between them.
VelocityField readVelocityField(std::filesystem::path const& dir, GridGeometry const& grid);

// The text of VELOCITY.DAT, already in memory, into `field`, whose four arrays have the grid's
// size, with `scratch` (of the same size) taking the two blocks that are not kept; no-data
// values become 0.0. Ends the run as readVelocityField does once the file is open.
void parseVelocityField(std::string_view text, VelocityField& field, GridArray<double>& scratch);

// Ends the run with one line naming the block, row and column of the first velocity that the
// cell gradients of the path take (after the no-data rule) and that is not a finite number:
// NaN or -Infinity in VELOCITY.DAT would give NaN in VINT.DAT and bands of 0 without a word.
// For a path inside the grid (checkPathlineInGrid).
void checkPathVelocities(Pathline const& path, GridGeometry const& grid,
                         VelocityField const& velocity);

}  // namespace velmor
