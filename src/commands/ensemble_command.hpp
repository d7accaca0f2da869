#pragma once
// The command velmor-ensemble: what it is called with, and what it does.
#include <iosfwd>

#include "cli/command_line.hpp"
#include "ensemble/ensemble_study.hpp"

namespace velmor {

// Its name, usage, help and options.
CommandDescription const& ensembleCommand();

// The settings the options give (the defaults of EnsembleSettings where one is not given);
// fails with a line naming the option whose value does not fit.
EnsembleSettings ensembleSettings(CommandArguments const& arguments);

// Runs the study, or merges its parts with --merge, and writes the files into --out; a few
// lines on `out` say what was done and how long it took.
void runEnsemble(CommandArguments const& arguments, std::ostream& out);

}  // namespace velmor
