#pragma once
// The command velmor-velocity: VELOCITY.DAT (and on request BAS.DAT and BCF.DAT) in the
// working directory from a flow model's budget, grid, heads and porosity.
#include <iosfwd>
#include <optional>
#include <string>

#include "cli/command_line.hpp"

namespace velmor {

CommandDescription const& velocityCommand();

// What the arguments ask for, with the files a name file lists filled in. The layer and the
// time step stay as given: whether they are numbers is told after the grid and the budget are
// read, as the grid bounds the one and the budget holds the other.
struct VelocityRequest {
    std::string budget;
    std::optional<std::string> dis, grb, heads, mpbas;
    std::optional<double> porosity;   // of every cell, over the basic data file's
    std::optional<bool> convertible;  // --layer-type, over ICELLTYPE and LAYTYP
    std::optional<std::string> layer, layers, period, step;
    bool gridFiles = false;
    std::string lengthUnit, timeUnit;  // the name files' units; empty where they do not say
};

// The options checked, so that a mistake in them is told before any file but the name files is
// read; the files found through a name file are said on `out`, one line each.
VelocityRequest velocityRequest(CommandArguments const& arguments, std::ostream& out);

// Reads the files the request names, computes the velocities of the chosen layer and step and
// writes the files, one console line each on `out`. Every failure ends it through failCommand
// before any file is replaced.
void runVelocity(VelocityRequest const& request, std::ostream& out);

// Both steps, for runCommand.
void runVelocityCommand(CommandArguments const& arguments, std::ostream& out);

}  // namespace velmor
