#pragma once
// The command velmor-map: what it is called with, and what it does in the working directory.
#include <iosfwd>

#include "cli/command_line.hpp"

namespace velmor {

// Its name, usage, help and options.
CommandDescription const& mapCommand();

// Reads the model, the pathlines and the result files in the working directory, writes the
// SVG picture (and the GeoJSON file when asked for) and a few lines on `out` saying what was
// drawn; bad input ends it through failCommand before any file is written.
void runMap(CommandArguments const& arguments, std::ostream& out);

}  // namespace velmor
