#pragma once
// The finite-difference grid of the flow model: its dimensions from BAS.DAT and the widths of
// its columns and rows from BCF.DAT.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/one_based.hpp"

namespace velmor {

struct GridGeometry {
    std::int32_t ncol = 0, nrow = 0, nlay = 0;  // nlay is only reported
    OneBased<double> delr, delc;                // delr(j): width of column j; delc(i): of row i
};

// The dimension line of BAS.DAT: two heading lines, then NLAY, NROW, NCOL, NPER, ITMUNI in
// the layout 5I10, of which the first three are kept with the line as read. An open or read
// error ends the run (a Failure) with the file's fixed message.
struct BasDimensions {
    std::int32_t nlay = 0, nrow = 0, ncol = 0;
    std::string dimensionLine;
};
BasDimensions readBasDimensions(std::filesystem::path const& dir);

// The grid of those dimensions with its widths had, zero; a count below 1 ends the run with a
// line naming the field and the layout, and widths that cannot be had throw std::bad_alloc.
GridGeometry sizedGrid(BasDimensions const& dimensions);

// The column and row widths from the text of BCF.DAT: by its array control records when the
// records in their places are such records (model/bcf_arrays.hpp), and otherwise by skipping
// five records ahead of the column widths and one ahead of the row widths. A control record
// that cannot be honoured ends the run with a line naming the array; so do a read error and
// the end of the file.
void readBcfWidths(std::string_view text, std::filesystem::path const& dir, GridGeometry& grid);

// All of the above for a reader that shows nothing of it: BAS.DAT, then BCF.DAT.
GridGeometry readGridGeometry(std::filesystem::path const& dir);

}  // namespace velmor
