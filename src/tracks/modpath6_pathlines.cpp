/*
 * Makes one TrackPoint of each non-blank line after the MODPATH 6 header and adds it to the file
 * in the order read. Records name layer, row and column themselves, so the cell is checked against
 * the grid, not decoded with it.
 */
#include "tracks/modpath6_pathlines.hpp"

#include <string>

namespace velmor {
void readModpath6Pathlines(TrackLines& lines, TrackOptions const& options, TrackFile& file) {
    file.version = "MODPATH 6.0";
    readTrackHeader(lines, 2, options, file);
    std::string_view line;
    while (lines.nextNonBlank(line)) {
        RecordValues const v(line);
        v.expect(lines, 16, "a MODPATH 6 record");
        TrackPoint p;
        std::int32_t const id = v.integer(lines, 0);
        std::int32_t const group = v.integer(lines, 1);
        v.integer(lines, 2);  // the time-point index
        p.timeStep = v.integer(lines, 3);
        p.time = v.real(lines, 4);
        p.x = v.real(lines, 5);
        p.y = v.real(lines, 6);
        p.z = v.real(lines, 7);
        p.layer = v.integer(lines, 8);
        p.row = v.integer(lines, 9);
        p.column = v.integer(lines, 10);
        // A record of any grid but 1 stops the reading.
        if (std::int32_t const g = v.integer(lines, 11); g != 1)
            lines.fail("grid " + std::to_string(g) +
                       ": the points of a locally refined grid are not supported");
        v.real(lines, 12);
        v.real(lines, 13);
        p.localZ = v.real(lines, 14);
        v.integer(lines, 15);  // the line-segment index
        checkCell(lines, p, options.grid);
        p.line = lines.number();
        // Looked up per record, since neighbouring records may belong to different particles; id 1
        // of group 1 and id 1 of group 2 are separate keys.
        p.particle = file.particleIndex(id, group, [&] {
            return "particle " + std::to_string(id) + " (group " + std::to_string(group) + ")";
        });
        file.add(p);
    }
}

}  // namespace velmor
