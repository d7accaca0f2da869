// The velocity field and the pathlines as a run meets them: the console transcript, the
// diagnostics and the exit status of velmor run on small models.
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "e2e/velmor_run.hpp"
#include "model/model_file_builder.hpp"

namespace velmor::e2e {
namespace {

// A grid of 2 rows and 3 columns in one layer.
std::string const basDat =
    "model of the input tests\n\n         1         2         3         1         1\n";
// Each array of BCF.DAT after a control record that reads it free-form.
std::string const bcfDat =
    "         0         0\n         0\n        11     1.000(FREE)                      -1     ANI\n"
    "  1.0\n"
    "        11     1.000(FREE)                      -1     DELR\n  10.0 10.0 10.0\n"
    "        11     1.000(FREE)                      -1     DELC\n  10.0 10.0\n";

// Fixed text for basDat and bcfDat above; a change of the grid there has to be made here too, and
// in the block sizes of velocityDat. The line before the BCF.DAT notice holds one space, which
// counts in the comparison.
std::string gridReport() {
    return "  Read file BAS.DAT\n\n  Number of columns:    3\n  Number of rows:       2\n"
           "  Number of layers:     1\n \n  Read file BCF.DAT\n";
}
// Printed once the file has been opened: a missing VELOCITY.DAT gives the open error without this
// line, a bad value in it gives this line first.
std::string const velocityNotice = " \n  Read file VELOCITY.DAT\n";
std::string const pathlineNotice = " \n  Read file PATHLINE\n";

// Six blocks of six values each, the stored ones given by `stored`.
std::string velocityDat(
    std::string const& stored = "  0.1E-03 0.2E-03 0.3E-03\n 0.4E-03 0.5E-03 0.6E-03\n",
    std::string const& unused = " 6*0.0\n") {
    // The first block follows the title line directly, while blocks 2 to 6 each have two header
    // lines of their own. The default 6*0.0 is a repeat count: six values, one for each cell of
    // the 2 x 3 grid.
    std::string text = " VELOCITY.DAT of the input tests\n" + unused;
    // With the first block written above, these make six: blocks 1 and 4 hold the unused values,
    // blocks 2, 3, 5 and 6 the stored ones.
    for (std::string const& block : {stored, stored, unused, stored, stored})
        text += " next block\n  of the file\n" + block;
    return text;
}

std::string const pathHeading = "@ [ PMPATH ] pathlines\n  of the input tests\n  3rd header\n";

struct InputCase {
    std::string_view name;
    // With nullopt the file is not written, which is how a case gets a missing file.
    std::optional<std::string> velocity, pathline;
    std::string tail;         // the transcript after the grid report
    std::string diagnostics;  // standard error
    int status;
};

// GoogleTest finds this by the type's namespace and prints the case's name with it; without it a
// failure would show the raw bytes of the struct.
void PrintTo(InputCase const& c, std::ostream* os) { *os << c.name; }

class ModelInput : public VelmorRun, public testing::WithParamInterface<InputCase> {};

TEST_P(ModelInput, EndsAsTheFilesSay) {
    InputCase const& c = GetParam();
    // The grid files are good in all of these cases, so the run gets past them and the case is
    // decided by the other two files.
    write("BAS.DAT", basDat);
    write("BCF.DAT", bcfDat);
    if (c.velocity) write("VELOCITY.DAT", *c.velocity);
    if (c.pathline) write("PATHLINE", *c.pathline);
    // Enough returns for the pauses met before the files end the run; no case here gets as far as
    // the statistics prompts.
    Outcome const out = run("\n\n");
    EXPECT_EQ(out.transcript, banner() + gridReport() + c.tail);
    EXPECT_EQ(out.diagnostics, c.diagnostics);
    EXPECT_EQ(out.status, c.status);
}

// The general line for a file that ends too early; a second line follows it and says where.
std::string const velocityEnd = "velmor: end of file met while reading VELOCITY.DAT\n";

// A value's place follows from its count in the block, three to a row: in ' 4*0.0 x 0' the x is
// the fifth, so row 2, column 2, and it is refused though block 1 is unused. For the file that
// ends early, cutting 10 characters takes ' 0.6E-03', its newline and the 3 of 0.5E-03. What is
// left, 0.5E-0, is still a number, so the sixth value, row 2, column 3, is the first one missing.
INSTANTIATE_TEST_SUITE_P(
    Runs, ModelInput,
    testing::Values(
        InputCase{"VelocityMissing", std::nullopt, pathHeading,
                  "Error opening file VELOCITY.DAT or file does not exist\n",
                  "velmor: cannot open VELOCITY.DAT in the working folder: No such file or "
                  "directory"
                  "; velmor-velocity writes it from the flow model's budget, grid and head files "
                  "(--grid-files: BAS.DAT and BCF.DAT too)\n",
                  1},
        // The fixed line on the console, and where the file failed on standard error.
        InputCase{"VelocityBadValueInAnUnusedBlock", velocityDat("  0.1 0.2\n", " 4*0.0 x 0\n"),
                  pathHeading, velocityNotice + "Error reading file VELOCITY.DAT\n",
                  "velmor: VELOCITY.DAT block 1, row 2, column 2: 'x' is not a number\n", 1},
        InputCase{"VelocityBadValueInAStoredBlock", velocityDat(" 1 2 3 4 5 6..\n"), pathHeading,
                  velocityNotice + "Error reading file VELOCITY.DAT\n",
                  "velmor: VELOCITY.DAT block 2, row 2, column 3: '6..' is not a number\n", 1},
        InputCase{"VelocityEndsInTheLastBlock", velocityDat().substr(0, velocityDat().size() - 10),
                  pathHeading, velocityNotice,
                  velocityEnd +
                      "velmor: VELOCITY.DAT block 6, row 2, column 3: the file ends before this "
                      "value\n",
                  1},
        // values of another grid: four a block, where BAS.DAT's cells are six
        InputCase{"VelocityOfAnotherGrid",
                  " VELOCITY.DAT of another grid\n 4*0.0\n" +
                      [] {
                          // Blocks 2 to 6 are built in place with four values each, as block 1
                          // has. The mismatch is met at the header of block 2, where 4 values have
                          // been read and 6 are needed.
                          std::string blocks;
                          for (int b = 2; b <= 6; ++b)
                              blocks += " next block\n  of the file\n 4*0.0\n";
                          return blocks;
                      }(),
                  pathHeading, velocityNotice + "Error reading file VELOCITY.DAT\n",
                  "velmor: VELOCITY.DAT holds 4 values before the header of block 2, where "
                  "BAS.DAT's grid of 2 x 3 needs 6: it belongs to another grid\n",
                  1},
        InputCase{"PathlineMissing", velocityDat(), std::nullopt,
                  velocityNotice + "Error opening file PATHLINE or file does not exist\n",
                  "velmor: cannot open PATHLINE in the working folder: No such file or "
                  "directory"
                  "; velmor-pathline writes it from the tracker's pathline file\n",
                  1},
        // no record of particle 1: nothing is computed, which must not look like success
        InputCase{"PathlineWithoutParticleOne", velocityDat(),
                  pathHeading + "  2  5.0  5.0  0.0  0.0  0.0  1  1  1  1\n",
                  velocityNotice + pathlineNotice,
                  "velmor: PATHLINE holds no record of particle 1, so nothing is computed; the "
                  "particles it holds are 2\n",
                  1},
        InputCase{"PathlineHeaderOnly", velocityDat(), pathHeading, velocityNotice + pathlineNotice,
                  "velmor: PATHLINE holds no record of particle 1, so nothing is computed; it "
                  "holds no point record at all\n",
                  1},
        InputCase{"PathlineEndsInTheHeader", velocityDat(), "one header line\n\n",
                  velocityNotice + pathlineNotice,
                  "velmor: end of file met while reading PATHLINE\n"
                  "velmor: PATHLINE ends in header record 2: the file holds fewer than three "
                  "header records\n",
                  1},
        InputCase{"PathlineBadParticleNumber", velocityDat(),
                  pathHeading + "  1  5.0  5.0  0.0  0.0  0.0  1  1  1  1\n  1.5  6.0\n",
                  velocityNotice + pathlineNotice + "Error reading file PATHLINE\n",
                  "velmor: PATHLINE line 5 (record 2): '1.5' is not an integer, as a particle "
                  "number, column, row or layer must be\n",
                  1},
        // counting reads two values a record; the bad third value is met when loading
        InputCase{
            "PathlineBadCoordinate", velocityDat(),
            pathHeading + "  1  5.0  north  0.0  0.0  0.0  1  1  1  1\n",
            velocityNotice + pathlineNotice +
                " \n  Number of points in trajectory  1:    1\n\nError reading file PATHLINE\n",
            "velmor: PATHLINE line 4 (record 1): 'north' is not a number\n", 1},
        InputCase{
            "PathlineLastRecordShortOfTen", velocityDat(),
            pathHeading + "  1  5.0  5.0  0.0  0.0  0.0  1  1  1  1\n  1  6.0  6.0\n",
            velocityNotice + pathlineNotice + " \n  Number of points in trajectory  1:    2\n\n",
            "velmor: end of file met while reading PATHLINE\n"
            "velmor: PATHLINE ends in record 2, begun on line 5, which holds 3 of the ten values "
            "of a point record\n",
            1},
        // nine values a record: the first read runs on into the next line, and the pass meets
        // the end of the file in the second
        InputCase{
            "PathlineOfNineValueRecords", velocityDat(),
            pathHeading +
                "  1  5.0  5.0  0.0  0.0  0.0  1  1  1\n  1  6.0  5.0  0.0  0.0  1.0  1  1  1\n"
                "  1  7.0  5.0  0.0  0.0  2.0  1  1  1\n",
            velocityNotice + pathlineNotice + " \n  Number of points in trajectory  1:    3\n\n",
            "velmor: end of file met while reading PATHLINE\n"
            "velmor: PATHLINE ends in record 2, begun on line 6, which holds 9 of the ten values "
            "of a point record; line 4 holds 9 values, and the read of a record whose line "
            "holds fewer than ten runs on into the next line\n",
            1}),
    [](auto const& row) { return std::string(row.param.name); });

// A file of another kind given as one of velmor's inputs is named by its kind, with the command
// that reads it; the bytes of a binary one are never shown.
struct OtherKindCase {
    std::string_view name;
    std::string file;  // BAS.DAT, BCF.DAT, VELOCITY.DAT or PATHLINE
    // May hold zero bytes, so a literal with such bytes has to be given with its length; built
    // from the bare literal, the string would end at the first zero.
    std::string bytes;
    std::string said;  // standard error after "velmor: FILE"
};

// Prints the name alone, which keeps the binary contents of a case out of the test output.
void PrintTo(OtherKindCase const& c, std::ostream* os) { *os << c.name; }

class OtherKindAsInput : public VelmorRun, public testing::WithParamInterface<OtherKindCase> {};

TEST_P(OtherKindAsInput, SaysWhatItIsAndWhichCommandReadsIt) {
    OtherKindCase const& c = GetParam();
    write("BAS.DAT", basDat);
    write("BCF.DAT", bcfDat);
    // A complete set of good files comes first, and the next write replaces one of them; for
    // PATHLINE it adds the file.
    write("VELOCITY.DAT", velocityDat());
    write(c.file, c.bytes);
    Outcome const out = run("\n\n");
    if (c.file != "PATHLINE") write("PATHLINE", pathHeading);
    // The files are read in the order BAS.DAT, BCF.DAT, VELOCITY.DAT, PATHLINE, so the transcript
    // holds the notices of those before the wrong one. Its own notice is there too, except for
    // BAS.DAT, where the error line comes directly after the banner.
    std::string const upTo = c.file == "BAS.DAT"   ? ""
                             : c.file == "BCF.DAT" ? gridReport()
                             : c.file == "VELOCITY.DAT"
                                 ? gridReport() + velocityNotice
                                 : gridReport() + velocityNotice + pathlineNotice;
    EXPECT_EQ(out.transcript, banner() + upTo + "Error reading file " + c.file + "\n");
    // The text in said starts right after the file's name, so it brings its own space or colon.
    EXPECT_EQ(out.diagnostics, "velmor: " + c.file + c.said + "\n");
    EXPECT_EQ(out.status, 1);
}

// Sized for the 2 x 3 grid, six values, so that the file is refused for its kind and not for
// belonging to another grid.
std::string budgetBytes() {
    testing_support::ModelBytes b(4);
    return b.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1).reals({0, 0, 0, 0, 0, 0}).bytes();
}
// Six heads for the same grid. The same bytes are tried as VELOCITY.DAT, BAS.DAT and PATHLINE.
std::string headBytes() {
    testing_support::ModelBytes b(4);
    return b.headRecord(3, 2, 1, {1, 2, 3, 4, 5, 6}).bytes();
}
// The widths are those of bcfDat, three columns and two rows of 10, so this file too describes the
// test's own grid.
std::string gridBytes() {
    return testing_support::binaryGridFile(
        testing_support::oneLayerGrid({10, 10, 10}, {10, 10}, 1.0));
}
// MODPATH's unformatted pathlines: a record length, the version and TREF
std::string const unformattedModpath = std::string("\x2c\0\0\0", 4) + "MODPATH 5.0" +
                                       std::string(33, ' ') + std::string("\x2c\0\0\0", 4);
// Shared by the cases that give the budget as VELOCITY.DAT and as BCF.DAT: the message depends on
// the kind of file found, not on the input it stands in for.
std::string const budgetSaid = " is a MODFLOW budget file: velmor-velocity converts it";

// In the last binary case of VELOCITY.DAT the literal is split after \x7f because E is a
// hexadecimal digit and would be taken into the escape; 13 is the full length with its zero bytes.
// The MODPATH record is 11 characters of text and 33 spaces, 44 in all, which is the 0x2c written
// before and after it. For PATHLINE the messages have another form, with a colon after the name.
INSTANTIATE_TEST_SUITE_P(
    Kinds, OtherKindAsInput,
    testing::Values(
        OtherKindCase{"BudgetAsVelocity", "VELOCITY.DAT", budgetBytes(), budgetSaid},
        OtherKindCase{"HeadsAsVelocity", "VELOCITY.DAT", headBytes(),
                      " is a MODFLOW head file: velmor-velocity reads it beside the budget "
                      "(--heads)"},
        OtherKindCase{"GridFileAsVelocity", "VELOCITY.DAT", gridBytes(),
                      " is a MODFLOW 6 binary grid file: velmor-velocity reads it (--grb), and "
                      "with --grid-files writes BAS.DAT and BCF.DAT from it"},
        OtherKindCase{"ModpathAsVelocity", "VELOCITY.DAT", unformattedModpath,
                      " is a binary MODPATH file: have MODPATH write it as text, then convert it "
                      "with velmor-pathline"},
        OtherKindCase{"OtherBinaryAsVelocity", "VELOCITY.DAT",
                      std::string("\x7f"
                                  "ELF\2\1\1\0\0\0\n\n\n",
                                  13),
                      " is a binary file, not text"},
        OtherKindCase{"HeadsAsBas", "BAS.DAT", headBytes(),
                      " is a MODFLOW head file: velmor-velocity reads it beside the budget "
                      "(--heads)"},
        OtherKindCase{"BudgetAsBcf", "BCF.DAT", budgetBytes(), budgetSaid},
        // the tracker's own file, unconverted: its notice first, as a read of it fails
        OtherKindCase{"Modpath7AsPathline", "PATHLINE",
                      "MODPATH_PATHLINE_FILE         7         2\n"
                      "    2   0.0000000000E+00  0.1000000000E+04  0.2000000000E+04  "
                      "0.3000000000E+02\nEND HEADER\n"
                      "         1         1         1         1\n"
                      "         1  0.50000000E+00  0.50000000E+00  0.50000000E+00  "
                      "7.75000000E+03  0.50000000E+01  0.50000000E+01  0.50000000E+01  "
                      "0.50000000E+00  0.50000000E+00  0.50000000E+00  1  1  1\n",
                      ": this is a MODPATH 7 file: convert it with velmor-pathline"},
        OtherKindCase{"HeadsAsPathline", "PATHLINE", headBytes(),
                      ": this is a head file (velmor-velocity --heads), not the tracker's "
                      "pathlines"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor::e2e

namespace velmor::e2e {
namespace {

// Whole runs through the particle loop, every prompt answered with its default.
std::string const defaults(60, '\n');

// A point record with the tracker's ten values, in a cell of the 2 x 3 grid.
std::string point(int p, double x, double y, double t, int j, int i) {
    // Ten values in the order of a point record: particle, x, y, two fixed ones, time, column, row
    // and two fixed ones. The caller has to keep the cell in step with the coordinates: cells are
    // 10 wide and row 1 is the upper one, so x 14 and y 16 belong to column 2, row 1. The final
    // newline lets records be joined as they are.
    return "  " + std::to_string(p) + "  " + std::to_string(x) + "  " + std::to_string(y) +
           "  0.5  0.5  " + std::to_string(t) + "  " + std::to_string(j) + "  " +
           std::to_string(i) + "  1  1\n";
}

// Particle 1 moves along row 1 across the three columns.
std::string const particleOne = point(1, 1.0, 15.0, 0.0, 1, 1) + point(1, 8.0, 15.5, 100.0, 1, 1) +
                                point(1, 14.0, 16.0, 200.0, 2, 1) +
                                point(1, 26.0, 16.5, 400.0, 3, 1);

// Moves on by one character after each match, so overlapping matches would be counted too.
std::size_t occurrences(std::string const& text, std::string const& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

class ParticleRun : public VelmorRun {
protected:
    // Writes the grid alone. Each test gives VELOCITY.DAT and PATHLINE itself, directly or through
    // runAndCollect.
    void SetUp() override {
        VelmorRun::SetUp();
        write("BAS.DAT", basDat);
        write("BCF.DAT", bcfDat);
    }
    // What a run leaves: its transcript, VINT.DAT and the first result file.
    std::string runAndCollect(std::string const& velocity, std::string const& pathline) {
        // A second call in the same test replaces both inputs and runs in the same folder, so the
        // grid stays the same between the runs compared.
        write("VELOCITY.DAT", velocity);
        write("PATHLINE", pathline);
        // Sixty returns are more than the two particles at most that these runs compute ask for,
        // so the input does not run out.
        Outcome const out = run(defaults);
        // Not an ASSERT, because GoogleTest's fatal checks can be used only in functions that
        // return void.
        EXPECT_EQ(out.status, 0) << out.diagnostics;
        // One string for the three outputs, so that a single comparison covers them; the marker
        // lines show in which of them a difference lies.
        return out.transcript + "--- VINT.DAT\n" + read("VINT.DAT") + "--- RESULT1.DAT\n" +
               read("RESULT1.DAT");
    }
};

// The same text as the default of velocityDat, under a name for tests that compare layouts or want
// to show the values they use.
std::string const rows = "  0.1E-03 0.2E-03 0.3E-03\n 0.4E-03 0.5E-03 0.6E-03\n";

TEST_F(ParticleRun, ParticlesOneTwoAndFourEndAfterTwo) {
    write("VELOCITY.DAT", velocityDat());
    // Number 3 is left out on purpose. Particle 2 is written once as 2 and once as -2, and
    // particle 4 has a record that the run should not come to.
    write("PATHLINE", pathHeading + particleOne + point(2, 2.0, 5.0, 0.0, 1, 2) +
                          point(-2, 3.0, 5.0, 50.0, 1, 2) + point(4, 2.0, 5.0, 0.0, 1, 2));
    Outcome const out = run(defaults);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    // The file is read again for each particle: once for 1, once for 2, and once more in search of
    // 3, which ends the run.
    EXPECT_EQ(occurrences(out.transcript, "  Read file PATHLINE\n"), 3u);  // 1, 2, and 3 has none
    EXPECT_EQ(occurrences(out.transcript, " \n  Number of points in trajectory  1:    4\n\n"), 1u);
    // -2 and 2 both belong to particle 2
    EXPECT_EQ(occurrences(out.transcript, " \n  Number of points in trajectory  2:    2\n\n"), 1u);
    // Two count lines in the whole transcript, so neither the missing particle 3 nor particle 4
    // behind it got one.
    EXPECT_EQ(occurrences(out.transcript, "Number of points in trajectory"), 2u);
    EXPECT_TRUE(fs::exists(model / "RESULT1.DAT"));
    EXPECT_TRUE(fs::exists(model / "RESULT2.DAT"));
    // The run stops at the first number without records and does not go on to the next one that
    // has some.
    EXPECT_FALSE(fs::exists(model / "RESULT3.DAT"));
    EXPECT_FALSE(fs::exists(model / "RESULT4.DAT"));
    // The transcript has to be at least as long as the pause text, or the subtraction wraps round
    // and substr throws.
    EXPECT_EQ(out.transcript.substr(out.transcript.size() - pressReturn().size()), pressReturn());
}

TEST_F(ParticleRun, BlocksWrappedInDifferentWaysGiveTheSameRun) {
    std::string const path = pathHeading + particleOne;
    std::string const oneRowPerLine = runAndCollect(velocityDat(rows), path);
    // The six values of a block stand on one line with words after them; a block is full after its
    // sixth value, so the rest of that line must not matter.
    std::string const allOnOneLine = runAndCollect(
        velocityDat("0.1E-03 0.2E-03 0.3E-03 0.4E-03 0.5E-03 0.6E-03 and a remark\n"), path);
    // One value to a line, with an empty line between and a comma after the fifth. The unused
    // blocks differ too, 3*9.9 in place of zeros, so equal results also show that their values
    // have no effect.
    std::string const onePerLine =
        runAndCollect(velocityDat("0.1E-03\n0.2E-03\n\n0.3E-03\n0.4E-03\n0.5E-03,\n0.6E-03\n",
                                  " 3*0.0\n 3*9.9\n"),
                      path);
    EXPECT_EQ(allOnOneLine, oneRowPerLine);
    EXPECT_EQ(onePerLine, oneRowPerLine);
}

TEST_F(ParticleRun, NoDataMarksReadAsZero) {
    std::string const path = pathHeading + particleOne;
    // the value in question in cell (1, 1) of every stored block, where the path starts
    auto field = [](std::string const& v) {
        // Puts the value under test first in the block, which is column 1 of row 1; the other five
        // cells keep their usual values.
        return velocityDat(" " + v + " 0.2E-03 0.3E-03\n 0.4E-03 0.5E-03 0.6E-03\n");
    };
    // The run with a plain zero is the one the others are compared with.
    std::string const zero = runAndCollect(field("0.0"), path);
    EXPECT_EQ(runAndCollect(field("1E+30"), path), zero);
    // Just above 1E+29 and still read as zero, while 1E+29 itself is kept below: the two runs hold
    // the limit between these close values.
    EXPECT_EQ(runAndCollect(field("1.0000000150474662E+29"), path), zero);
    // below the limit, or negative: kept as velocities
    EXPECT_NE(runAndCollect(field("1E+29"), path), zero);
    // A large negative value stays a velocity, so the limit is on the signed value and not on its
    // size.
    EXPECT_NE(runAndCollect(field("-1E+30"), path), zero);
}

TEST_F(ParticleRun, BlankLinesBetweenRecordsChangeNothing) {
    // Starts with an empty line between the header and the first record, a place that the loop
    // does not reach.
    std::string spaced = pathHeading + "\n";
    // Takes one record at a time with its newline and puts an empty line and a line of spaces
    // after it. Text behind the last newline would be lost, so particleOne has to end in one, as
    // point makes it do.
    for (std::size_t at = 0, nl; (nl = particleOne.find('\n', at)) != std::string::npos;
         at = nl + 1)
        spaced += particleOne.substr(at, nl + 1 - at) + "\n   \n";
    EXPECT_EQ(runAndCollect(velocityDat(rows), spaced),
              runAndCollect(velocityDat(rows), pathHeading + particleOne));
}

TEST_F(ParticleRun, DirectionComesFromTheLastRecordOfTheFile) {
    write("VELOCITY.DAT", velocityDat(rows));
    // The last record belongs to particle 7, which the run does not reach because there is no
    // particle 2. Its minus sign still makes the movement of particle 1 backward, though particle
    // 1's own records are positive.
    write("PATHLINE", pathHeading + particleOne + point(-7, 2.0, 5.0, 0.0, 1, 2));
    Outcome const out = run(defaults);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(occurrences(out.transcript, "  Backward movement of particle\n"), 1u);
    // Together with the count above this shows that the direction is reported once, and not first
    // as forward from particle 1's records.
    EXPECT_EQ(occurrences(out.transcript, "Forward movement"), 0u);
}

TEST_F(ParticleRun, OnePointPath) {
    write("VELOCITY.DAT", velocityDat(rows));
    // A path of one point has no segment between points, and the run must still end normally with
    // status 0.
    write("PATHLINE", pathHeading + point(1, 5.0, 15.0, 0.0, 1, 1));
    Outcome const out = run(defaults);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(occurrences(out.transcript, " \n  Number of points in trajectory  1:    1\n\n"), 1u);
    // The one record has a positive number and is also the last of the file, so the direction is
    // forward.
    EXPECT_EQ(occurrences(out.transcript, "  Forward movement of particle\n"), 1u);
}

}  // namespace
}  // namespace velmor::e2e
