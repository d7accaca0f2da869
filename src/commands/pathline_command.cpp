/*
 * Turns the arguments of a pathline conversion into options and hands them to convertPathlines,
 * which does the converting. pathlineRequest takes the input and the grid from the tracker's
 * simulation file first, when one is given, and then lets what the command line names replace
 * them. runPathline builds the whole request before it converts, so the lines about found files
 * come out ahead of the converter's own.
 */
#include "commands/pathline_command.hpp"

#include <ostream>

#include "base/failure.hpp"
#include "model/name_files.hpp"

namespace velmor {
namespace {

CommandDescription const command{
    "velmor-pathline",
    "[--mpsim FILE] [--grid FILE] [--backward | --forward] [--out FILE] [INPUT]",
    "Writes the pathlines of INPUT, a pathline file of MODPATH 3, 4, 5 (plain or compact),\n"
    "6 or 7, as PATHLINE for velmor: particles numbered 1, 2, 3 ... in the order of the\n"
    "input's particle (MODPATH 7: sequence) numbers, a point that repeats the previous\n"
    "location and time of its particle dropped.\n"
    "\n"
    "  --mpsim FILE  the tracker's simulation file: INPUT is its pathline file and the grid\n"
    "                the one its name file lists, unless given here\n"
    "  --grid FILE   the model's grid, for files that number cells (compact MODPATH 3-5,\n"
    "                MODPATH 7): a MODFLOW 6 binary grid file (DIS), BAS.DAT or a\n"
    "                MODFLOW-2005 DIS file; it also bounds the columns, rows and layers\n"
    "  --backward    the particles were tracked backward (MODPATH 3-5 files do not say)\n"
    "  --forward     they were tracked forward (the default where the file does not say)\n"
    "  --out FILE    the file written (default PATHLINE in the working directory)\n"
    "  --help, --version\n",
    {{"mpsim", true}, {"grid", true}, {"backward", false}, {"forward", false}, {"out", true}},
    1,
    1,
    "mpsim"};

}  // namespace

CommandDescription const& pathlineCommand() { return command; }

PathlineOptions pathlineRequest(CommandArguments const& arguments, std::ostream& out) {
    PathlineOptions options;
    if (auto const mpsim = arguments.value("mpsim")) {
        TrackerFiles const files = trackerFiles(*mpsim);
        bool const inputGiven = !arguments.operands().empty();
        bool const gridGiven = arguments.has("grid");
        // The grb file wins over the DIS file when the tracker lists both. This is a reference
        // into `files`, not a copy, so `files` has to outlive it.
        std::optional<ListedFile> const& grid = files.grb ? files.grb : files.dis;
        for (ListedFile const& file : files.listed) {
            out << foundLine(file);
            bool const isInput = files.pathline && file.path == files.pathline->path;
            if ((inputGiven && isInput) || (gridGiven && grid && file.path == grid->path))
                out << "; " << (isInput ? "INPUT" : "--grid") << " given instead";
            out << '\n';
        }
        // requiredFile is asked only about a listed file that will be used; one replaced on the
        // command line does not pass through it.
        if (!inputGiven) options.input = requiredFile(*files.pathline);
        if (!gridGiven && grid) options.grid = requiredFile(*grid);
    }
    if (!arguments.operands().empty()) options.input = arguments.operands().front();
    if (auto const grid = arguments.value("grid")) options.grid = *grid;
    if (auto const outName = arguments.value("out")) options.out = *outName;
    // Both flags are handed on as given, so "neither" stays distinct from --forward and the input
    // file can still settle the direction.
    options.forward = arguments.has("forward");
    options.backward = arguments.has("backward");
    return options;
}

void runPathline(CommandArguments const& arguments, std::ostream& out) {
    convertPathlines(pathlineRequest(arguments, out), out);
}

}  // namespace velmor
