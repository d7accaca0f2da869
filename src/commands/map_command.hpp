#pragma once
// The command velmor-map: what it is called with, and what it does in the working directory.
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

#include "cli/command_line.hpp"
#include "map/map_model.hpp"
#include "map/svg.hpp"

namespace velmor {

// Its name, usage, help and options.
CommandDescription const& mapCommand();

// What the arguments ask for: the drawing's options, the files written and what to read.
struct MapCommandRequest {
    SvgOptions picture;
    std::string crs;  // the EPSG number the GeoJSON file names, or empty
    // The files written, by the option that names them, the picture ("out") first.
    std::vector<std::pair<std::string, std::string>> outputs;
    MapRequest model;
};

// The options checked before the pathlines and results are read; the files found through the
// model's name files are said on `out`, one line each, and a DIS file given by --grid-file is
// read for the grid's place.
MapCommandRequest mapRequest(CommandArguments const& arguments, std::ostream& out);

// Reads the pathlines and the result files in the working directory, writes the
// SVG picture (and the GeoJSON file when asked for) and a few lines on `out` saying what was
// drawn; bad input ends it through failCommand before any file is written.
void drawMap(MapCommandRequest const& request, std::ostream& out);

// Both steps, for runCommand.
void runMap(CommandArguments const& arguments, std::ostream& out);

}  // namespace velmor
