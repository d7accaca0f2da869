#pragma once
// The command velmor-route: the whole way from a model's name file to the map in one folder of
// its own, the four steps (velocities, pathlines, bands, map) run one after the other through
// the same code as the four commands, and for lists of variances or correlation lengths one
// run of the bands and the map per combination, with a profile that sets them side by side.
#include <iosfwd>

#include "cli/command_line.hpp"

namespace velmor {

CommandDescription const& routeCommand();

// Runs the route; one console line per step with its time on `out`, what each step says on
// its console in ROUTE.LOG in the output folder. A step that fails ends the route through
// failCommand with that step's message.
void runRoute(CommandArguments const& arguments, std::ostream& out);

}  // namespace velmor
