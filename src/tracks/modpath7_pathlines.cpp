/*
 * Reads MODPATH 7 pathlines in two nested loops: the outer one takes a head line of four values,
 * the inner one as many records as that head announces. The particle is looked up once per head
 * and shared by its points. Records give a cell number, so a grid is required, and the layer they
 * also state serves to test that this grid fits.
 */
#include "tracks/modpath7_pathlines.hpp"

#include <string>

namespace velmor {

void readModpath7Pathlines(TrackLines& lines, std::int32_t subversion, TrackOptions const& options,
                           TrackFile& file) {
    file.version = "MODPATH 7." + std::to_string(subversion);
    // 7.2 adds the origin and the rotation of the grid, which are not applied: the points stay
    // in the model's own frame, as the tracker writes them.
    readTrackHeader(lines, subversion == 2 ? 5 : 2, options, file);
    CellGrid const& cells = gridForCells(lines, options.grid, "a MODPATH 7 file");
    std::string_view line;
    while (lines.nextNonBlank(line)) {
        RecordValues const head(line);
        head.expect(lines, 4, "the first line of a MODPATH 7 pathline");
        std::int64_t const sequence = head.wide(lines, 0);
        std::int64_t const group = head.wide(lines, 1);
        std::int64_t const id = head.wide(lines, 2);
        std::int64_t const count = head.wide(lines, 3);
        // Kept because lines.number() moves on with the records, while shortBy must name the head
        // line.
        std::int64_t const headLine = lines.number();
        if (count < 0) lines.fail("a pathline of " + std::to_string(count) + " points");
        // The sequence number alone is the key, with 0 as the group; the file's own group and
        // particle id go only into the label.
        std::int32_t const particle = file.particleIndex(sequence, 0, [&] {
            return "sequence number " + std::to_string(sequence) + " (group " +
                   std::to_string(group) + ", particle " + std::to_string(id) + ")";
        });
        auto shortBy = [&](std::int64_t read) {
            return "the pathline of line " + std::to_string(headLine) + " ends after " +
                   std::to_string(read) + " of its " + std::to_string(count) + " points";
        };
        for (std::int64_t k = 0; k < count; ++k) {
            if (!lines.nextNonBlank(line)) lines.failAt(lines.number(), shortBy(k));
            RecordValues const v(line);
            // Tested before the expectation of 11 values, so that a pathline cut short is reported
            // as such and not as a malformed record.
            if (v.size() == 4) lines.fail(shortBy(k));  // the next pathline begins
            v.expect(lines, 11, "a MODPATH 7 record");
            TrackPoint p;
            std::int64_t const cell = v.wide(lines, 0);
            p.x = v.real(lines, 1);
            p.y = v.real(lines, 2);
            p.z = v.real(lines, 3);
            p.time = v.real(lines, 4);
            v.real(lines, 5);
            v.real(lines, 6);
            p.localZ = v.real(lines, 7);
            std::int32_t const layer = v.integer(lines, 8);
            v.integer(lines, 9);  // the stress period
            p.timeStep = v.integer(lines, 10);
            // Must come before the comparison, as it sets p.layer. With 10 rows and 20 columns,
            // cell 201 is layer 2, row 1, column 1; a record that says layer 1 is refused.
            decodeCell(lines, cell, cells, p);
            if (layer != p.layer)
                lines.fail("cell number " + std::to_string(cell) + " lies in layer " +
                           std::to_string(p.layer) + " of the grid, the record says layer " +
                           std::to_string(layer) + ": the grid is not the model's");
            p.line = lines.number();
            p.particle = particle;
            file.add(p);
        }
    }
}

}  // namespace velmor
