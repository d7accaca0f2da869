// velmor-pathline: a pathline file of MODPATH 3 to 7 written as velmor's PATHLINE.
#include <iostream>

#include "cli/command_line.hpp"
#include "convert/pathline_from_tracks.hpp"

namespace {

// The two 1s at the end are the least and the most operands, so the body runs with exactly one
// INPUT. The names in the option table must match the strings main looks up, because has and value
// answer for a name that is not in it just as for an option that was not given.
velmor::CommandDescription const command{
    "velmor-pathline",
    "[--grid FILE] [--backward | --forward] [--out FILE] INPUT",
    "Writes the pathlines of INPUT, a pathline file of MODPATH 3, 4, 5 (plain or compact),\n"
    "6 or 7, as PATHLINE for velmor: particles numbered 1, 2, 3 ... in the order of the\n"
    "input's particle (MODPATH 7: sequence) numbers, a point that repeats the previous\n"
    "location and time of its particle dropped.\n"
    "\n"
    "  --grid FILE   the model's grid, for files that number cells (compact MODPATH 3-5,\n"
    "                MODPATH 7): a MODFLOW 6 binary grid file (DIS), BAS.DAT or a\n"
    "                MODFLOW-2005 DIS file; it also bounds the columns, rows and layers\n"
    "  --backward    the particles were tracked backward (MODPATH 3-5 files do not say)\n"
    "  --forward     they were tracked forward (the default where the file does not say)\n"
    "  --out FILE    the file written (default PATHLINE in the working directory)\n"
    "  --help, --version\n",
    {{"grid", true}, {"backward", false}, {"forward", false}, {"out", true}},
    1,
    1};

}  // namespace

int main(int argc, char** argv) {
    return velmor::runCommand(
        command, argc, argv,
        [](velmor::CommandArguments const& arguments, std::ostream& console) {
            velmor::PathlineOptions options;
            options.input = arguments.operands().front();
            // Assigned only when the option was given, so otherwise the field keeps the value
            // PathlineOptions starts with.
            if (auto const grid = arguments.value("grid")) options.grid = *grid;
            if (auto const out = arguments.value("out")) options.out = *out;
            // The flags are passed on separately: neither given leaves both false, which tells
            // convertPathlines that no direction was stated, and parse does not refuse the two
            // together.
            options.forward = arguments.has("forward");
            options.backward = arguments.has("backward");
            velmor::convertPathlines(options, console);
        },
        std::cout, std::cerr);
}
