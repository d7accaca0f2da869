/*
 * Calls the input readers step by step and writes the console lines in between, so that output
 * which stops early shows how far the reading got. The grid comes first, since the velocities are
 * read against it. For a particle, the count of its points is taken before its path is loaded,
 * because the loader and the console line both need that count.
 */
#include "run/input_report.hpp"

#include <ostream>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "textio/layout.hpp"
#include "textio/text_file.hpp"

namespace velmor {

GridGeometry readGridReported(std::filesystem::path const& dir, std::ostream& console) {
    BasDimensions const dimensions = readBasDimensions(dir);  // closed before anything is shown
    console << "  Read file BAS.DAT\n\n";
    // "  Number of ...", I5
    auto count = [&](std::string_view label, std::int32_t n) {
        std::string text(label);
        putI(text, n, 5);
        console << text << '\n';
    };
    count("  Number of columns:", dimensions.ncol);
    count("  Number of rows:   ", dimensions.nrow);
    count("  Number of layers: ", dimensions.nlay);
    // The counts are already on the console when sizedGrid takes them, so a count it refuses can
    // be seen there.
    GridGeometry grid = sizedGrid(dimensions);
    std::string const bcf = readModelFile(dir, ModelFile::bcf);
    console << " \n  Read file BCF.DAT\n";
    readBcfWidths(bcf, dir, grid);
    return grid;
}

VelocityField readVelocityReported(std::filesystem::path const& dir, GridGeometry const& grid,
                                   std::ostream& console) {
    VelocityFile file(dir, grid);
    console << " \n"
               "  Read file VELOCITY.DAT\n";
    return file.read();
}

PathlineCount countPointsReported(PathlineFile& pathlines, std::int32_t particleId,
                                  std::ostream& console) {
    pathlines.records();  // opened first: a file that cannot be opened comes before the notice
    console << " \n"
               "  Read file PATHLINE\n";
    return pathlines.countPoints(particleId);
}

Pathline loadPathReported(PathlineFile& pathlines, std::int32_t particleId, PathlineCount count,
                          std::ostream& console) {
    // " ", then I3 and I5 after the text, then an empty line
    std::string line = "  Number of points in trajectory";
    // Particle 7 with 120 points gives "  Number of points in trajectory  7:  120".
    putI(line, particleId, 3);
    line += ':';
    putI(line, count.npoints, 5);
    console << " \n" << line << "\n\n";
    return pathlines.load(particleId, count);
}

}  // namespace velmor
