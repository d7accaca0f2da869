#pragma once
// The command velmor-velocity: VELOCITY.DAT (and on request BAS.DAT and BCF.DAT) in the
// working directory from a flow model's budget, grid, heads and porosity.
#include <iosfwd>

#include "cli/command_line.hpp"

namespace velmor {

CommandDescription const& velocityCommand();

// Reads the files the arguments name, computes the velocities of the chosen layer and step and
// writes the files, one console line each on `out`. Every failure ends it through failCommand
// before any file is replaced.
void runVelocityCommand(CommandArguments const& arguments, std::ostream& out);

}  // namespace velmor
