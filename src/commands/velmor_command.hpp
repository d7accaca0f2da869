#pragma once
// velmor as a command: --help and --version, a one-line usage for any other argument, and with
// no argument the run, its stop written on the console and standard error as the stop module
// says.
#include <iosfwd>

#include "run/run_driver.hpp"

namespace velmor {

// The answers on standard input: typed at a terminal, or from a file or pipe that no result may
// replace.
AnswerSource standardInputAnswers();
// Whether the console is a terminal, which the run clears between its screens.
bool standardOutputIsTerminal();

// The process's exit status: 0 after --help, --version or a complete run; 1 for a run that
// stopped (or a console that could not be written); 2 for an argument it does not take.
// `answers` says where `in` comes from.
int velmorCommand(int argc, char const* const* argv, std::istream& in, std::ostream& out,
                  std::ostream& err, bool consoleIsTerminal, AnswerSource const& answers = {});

}  // namespace velmor
