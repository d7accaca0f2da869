#pragma once
// The command velmor-pathline: a tracker's pathline file written as velmor's PATHLINE.
#include <iosfwd>

#include "cli/command_line.hpp"
#include "convert/pathline_from_tracks.hpp"

namespace velmor {

// Its name, usage, help and options.
CommandDescription const& pathlineCommand();

// What the arguments ask for: the input, the grid, the direction and the file written. The
// files found through a tracker's simulation file (--mpsim) are said on `out`, one line each.
PathlineOptions pathlineRequest(CommandArguments const& arguments, std::ostream& out);

// Converts the file the arguments name, a few console lines on `out`; bad input ends it through
// failCommand before PATHLINE is replaced.
void runPathline(CommandArguments const& arguments, std::ostream& out);

}  // namespace velmor
