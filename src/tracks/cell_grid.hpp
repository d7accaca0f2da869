#pragma once
// The grid whose cells the tracker numbers, from the file given with --grid, its kind told by
// its content: a MODFLOW 6 binary grid file, BAS.DAT, or a MODFLOW-2005 DIS file.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace velmor {

// The dimensions of the structured grid that the tracker's cell numbers count:
// cell (layer - 1) * nrow * ncol + (row - 1) * ncol + column.
struct CellGrid {
    std::int32_t nlay = 0, nrow = 0, ncol = 0;
};

// The column and the row widths, where the grid's file gives them (a grid file, a DIS file;
// not BAS.DAT): with them a point's x, y tells its cell.
struct CellWidths {
    std::vector<double> delr, delc;
};

// The dimensions of the grid in `path`: a binary file beginning "GRID DIS" is a MODFLOW 6 grid
// file ("GRID DISV" and "GRID DISU", unstructured, end the command); a text file whose third
// line is the dimension line of BAS.DAT (NLAY NROW NCOL NPER ITMUNI in five ten-column integer
// fields) and whose first line is no '#' comment is BAS.DAT; any other file is a MODFLOW-2005
// DIS file. Every failure ends the command with a line naming the file.
// `widths`, when given, gets the widths of a file that holds them, and is left empty otherwise.
CellGrid readCellGrid(std::filesystem::path const& path, CellWidths* widths = nullptr);

}  // namespace velmor
