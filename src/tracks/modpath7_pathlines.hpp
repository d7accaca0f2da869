#pragma once
// The pathline files of MODPATH 7: "MODPATH_PATHLINE_FILE 7 0" (or 7 2), then the tracking
// direction (1 forward, 2 backward) and the reference time (in 7.2 also the origin and the
// rotation of the grid), "END HEADER", and per pathline a line of sequence number, group,
// particle id and point count followed by that many records of 11 values: cell number, x, y,
// z, time, local x, y, z, layer, stress period and time step.
#include <cstdint>
#include <optional>

#include "tracks/track_file.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {

// Reads the lines after the first one, which gave `subversion`, from `lines` into `file`.
void readModpath7Pathlines(TrackLines& lines, std::int32_t subversion, TrackOptions const& options,
                           TrackFile& file);

}  // namespace velmor
