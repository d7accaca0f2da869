// velmor-pathline run as a user runs it: the console, the errors, the file written, and
// velmor itself reading what it wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "command_run.hpp"
#include "e2e/velmor_run.hpp"
#include "tracks/track_records.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandOutcome;
using testing_support::mp7Pathline;
using testing_support::mp7Record;
using testing_support::readFile;
using testing_support::runIn;
using testing_support::writeFile;

// Runs the velmor-pathline program in a scratch folder and compares its status, console text and
// output file with literal expectations. The strings here are small MODPATH 7 and 5 headers and a
// grid file, to which tests append records before calling run(). Plain conversions come first,
// then a table of failures sharing one test body, then shared fixtures and a round trip through
// velmor itself. In this header, 2 records backward tracking and 0 the reference time; the 1000,
// 2000 and 30 leave no mark on the expected coordinates.
std::string const mp72 =
    "MODPATH_PATHLINE_FILE         7         2\n"
    "    2   0.0000000000E+00  0.1000000000E+04  0.2000000000E+04  0.3000000000E+02\n"
    "END HEADER\n";
// Layers, rows and columns in that order: 1, 2 and 3. MODPATH 7 records carry one cell number,
// counted along the rows, so cell 4 becomes column 1, row 2 and cell 5 column 2, row 2.
std::string const bas123 = "Test model\n\n         1         2         3         1         4\n";
std::string const mp5Header = "@ [ MODPATH 5.0 (TREF=   0.000000E+00 ) ]\n";

// run() starts the program in the folder work, so relative names in args and the default PATHLINE
// resolve there.
class PathlineCommand : public testing_support::CommandFolder {
protected:
    CommandOutcome run(std::vector<std::string> const& args) {
        return runIn(work, VELMOR_PATHLINE_EXE, args);
    }
};

// Checks order, numbering and dropping together. Of five records the last repeats x 200, y 150, z
// 10 and time 5 of the one before and differs only in its cell, 3 instead of 2. Four points
// remain, and the first of the pair is kept, hence column 2 at x 200.
TEST_F(PathlineCommand, WritesPathlineAndOneConsoleLinePerParticle) {
    // Sequence number 2 first; the point where pathline 1 enters cell 3 stands twice.
    writeFile(work / "in.pathline7",
              mp72 + mp7Pathline(2, 1, 7, 2) + mp7Record(4, 50, 50, 10, 0, 1) +
                  mp7Record(5, 150, 50, 9.5, 4, 1, 2) + mp7Pathline(1, 1, 1, 3) +
                  mp7Record(2, 100, 150, 10, 0, 1) + mp7Record(2, 200, 150, 10, 5, 1) +
                  mp7Record(3, 200, 150, 10, 5, 1));
    writeFile(work / "grid.bas", bas123);
    CommandOutcome const out = run({"in.pathline7", "--grid", "grid.bas"});
    EXPECT_EQ(out.err, "");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out,
              "Read in.pathline7: MODPATH 7.2, 5 records of 2 particles\n"
              "Tracking backward, as the file records it\n"
              "Particle 1: input sequence number 1 (group 1, particle 1), 2 points, layer 1\n"
              "Particle 2: input sequence number 2 (group 1, particle 7), 2 points, layer 1\n"
              "Wrote PATHLINE: 2 particles, 4 points (1 repeated point dropped)\n");
    // The whole text is compared, so number format and column widths are fixed here too. The minus
    // sign on each particle number marks backward tracking, and the last value is the time step: 2
    // only for the record that was given 2.
    EXPECT_EQ(readFile(work / "PATHLINE"),
              "Pathlines of in.pathline7 (MODPATH 7.2), converted by velmor-pathline " +
                  std::string(programVersion()) +
                  "\n"
                  "Tracking backward, reference time  0.00000000000000000E+00\n"
                  "Particles 2, points 4; per point: particle x y local-z z time column row "
                  "layer time-step\n"
                  "         -1  0.10000000000000000E+03  0.15000000000000000E+03  "
                  "0.25000000000000000E+00  0.10000000000000000E+02  0.00000000000000000E+00       "
                  "   2          1          1          1\n"
                  "         -1  0.20000000000000000E+03  0.15000000000000000E+03  "
                  "0.25000000000000000E+00  0.10000000000000000E+02  0.50000000000000000E+01       "
                  "   2          1          1          1\n"
                  "         -2  0.50000000000000000E+02  0.50000000000000000E+02  "
                  "0.25000000000000000E+00  0.10000000000000000E+02  0.00000000000000000E+00       "
                  "   1          2          1          1\n"
                  "         -2  0.15000000000000000E+03  0.50000000000000000E+02  "
                  "0.25000000000000000E+00  0.95000000000000000E+01  0.40000000000000000E+01       "
                  "   2          2          1          2\n");
}

// --out replaces the default name rather than adding a copy, which is why PATHLINE must be absent.
// No --grid is given: a record of this form names its column, row and layer itself.
TEST_F(PathlineCommand, OutNamesTheFileWritten) {
    writeFile(work / "m.ptl",
              mp5Header + "      1  1.0  2.0  0.5  1.0  0.0    1    1    1       1\n");
    CommandOutcome const out = run({"--backward", "--out=sub.dat", "m.ptl"});
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.out,
              "Read m.ptl: MODPATH 5.0, 1 record of 1 particle\n"
              "Tracking backward, as --backward says\n"
              "Particle 1: input particle 1, 1 point, layer 1\n"
              "Wrote sub.dat: 1 particle, 1 point\n");
    EXPECT_FALSE(fs::exists(work / "PATHLINE"));
    EXPECT_NE(readFile(work / "sub.dat").find("\n         -1  0.10000000000000000E+01"),
              std::string::npos);
}

// One refused run. err leaves out the program name and the final newline, which the test body
// adds. The string_view members refer to literals, which live as long as the program; args and
// input own their text.
struct FailureCase {
    std::string_view name;
    std::vector<std::string> args;
    std::string input;  // written as "in.pl" when not empty
    std::string_view err;
};
class PathlineCommandFails : public PathlineCommand,
                             public testing::WithParamInterface<FailureCase> {};
// Shared body for each failure. grid.bas and a PATHLINE with known text are in place whatever the
// case uses, so a run that touched the default output before failing would show in the changed
// text.
TEST_P(PathlineCommandFails, WithOneLineExitOneAndTheOldPathlineUntouched) {
    FailureCase const& c = GetParam();
    if (!c.input.empty()) writeFile(work / "in.pl", c.input);
    writeFile(work / "grid.bas", bas123);
    writeFile(work / "PATHLINE", "the old PATHLINE\n");
    CommandOutcome const out = run(c.args);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "velmor-pathline: " + std::string(c.err) + "\n");
    EXPECT_EQ(readFile(work / "PATHLINE"), "the old PATHLINE\n");
    // no temporary file left behind
    std::size_t files = 0;
    // Each regular file adds 1, a subfolder 0. The expected 2 are grid.bas and PATHLINE, and in.pl
    // makes 3 when the case has input.
    for (auto const& entry : fs::directory_iterator(work)) files += entry.is_regular_file();
    EXPECT_EQ(files, c.input.empty() ? 2u : 3u);
}
INSTANTIATE_TEST_SUITE_P(
    Errors, PathlineCommandFails,
    testing::Values(
        FailureCase{"InputMissing",
                    {"none.pl"},
                    "",
                    "none.pl: cannot be opened or read: No such file or directory"},
        FailureCase{"GridMissing",
                    {"in.pl", "--grid", "none.dis"},
                    mp5Header,
                    "none.dis: cannot be opened or read: No such file or directory"},
        FailureCase{"BadRecord",
                    {"in.pl"},
                    mp5Header + "      1  1.0  2.0  0.5  1.0  0.0    1    1    1       1\n"
                                "      1  1.0  2.0  0.5  1.0  0.0    1 ****    1       1\n",
                    "in.pl line 3: value 8 ('****') is not a whole number"},
        FailureCase{
            "CompactWithoutGrid",
            {"in.pl"},
            "@ [ MODPATH Version 3.00 (V3, Release 2, 6-2000)(COMPACT)(TREF=   0.000000E+00 ) ]\n"
            "      1  1.0  2.0  0.5  1.0  0.0       1       1\n",
            "in.pl line 1: a compact MODPATH file numbers cells: --grid is needed to "
            "give their columns, rows and layers"},
        FailureCase{"PointOutsideTheGrid",
                    {"--grid", "grid.bas", "in.pl"},
                    mp5Header + "      1  1.0  2.0  0.5  1.0  0.0    4    1    1       1\n",
                    "in.pl line 2: column 4 lies outside the grid of 3 columns"},
        FailureCase{"BothDirections",
                    {"in.pl", "--forward", "--backward"},
                    mp5Header,
                    "--forward and --backward exclude each other"},
        FailureCase{"DirectionContradicted",
                    {"in.pl", "--forward", "--grid", "grid.bas"},
                    mp72 + mp7Pathline(1, 1, 1, 2) + mp7Record(1, 50, 150, 10, 0, 1) +
                        mp7Record(2, 150, 150, 10, 1, 1),
                    "in.pl line 2: the file records backward tracking (2), --forward "
                    "contradicts it"},
        FailureCase{
            "NoPoint", {"in.pl"}, mp5Header, "in.pl line 1: the file holds no pathline point"},
        // the tracker's own file must never be lost to a mistyped --out
        FailureCase{"OutIsTheInput",
                    {"in.pl", "--out", "./in.pl"},
                    mp5Header + "      1  1.0  2.0  0.5  1.0  0.0    1    1    1       1\n",
                    "./in.pl: is also read by this run (in.pl); give --out another name"},
        FailureCase{"OutIsTheGrid",
                    {"in.pl", "--grid", "grid.bas", "--out", "grid.bas"},
                    mp5Header + "      1  1.0  2.0  0.5  1.0  0.0    1    1    1       1\n",
                    "grid.bas: is also read by this run (grid.bas); give --out another name"},
        FailureCase{"OutputInAMissingFolder",
                    {"in.pl", "--out", "no/such/PATHLINE"},
                    mp5Header + "      1  1.0  2.0  0.5  1.0  0.0    1    1    1       1\n",
                    "no/such/PATHLINE: cannot be written: No such file or directory"}),
    [](auto const& row) { return std::string(row.param.name); });

// Help and version end with status 0; an unknown option or a missing input ends with 2, where the
// failure table above expects 1.
TEST_F(PathlineCommand, HelpVersionAndUsage) {
    CommandOutcome const help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(
        help.out.starts_with("Usage: velmor-pathline [--mpsim FILE] [--grid FILE] [--backward | "
                             "--forward] [--out FILE] [INPUT]\n"));
    CommandOutcome const version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velmor-pathline " + std::string(programVersion()) + "\n");
    CommandOutcome const unknown = run({"--grd", "x", "in.pl"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err,
              "velmor-pathline: unknown option '--grd'; usage: velmor-pathline [--mpsim FILE] "
              "[--grid FILE] [--backward | --forward] [--out FILE] [INPUT] (see --help)\n");
    CommandOutcome const bare = run({});  // neither INPUT nor a simulation file naming it
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(bare.err.starts_with("velmor-pathline: missing operand; usage: ")) << bare.err;
    EXPECT_FALSE(fs::exists(work / "PATHLINE"));
}

// This file records its direction, so no option is passed. The 563 points written and 44 dropped
// mean that 607 records were read.
TEST_F(PathlineCommand, NamesTheLayersOfTheModpath6Example) {
    fs::path const from = e2e::sharedFixture("mp6-example");
    if (from.empty()) GTEST_SKIP() << "the shared fixtures are absent";
    CommandOutcome const out =
        run({(from / "example-3.pathline").string(), "--grid", (from / "example.dis").string()});
    EXPECT_EQ(out.status, 0);
    EXPECT_NE(out.out.find("\nTracking forward, as the file records it\n"
                           "Particle 1: input particle 1 (group 1), 32 points, layers 1-5\n"),
              std::string::npos);
    EXPECT_TRUE(
        out.out.ends_with("\nWrote PATHLINE: 25 particles, 563 points (44 repeated "
                          "points dropped)\n"));
}

// Each point's x, y must lie in the cell its record names: the pathlines of one model given
// with the grid of another are refused, in either grid file's form, while their own grid takes
// them (a point on a cell face belongs to both cells).
TEST_F(PathlineCommand, PathlinesOfAnotherGridAreRefused) {
    fs::path const freyberg = e2e::sharedFixture("freyberg-mp5");
    fs::path const ex1 = e2e::sharedFixture("mp7-ex1-mf2005"),
                   ex1mf6 = e2e::sharedFixture("mp7-ex1-mf6");
    if (freyberg.empty() || ex1.empty() || ex1mf6.empty())
        GTEST_SKIP() << "the shared fixtures are absent";
    std::string const ptl = (freyberg / "m.ptl").string();
    std::string const refusal =
        "velmor-pathline: " + ptl +
        " line 2: point (531.25, 6781.25) lies in column 2, row 8 of this grid, but the record "
        "names column 3, row 13: the pathlines belong to another grid\n";
    for (fs::path const& grid : {ex1 / "example_1.dis", ex1mf6 / "ex01_mf6.dis.grb"}) {
        CommandOutcome const other = run({ptl, "--grid", grid.string()});
        EXPECT_EQ(other.status, 1) << grid;
        EXPECT_EQ(other.err, refusal);
        EXPECT_FALSE(fs::exists(work / "PATHLINE"));
    }
    // Comes after the loop because this run succeeds, and the loop requires that no PATHLINE has
    // been written yet.
    CommandOutcome const own = run({ptl, "--grid", (freyberg / "freyberg.dis").string()});
    EXPECT_EQ(own.status, 0) << own.err;
    // and a point just outside its cell, by more than the tolerance, on a grid of 3 x 100 m
    writeFile(work / "g.dis",
              "1 1 3 1 4 2\n0\nCONSTANT 100\nCONSTANT 100\nCONSTANT 10\nCONSTANT 0\n");
    writeFile(work / "in.pl", mp5Header +
                                  "      1  200.0  50.0  0.5  1.0  0.0    2    1    1       1\n"
                                  "      1  200.001  50.0  0.5  1.0  1.0    2    1    1       1\n");
    CommandOutcome const past = run({"in.pl", "--grid", "g.dis"});
    EXPECT_EQ(past.status, 1);
    EXPECT_EQ(past.err,
              "velmor-pathline: in.pl line 3: point (200.001, 50) lies in column 3, row 1 of this "
              "grid, but the record names column 2, row 1: the pathlines belong to another grid\n");
}

// The bundled example's pathlines written as a MODPATH 5 file, converted, and run through
// velmor beside its own PATHLINE: every console line and result file must be the same.
class ConvertedExample : public PathlineCommand,
                         public testing::WithParamInterface<std::string_view> {
protected:
    // Runs velmor with the folder's answers.txt as input and returns the console text. The check
    // is EXPECT, as googletest's ASSERT returns without a value and cannot stand in a function
    // that returns a string.
    static std::string velmorRun(fs::path const& folder) {
        testing_support::RunSettings settings;
        settings.input = folder / "answers.txt";
        testing_support::CommandOutcome const run =
            testing_support::runIn(folder, VELMOR_EXE, {}, settings);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    }
};
TEST_P(ConvertedExample, RunsThroughVelmorAsTheOriginal) {
    fs::path const examples = fs::path(VELMOR_SOURCE_DIR) / "examples";
    fs::path const sub = std::string(GetParam()) == "forward" ? fs::path() : fs::path("backward");
    fs::path const original = dir / "original", converted = dir / "converted";
    for (fs::path const& folder : {original, converted}) {
        fs::create_directories(folder);
        for (char const* name : {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "DEFAULT_PARAMETER.DAT"})
            fs::copy_file(examples / name, folder / name);
        fs::copy_file(examples / sub / "answers.txt", folder / "answers.txt");
    }
    std::string const pathline = readFile(examples / sub / "PATHLINE");
    writeFile(original / "PATHLINE", pathline);
    // MODPATH 5 writes one header line and positive particle numbers.
    std::string mp5 = mp5Header;
    std::size_t pos = 0;
    for (int n = 0; n < 3; ++n) pos = pathline.find('\n', pos) + 1;
    // Walks the records by their newlines, so the last line has to end with one too.
    for (std::size_t next; pos < pathline.size(); pos = next + 1) {
        next = pathline.find('\n', pos);
        std::string line = pathline.substr(pos, next - pos);
        // Blanks a minus only before the first digit, where it is the sign of the particle number;
        // one in an exponent or a coordinate comes later and stays. With no minus, find gives
        // npos, the largest value, and the condition is false. Writing a blank instead of erasing
        // keeps the column widths.
        if (std::size_t const minus = line.find('-'); minus < line.find_first_of("0123456789"))
            line[minus] = ' ';
        mp5 += line + "\n";
    }
    writeFile(work / "example.ptl", mp5);
    std::vector<std::string> args{"example.ptl", "--out", (converted / "PATHLINE").string()};
    // The sign carried the direction and the loop above removed it, so the option has to supply it
    // again for the converted numbers to become negative.
    if (!sub.empty()) args.push_back("--backward");
    CommandOutcome const out = run(args);
    ASSERT_EQ(out.status, 0) << out.err;

    // Both calls also write the result files compared below, so this must come before the loop.
    // Their order is open, as each works in its own folder.
    EXPECT_EQ(velmorRun(converted), velmorRun(original));
    std::size_t results = 0;
    for (auto const& entry : fs::directory_iterator(original)) {
        std::string const name = entry.path().filename().string();
        if (name == "PATHLINE") continue;
        ++results;
        std::string made = readFile(converted / name), expected = readFile(entry.path());
        if (name == "VELMOR.LST") {  // its head names the folder and the PATHLINE it read
            made.erase(0, made.find("\ngrid\n"));
            expected.erase(0, expected.find("\ngrid\n"));
        }
        EXPECT_EQ(made, expected) << name;
    }
    // The count includes the five files copied in, four model files and answers.txt. Six or more
    // therefore needs at least one that velmor wrote.
    EXPECT_GE(results, 6u);
}
INSTANTIATE_TEST_SUITE_P(Directions, ConvertedExample, testing::Values("forward", "backward"),
                         [](auto const& row) { return std::string(row.param); });

}  // namespace
}  // namespace velmor
