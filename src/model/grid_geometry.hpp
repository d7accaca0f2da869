#pragma once
// The finite-difference grid of the flow model: its dimensions from BAS.DAT and the widths of
// its columns and rows from BCF.DAT.
#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "base/one_based.hpp"

namespace velmor {

struct GridGeometry {
    std::int32_t ncol = 0, nrow = 0, nlay = 0;  // nlay is only reported
    OneBased<double> delr, delc;                // delr(j): width of column j; delc(i): of row i
};

// Reads BAS.DAT and BCF.DAT in `dir`, writing the grid report and the BCF.DAT notice on the
// console. BCF.DAT is read by its array control records when the records in their places are
// such records (model/bcf_arrays.hpp), and otherwise by skipping five records ahead of the
// column widths and one ahead of the row widths. Every failure ends the run (a Failure): the
// fixed messages for an open or read error, a line naming the array for a control record that
// cannot be honoured, the end-of-file diagnostic, or std::bad_alloc for arrays that cannot be
// had.
GridGeometry readGridGeometry(std::filesystem::path const& dir, std::ostream& console);

}  // namespace velmor
