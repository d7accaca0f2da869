/*
 * Runs the band calculation as a command and turns its outcome into a process exit status. Parsing
 * and the standard replies are left to runCommand, which calls back with the checked arguments;
 * the callback reads the optional statistics first, then starts runVelmor on the current folder. A
 * Failure raised by the run is caught inside the callback and written to both the console and the
 * error stream. Two statuses therefore exist side by side, one from runCommand and one set by the
 * callback, and velmorCommand merges them at its end. The input stream and its description in
 * AnswerSource are passed separately, so a caller must keep the two in agreement.
 */
#include "commands/velmor_command.hpp"

#include <unistd.h>

#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "files/process_files.hpp"
#include "run/run_driver.hpp"

namespace velmor {
namespace {

constexpr std::string_view help =
    "Estimates how uncertain the pathlines of a particle tracker are because the hydraulic\n"
    "conductivity K of the aquifer varies in space: for every point of every path, a band of\n"
    "two standard deviations of transversal displacement on either side of it.\n"
    "\n"
    "Run it in the working folder of the flow model, after the tracker. It asks, for each\n"
    "particle, for the variance and the correlation length of ln K, the initial moment and the\n"
    "result file's name, each with a default that an empty answer keeps; the answers may come\n"
    "from a file or a pipe, one a line (yes '' | velmor takes every default).\n"
    "\n"
    "Files read in the working folder:\n"
    "  BAS.DAT                the grid's dimensions (line 3: NLAY NROW NCOL NPER ITMUNI, 5I10)\n"
    "  BCF.DAT                the column and row widths\n"
    "  VELOCITY.DAT           the cell-by-cell velocities\n"
    "  PATHLINE               the tracker's pathlines, particles 1, 2, 3 and so on\n"
    "  DEFAULT_PARAMETER.DAT  the defaults offered (created empty when absent)\n"
    "Files written there:\n"
    "  RESULT1.DAT, ...       one for each particle, under the name given at its prompt\n"
    "  VINT.DAT               the transverse stretching along the last particle's path\n"
    "  VELMOR.LST             the listing of the run: its inputs, each particle, its end\n"
    "\n"
    "Options that answer the prompts (then standard input is not read, and a value no option\n"
    "gives takes the prompt's default, as an empty answer would):\n"
    "  --variance V             the variance of Y = ln K of every particle\n"
    "  --correlation-length L   its correlation length\n"
    "  --initial-moment M       the initial moment (type 0), or\n"
    "  --estimate downstream|upstream\n"
    "                           the moment estimated at the stagnation point (type 1 or 2)\n"
    "  --result-names PATTERN   the result file names, %d the particle's number (P%04d.DAT)\n"
    "  --statistics FILE        a CSV table, one row per particle, over the options' values:\n"
    "                           particle,variance,correlation_length,moment_type,\n"
    "                           initial_moment,result_file (empty cells: not given)\n"
    "\n"
    "  --refine                 cut every segment of a path into pieces of at most a tenth of\n"
    "                           the correlation length before the moment integral sums its\n"
    "                           pairs: the sum over the tracker's points alone (the default)\n"
    "                           overestimates the moment where they lie far apart\n"
    "\n"
    "From a model to the map, in the model's folder, its companion commands:\n"
    "  velmor-velocity        VELOCITY.DAT from the flow model's budget, grid and head files\n"
    "                         (--grid-files: BAS.DAT and BCF.DAT too)\n"
    "  velmor-pathline        PATHLINE from the tracker's pathline file (MODPATH 3 to 7)\n"
    "  velmor                 this command: the bands, RESULT1.DAT ... and VELMOR.LST\n"
    "  velmor-map             the pathlines and their bands drawn as an SVG picture\n"
    "  velmor-route           all four in one command, from the model's name files, into a\n"
    "                         folder of its own\n"
    "  velmor-ensemble        a Monte Carlo study of a canonical aquifer beside velmor's band:\n"
    "                         how good the band is for given statistics and kind of flow\n"
    "Each answers --help.\n"
    "\n"
    "Exit status: 0 when every particle is done, 1 when the run stopped (the reason is on\n"
    "standard error, each line beginning 'velmor: '), 2 for an argument it does not take.\n"
    "\n"
    "Environment: OMP_NUM_THREADS sets the number of threads of the moment integral.\n";

// The statistics options come first from givenStatisticsOptions, whose values givenStatistics
// later reads back. The flag refine is appended here with false because it carries no value: the
// run only asks whether it is present.
std::vector<CommandOption> velmorOptions() {
    std::vector<CommandOption> options = givenStatisticsOptions();
    options.push_back({"refine", false});
    return options;
}

// Built once at namespace scope, before velmorCommand can be called from main. The usage line is
// one string, joined by the language from the adjacent literals, so the blank before each closing
// quote matters.
CommandDescription const description{
    "velmor",
    "[--variance V] [--correlation-length L] [--initial-moment M | --estimate "
    "downstream|upstream] [--result-names PATTERN] [--statistics FILE] [--refine]",
    help,
    velmorOptions(),
    0,
    0};

}  // namespace

// The terminal test needs the file descriptor, since a std::istream cannot tell what it is
// attached to. This description is therefore only right for a caller that also passes the standard
// input as `in`.
AnswerSource standardInputAnswers() {
    AnswerSource answers;
    answers.typed = isTerminal(STDIN_FILENO);
    answers.file = standardInputFile();
    return answers;
}

bool standardOutputIsTerminal() { return isTerminal(STDOUT_FILENO); }

int velmorCommand(int argc, char const* const* argv, std::istream& in, std::ostream& out,
                  std::ostream& err, bool consoleIsTerminal, AnswerSource const& answers) {
    // The callback returns nothing to runCommand, so it reports its result through this captured
    // variable. It stays 0 when the callback is not entered, and then runCommand's own status
    // decides.
    int status = 0;
    int const commandStatus = runCommand(
        description, argc, argv,
        [&](CommandArguments const& arguments, std::ostream& console) {
            // read and checked whole before the run begins, so a bad row writes no result
            std::optional<GivenStatistics> const given = givenStatistics(arguments);
            // Declared before the try block so that it is still in place while the catch clause
            // writes the failure, and goes out of scope with the callback.
            DiagnosticsTo diagnostics(err);
            // Set before the try block, so that leaving it by any exception keeps the 1; only a
            // normal return from runVelmor reaches the line that resets it to 0.
            status = 1;  // until the run is complete
            try {
                // The run gets a bare pointer to the statistics, null when no option gave them;
                // `given` lives in the callback and so outlasts the call.
                withMemoryFor("the model arrays", [&] {
                    runVelmor(".", in, console, consoleIsTerminal, answers,
                              given ? &*given : nullptr, arguments.has("refine"));
                });
                status = 0;
            } catch (Failure const& failure) {
                // Caught here and not left to runCommand, because the stop has to go to the
                // console and the error stream alike. The callback then returns normally, with
                // status still 1.
                writeFailure(failure, "velmor", console, err);
            }
        },
        out, err);
    // A nonzero status of runCommand wins. An argument that is not taken gives 2 here with status
    // still 0, so the result is 2; a stopped run gives 0 here with status 1, so the result is 1.
    return commandStatus != 0 ? commandStatus : status;
}

}  // namespace velmor
