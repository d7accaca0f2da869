#pragma once
// The pathline files of MODPATH 6: "MODPATH_PATHLINE_FILE 6 0", then the tracking direction
// (1 forward, 2 backward) and the reference time, "END HEADER", and one record of 16 values per
// point: particle id, group, time-point index, cumulative time step, time, x, y, z, layer, row,
// column, grid, local x, y, z and line-segment index. The records of all particles stand
// interleaved, pass by pass over the time steps.
#include <optional>

#include "tracks/track_file.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {

// Reads the lines after the first one from `lines` into `file`.
void readModpath6Pathlines(TrackLines& lines, TrackOptions const& options, TrackFile& file);

}  // namespace velmor
