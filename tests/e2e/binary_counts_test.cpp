// Crafted files given to the built companions: a count that claims more than the file holds is
// refused with one line that names the count and what the file has, before anything is sized
// from it; a binary file where a text belongs is named by its kind; nothing is written.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_run.hpp"
#include "model/model_file_builder.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandOutcome;
using testing_support::ModelBytes;
using testing_support::writeFile;

// A grid of one layer, 2 rows and 3 columns, and one step of its face flows.
std::string const smallDis = "1 2 3 1 4 2\n0\nCONSTANT 10\nCONSTANT 10\nCONSTANT 10\nCONSTANT 0\n";
// Both records cover the 3 by 2 cells of `smallDis`, so each carries six values. The tests that
// use this budget as a sound companion input rely on that match: if the grid changes size, these
// records must change with it.
std::string smallBudget() {
    ModelBytes b(4);
    b.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1).reals({0, 0, 0, 0, 0, 0});
    b.compactHeader("FLOW FRONT FACE", 3, 2, 1, 1).reals({0, 0, 0, 0, 0, 0});
    return b.bytes();
}
// The header's shape and the number of values written are independent, which is how a record comes
// to claim more than it holds. The header is 44 bytes: two integers and two reals (16), the
// 16-byte text, then three integers (12). So `heads(3, 2, 5)` is 44 + 5 x 4 = 64 bytes, where a
// whole record would be 68.
std::string heads(std::int32_t ncol, std::int32_t nrow, std::size_t values) {
    ModelBytes b(4);
    b.int32(1).int32(1).real(1.0).real(1.0).text("HEAD", 16, true);
    return b.int32(ncol).int32(nrow).int32(1).reals(std::vector<double>(values, 1.0)).bytes();
}

// The heading lines and the definitions of a binary grid file, then `more` bytes.
std::string gridHead(std::string const& ntxt, std::vector<std::string> const& definitions,
                     std::string const& more) {
    // Each heading or definition becomes a record of exactly `n` bytes, newline included: shorter
    // text is padded with blanks and longer text is cut. Expected messages quote file lengths
    // built on this, such as 4 x 50 + 100 = 300 bytes for a single definition.
    auto line = [](std::string text, std::size_t n) {
        text.resize(n - 1, ' ');
        return text + "\n";
    };
    // NTXT is taken as text and is not derived from `definitions`, so a case can claim 1000000000
    // definitions and supply one.
    std::string bytes = line("GRID DIS", 50) + line("VERSION 1", 50) + line("NTXT " + ntxt, 50) +
                        line("LENTXT 100", 50);
    // The width 100 has to agree with the LENTXT 100 written in the heading.
    for (std::string const& d : definitions) bytes += line(d, 100);
    // `more` goes in without padding, so its size is exactly what is left for the arrays.
    return bytes + more;
}
// The same 3 columns and 2 rows of width 10 as `smallDis`, so that `smallBudget()` fits this grid
// too.
std::string smallGrid() {
    return testing_support::binaryGridFile(
        testing_support::oneLayerGrid({10, 10, 10}, {10, 10}, 10.0));
}

std::string const porosityOnly =
    "# basic data\n1.0E+30 -1.0E+30\n0\n0\nINTERNAL 1 (FREE) 0 IBOUND\n1 1 1\n1 1 1\n"
    "CONSTANT 0.25 POROSITY\n";

// A MODPATH 7 pathline file: its header, then `pathlines` as written.
std::string modpath7(std::string const& pathlines) {
    return "MODPATH_PATHLINE_FILE 7 2\n 1 0.0 0.0 0.0 0.0\nEND HEADER\n" + pathlines;
}
// The cell number and the coordinates are passed separately and must be kept in agreement by the
// caller: with cells 10 wide, x 5 is in cell 1 and x 15 in cell 2, both in the upper row at y 15.
std::string mp7Point(int cell, double x, double y) {
    return std::to_string(cell) + " " + std::to_string(x) + " " + std::to_string(y) +
           " 5.0 0.0 0.0 0.0 0.5 1 1 1\n";
}

// One row of the tables, filled by position, so the order of the fields matters. `name` also
// becomes the suffix of the test's name, so it must be unique within its suite and made of letters
// and digits.
struct CraftedFile {
    std::string name;
    std::string exe;                // the companion that reads it
    std::vector<std::string> args;  // `crafted` stands for the file
    std::string bytes;
    // It carries its own separator, because some messages go on with a colon and others with a
    // line number.
    std::string line;  // standard error after "COMMAND: crafted"
};

// Googletest finds this by argument-dependent lookup and prints the case's name for the parameter;
// without it, a failure would show a dump of the object's bytes.
void PrintTo(CraftedFile const& c, std::ostream* os) { *os << c.name; }

class CraftedCounts : public testing_support::CommandFolder,
                      public testing::WithParamInterface<CraftedFile> {};

// The grid and the budget beside the crafted file are sound, so a refusal can only come from
// `crafted`. They are written for every case, whether or not its arguments name them.
TEST_P(CraftedCounts, IsRefusedInOneLine) {
    CraftedFile const& c = GetParam();
    writeFile(work / "small.dis", smallDis);
    writeFile(work / "small.cbc", smallBudget());
    writeFile(work / "crafted", c.bytes);
    CommandOutcome const out = testing_support::runIn(work, c.exe, c.args);
    // The whole of standard error is compared, so a second line or a missing newline fails as
    // well. The prefix is the executable's own file name.
    EXPECT_EQ(out.err, fs::path(c.exe).filename().string() + ": crafted" + c.line + "\n");
    EXPECT_EQ(out.out, "");
    // An exact 1 tells an orderly refusal from a crash or a failed allocation that ends the
    // process another way.
    EXPECT_EQ(out.status, 1);
    // Both output names are checked whichever companion ran, so no case has to say what it would
    // have written.
    EXPECT_FALSE(fs::exists(work / "VELOCITY.DAT"));
    EXPECT_FALSE(fs::exists(work / "PATHLINE"));
}

std::vector<std::string> const withGrid = {"--grb",     "crafted",    "--budget",
                                           "small.cbc", "--porosity", "0.25"};
std::vector<std::string> const withHeads = {"--dis",        "small.dis", "--budget",   "small.cbc",
                                            "--heads",      "crafted",   "--porosity", "0.25",
                                            "--layer-type", "confined"};
// No porosity option here: the basic data file brings its own POROSITY array.
std::vector<std::string> const withBasicData = {"--dis",     "small.dis", "--budget",
                                                "small.cbc", "--mpbas",   "crafted"};
std::vector<std::string> const pathlines = {"--grid", "small.dis", "crafted"};

// Dropping 4 bytes takes one value off the last array, ICELLTYPE: its six values need 24 bytes and
// 20 remain. This holds only while that array ends the built file.
std::string truncatedGrid() {
    std::string const whole = smallGrid();
    return whole.substr(0, whole.size() - 4);
}
// Taken from the built bytes, so the expected message follows the builder if its layout changes.
std::string const gridLength = std::to_string(truncatedGrid().size());
// NCELLS 10^9 in the definitions' own counts, in a file of 416 bytes
std::string const billionCells =
    gridHead("2", {"NCELLS INTEGER NDIM 0", "BOTM DOUBLE NDIM 1 1000000000"}, "abcdefghijklmnop");

// The counts past 32 bits are chosen so that a wrapped count would look harmless. 65536 x 65536 is
// 2^32 and would wrap to 0, a record needing no bytes; 4294967297 would wrap to 1, and exactly one
// IFACE value or one pathline point follows it. The negative NCOL comes with six values, so only
// its sign is at fault. In the billion-cell grid, NCELLS takes 4 of the 16 trailing bytes, which
// leaves 12 for BOTM.
INSTANTIATE_TEST_SUITE_P(
    Readers, CraftedCounts,
    testing::Values(
        CraftedFile{"TruncatedGridFile", VELMOR_VELOCITY_EXE, withGrid, truncatedGrid(),
                    ": is truncated: array ICELLTYPE runs past the end of the file: its 6 values "
                    "of 4 bytes need 24 bytes, and 20 of the file's " +
                        gridLength + " are left"},
        CraftedFile{"GridFileOfABillionCells", VELMOR_VELOCITY_EXE, withGrid, billionCells,
                    ": is truncated: array BOTM runs past the end of the file: its 1000000000 "
                    "values of 8 bytes need 8000000000 bytes, and 12 of the file's " +
                        std::to_string(billionCells.size()) + " are left"},
        CraftedFile{"GridFileCountPast32Bits", VELMOR_VELOCITY_EXE, withGrid,
                    gridHead("1", {"BOTM DOUBLE NDIM 2 65536 65536"}, ""),
                    ": is truncated: array BOTM runs past the end of the file: its 4294967296 "
                    "values of 8 bytes need 34359738368 bytes, and 0 of the file's 300 are left"},
        CraftedFile{"GridFileOfABillionDefinitions", VELMOR_VELOCITY_EXE, withGrid,
                    gridHead("1000000000", {"NCELLS INTEGER NDIM 0"}, ""),
                    ": ends within its array definitions: NTXT 1000000000 definitions of LENTXT "
                    "100 characters need 100000000000 bytes, and 100 of the file's 300 are left"},
        CraftedFile{"TruncatedHeads", VELMOR_VELOCITY_EXE, withHeads, heads(3, 2, 5),
                    ": record 1 runs past the end of the file (truncated): its 6 values (NCOL 3 "
                    "x NROW 2) of 4 bytes need 24 bytes, and 20 of the file's 64 are left"},
        // 100 bytes: a header of 44 and 14 values
        CraftedFile{"HeadsOfABillionCells", VELMOR_VELOCITY_EXE, withHeads,
                    heads(100000, 10000, 14),
                    ": record 1 runs past the end of the file (truncated): its 1000000000 values "
                    "(NCOL 100000 x NROW 10000) of 4 bytes need 4000000000 bytes, and 56 of the "
                    "file's 100 are left"},
        CraftedFile{"HeadsCountPast32Bits", VELMOR_VELOCITY_EXE, withHeads, heads(65536, 65536, 1),
                    ": record 1 runs past the end of the file (truncated): its 4294967296 values "
                    "(NCOL 65536 x NROW 65536) of 4 bytes need 17179869184 bytes, and 4 of the "
                    "file's 48 are left"},
        CraftedFile{"HeadsOfNegativeColumns", VELMOR_VELOCITY_EXE, withHeads, heads(-3, 2, 6),
                    ": record 1 has a negative NCOL or NROW"},
        CraftedFile{"TruncatedBasicData", VELMOR_VELOCITY_EXE, withBasicData,
                    porosityOnly.substr(0, porosityOnly.find("CONSTANT")) +
                        "INTERNAL 1 (FREE) 0 POROSITY\n0.25 0.25 0.25\n",
                    " line 9, POROSITY of layer 1: the file ends before all 6 values are read"},
        CraftedFile{"BasicDataOfABillionFaces", VELMOR_VELOCITY_EXE, withBasicData,
                    "# basic data\n1.0E+30 -1.0E+30\n1000000000\nRECHARGE\n6\n",
                    " line 5: default IFACE 2 of 1000000000 cannot be read (read as the basic "
                    "data file of a MODFLOW-2005 model, whose grid is a DIS file)"},
        CraftedFile{"BasicDataCountPast32Bits", VELMOR_VELOCITY_EXE, withBasicData,
                    "# basic data\n1.0E+30 -1.0E+30\n4294967297\nRECHARGE\n6\n",
                    " line 3: the count of default IFACE values cannot be read (read as the "
                    "basic data file of a MODFLOW-2005 model, whose grid is a DIS file)"},
        CraftedFile{"TruncatedPathline", VELMOR_PATHLINE_EXE, pathlines,
                    modpath7("1 1 1 3\n" + mp7Point(1, 5, 15) + mp7Point(2, 15, 15)),
                    " line 6: the pathline of line 4 ends after 2 of its 3 points"},
        CraftedFile{"PathlineOfABillionPoints", VELMOR_PATHLINE_EXE, pathlines,
                    modpath7("1 1 1 1000000000\n" + mp7Point(1, 5, 15)),
                    " line 5: the pathline of line 4 ends after 1 of its 1000000000 points"},
        CraftedFile{"PathlineCountPast32Bits", VELMOR_PATHLINE_EXE, pathlines,
                    modpath7("1 1 1 4294967297\n" + mp7Point(1, 5, 15)),
                    " line 5: the pathline of line 4 ends after 1 of its 4294967297 points"},
        CraftedFile{"PathlineCountPast64Bits", VELMOR_PATHLINE_EXE, pathlines,
                    modpath7("1 1 1 99999999999999999999\n" + mp7Point(1, 5, 15)),
                    " line 4: value 4 ('99999999999999999999') is not a whole number"}),
    [](auto const& row) { return row.param.name; });

// These bytes are not damaged as counts go; they are simply given to the wrong reader. In
// `HeadsAsTheGrid` the operand `small.dis` is no pathline file either, yet the one line expected
// is about the grid, so the grid has to be refused first.
INSTANTIATE_TEST_SUITE_P(
    BinaryAsText, CraftedCounts,
    testing::Values(
        CraftedFile{"BudgetAsPathlines", VELMOR_PATHLINE_EXE, pathlines, smallBudget(),
                    " line 1: a budget file of cell-by-cell flows (velmor-velocity --budget), "
                    "not a pathline file of MODPATH 3 to 7"},
        CraftedFile{"HeadsAsTheGrid",
                    VELMOR_PATHLINE_EXE,
                    {"--grid", "crafted", "small.dis"},
                    heads(3, 2, 6),
                    ": a head file (velmor-velocity --heads), not the text of a MODFLOW-2005 "
                    "discretisation file"},
        CraftedFile{"HeadsAsBasicData", VELMOR_VELOCITY_EXE, withBasicData, heads(3, 2, 6),
                    ": a head file (velmor-velocity --heads), not the text of the tracker's "
                    "basic data file"},
        CraftedFile{"HeadsAsGridFile", VELMOR_VELOCITY_EXE, withGrid, heads(3, 2, 14),
                    ": not a binary grid file but a head file (velmor-velocity --heads)"}),
    [](auto const& row) { return row.param.name; });

// A text grid file's dimension line is only a claim: a DIS file of 70 bytes that claims 10,000 x
// 10,000 cells ends at the first array it cannot fill, before anything is sized from the claim.
std::string const claimOfTenThousandSquared =
    "1 10000 10000 1 4 2\n0\nCONSTANT 1\nCONSTANT 1\nINTERNAL 1 (FREE) 0\n1 2 3\n";
std::string const claimEnds = " line 6, TOP: the file ends before all 100000000 values are read";

// Both companions get the same bytes and must give the same words, whether the grid serves a
// velocity run or a pathline run.
INSTANTIATE_TEST_SUITE_P(TextClaims, CraftedCounts,
                         testing::Values(CraftedFile{"DisOfTenThousandSquaredCells",
                                                     VELMOR_VELOCITY_EXE,
                                                     {"--dis", "crafted", "--budget", "small.cbc",
                                                      "--porosity", "0.25", "--layer-type",
                                                      "confined"},
                                                     claimOfTenThousandSquared,
                                                     claimEnds},
                                         CraftedFile{"DisOfTenThousandSquaredCellsAsTheGrid",
                                                     VELMOR_PATHLINE_EXE,
                                                     {"--grid", "crafted", "small.dis"},
                                                     claimOfTenThousandSquared,
                                                     claimEnds}),
                         [](auto const& row) { return row.param.name; });

// The files the table crafts its faults into read whole as they are.
class CraftedFilesSound : public testing_support::CommandFolder {};

// The counterpart of the refusals: the same builders and options with matching counts must
// succeed. Otherwise a case above could be refused for a fault in its sound part.
TEST_F(CraftedFilesSound, GiveVelocitiesAndPathlines) {
    writeFile(work / "small.dis", smallDis);
    writeFile(work / "small.cbc", smallBudget());
    writeFile(work / "m.grb", smallGrid());
    writeFile(work / "m.hds", heads(3, 2, 6));
    writeFile(work / "m.mpbas", porosityOnly);
    // The fourth number of the pathline's line is its count of points, here 2 with two points
    // following.
    writeFile(work / "m.mp7", modpath7("1 1 1 2\n" + mp7Point(1, 5, 15) + mp7Point(2, 15, 15)));
    // These lists repeat `withGrid`, `withHeads` and `withBasicData` with sound files in place of
    // `crafted`, so a change to those options belongs here too. The runs share one folder, so the
    // later ones meet what the earlier ones wrote.
    for (std::vector<std::string> const& args :
         {std::vector<std::string>{"--grb", "m.grb", "--budget", "small.cbc", "--porosity", "0.25"},
          std::vector<std::string>{"--dis", "small.dis", "--budget", "small.cbc", "--heads",
                                   "m.hds", "--porosity", "0.25", "--layer-type", "confined"},
          std::vector<std::string>{"--dis", "small.dis", "--budget", "small.cbc", "--mpbas",
                                   "m.mpbas"}}) {
        CommandOutcome const out = testing_support::runIn(work, VELMOR_VELOCITY_EXE, args);
        // Two of the lists start with `--dis`, so the first argument alone does not tell them
        // apart; the standard error printed after it helps.
        EXPECT_EQ(out.status, 0) << args[0] << ": " << out.err;
    }
    CommandOutcome const out =
        testing_support::runIn(work, VELMOR_PATHLINE_EXE, {"--grid", "small.dis", "m.mp7"});
    EXPECT_EQ(out.status, 0) << out.err;
}

}  // namespace
}  // namespace velmor
