#pragma once
// The pathline files of MODPATH 3, 4 and 5: one header line "@ [ MODPATH ... (TREF= t ) ]",
// then one record per point: IP, X, Y, ZL, Z, T, J, I, K, NSTEP, or in the compact form
// (the header says "(COMPACT)") IP, X, Y, ZL, Z, T, ND, NSTEP with the cell number ND. These
// files do not say in which direction the particles were tracked.
#include <optional>
#include <string_view>

#include "tracks/track_file.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {

// Whether the first line is the header of these files.
bool isModpath5Header(std::string_view firstLine);

// Reads the records after the header line `firstLine`, taken from `lines`, into `file`.
void readModpath5Pathlines(TrackLines& lines, std::string_view firstLine,
                           std::optional<CellGrid> const& grid, TrackFile& file);

}  // namespace velmor
