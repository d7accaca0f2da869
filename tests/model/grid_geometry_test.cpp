// BAS.DAT's dimension line, the grid report, and BCF.DAT files whose records are not array
// control records, which are read by skipping a fixed count of records.
#include "model/grid_geometry.hpp"

#include <gtest/gtest.h>

#include "model/grid_test_model.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using testing_grid::basFor;
using testing_grid::GridOutcome;
using testing_grid::valuesOf;

using testing_support::gridReport;
// What the console shows after the grid report once BCF.DAT is being read without control records.
// Tests that stop earlier expect the report alone.
std::string const bcfNotice = testing_support::bcfNotice();
// The stop line shows that BAS.DAT was accepted, because the run went on to look for BCF.DAT.
std::string const noBcf = "Error opening file BCF.DAT or file does not exist";

// A BAS.DAT text and the counts it should give. The line itself holds them the other way round:
// layers, rows, columns.
struct BasCase {
    std::string_view name;
    std::string_view bas;
    int ncol, nrow, nlay;
};
class BasDimensions : public testing_grid::ModelDirectory,
                      public testing::WithParamInterface<BasCase> {};

// Without BCF.DAT the run stops right after the report, which shows what was read.
TEST_P(BasDimensions, AreReportedBeforeBcfIsOpened) {
    // No BCF.DAT is written on purpose, so the test relies on its folder not holding one.
    BasCase const& c = GetParam();
    write("BAS.DAT", std::string(c.bas));
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, noBcf);
    EXPECT_FALSE(out.stop->onStandardError);
    EXPECT_EQ(out.console, gridReport(c.ncol, c.nrow, c.nlay));
}

// The third line is cut by column, not by blanks: columns 1-10 give the layers, 11-20 the rows and
// 21-30 the columns. In the first case that is 1, 20 and 30. The line may end after column 30, as
// NPER and ITMUNI are not needed for the grid, and the two heading lines are counted even when
// empty.
INSTANTIATE_TEST_SUITE_P(
    Bas, BasDimensions,
    testing::Values(
        BasCase{"RightJustifiedFields",
                "t\nt\n         1        20        30         1         1\n", 30, 20, 1},
        BasCase{"CutAfterColumn30", "t\nt\n         1        20        30\n", 30, 20, 1},
        BasCase{"EmptyHeadingLinesStillCount", "\n\n         2        10        15\n", 15, 10, 2},
        BasCase{"DosLineEnds", "t\r\nt\r\n         2        10        15         2         4\r\n",
                15, 10, 2},
        BasCase{"MoreFieldsThanFiveIgnored",
                "t\n   \n        20         1        20         1         4         1         0\n",
                20, 1, 20},
        BasCase{"NoLineEndAtTheEnd", "t\nt\n         1         1       101", 101, 1, 1}),
    [](auto const& row) { return std::string(row.param.name); });

// A count below 1 ends the run after the report, which shows it, with the reason on standard
// error: most often a line written free-form, whose numbers then share the first field.
struct BelowOneCase {
    std::string_view name;
    std::string_view bas;
    // Written out by hand where a number is too wide for its field, since the report then shows
    // asterisks in its place; otherwise gridReport builds it.
    std::string console;
    std::string reason;  // what follows "velmor: BAS.DAT line 3: "
};
class BasDimensionsBelowOne : public testing_grid::ModelDirectory,
                              public testing::WithParamInterface<BelowOneCase> {};

// BCF.DAT is missing here too, yet the stop names BAS.DAT: the counts are checked after the report
// is printed and before BCF.DAT is opened.
TEST_P(BasDimensionsBelowOne, EndTheRunAfterTheReport) {
    BelowOneCase const& c = GetParam();
    write("BAS.DAT", std::string(c.bas));
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, "Error reading file BAS.DAT");
    EXPECT_EQ(out.stop->diagnostic, "velmor: BAS.DAT line 3: " + c.reason);
    EXPECT_EQ(out.console, c.console);
}

// The part of the messages that explains the line, shared by the cases below. It is turned into a
// std::string where it is joined, as a string_view cannot be added to a string with +.
constexpr std::string_view layout =
    "the line holds five integers in ten-column fields (5I10): NLAY in columns 1-10, NROW in "
    "11-20, NCOL in 21-30, NPER and ITMUNI";

// In '1 25 30 1 4' the first ten columns hold '1 25 30 1 ', which without its blanks reads as
// 125301. The 4 falls into the second field, and the third is empty and counts as 0. Six digits do
// not fit the report's five places, hence the asterisks, while 12030 just fits. Where both NROW
// and NCOL are 0, the reason names NROW.
INSTANTIATE_TEST_SUITE_P(
    Bas, BasDimensionsBelowOne,
    testing::Values(
        BelowOneCase{"FreeFormLine", "t\nt\n1 25 30 1 4\n",
                     "  Read file BAS.DAT\n\n  Number of columns:    0\n  Number of rows:       4\n"
                     "  Number of layers: *****\n",
                     "NCOL is 0, but a grid needs 1 at least; " + std::string(layout) +
                         ", and '1 25 30 1 4' read so gives NLAY 125301, NROW 4, NCOL 0"},
        // single blanks put all three numbers into the first field, whose blanks are ignored
        BelowOneCase{"SingleBlanksShareTheFirstField", "t\nt\n1 20 30\n", gridReport(0, 0, 12030),
                     "NROW is 0, but a grid needs 1 at least; " + std::string(layout) +
                         ", and '1 20 30' read so gives NLAY 12030, NROW 0, NCOL 0"},
        BelowOneCase{"NegativeLayers", "t\nt\n        -1         2         7\n",
                     gridReport(7, 2, -1),
                     "NLAY is -1, but a grid needs 1 at least; " + std::string(layout) +
                         ", and '        -1         2         7' read so gives NLAY -1, NROW 2, "
                         "NCOL 7"}),
    [](auto const& row) { return std::string(row.param.name); });

struct BasStopCase {
    std::string_view name;
    // Optional so that a missing file can be told from an empty one, which is a case of its own
    // with a different message.
    std::optional<std::string_view> bas;  // nullopt: no BAS.DAT
    std::string_view line;
    // True in the cases where the file ends too early, false where it cannot be opened or a field
    // cannot be read.
    bool onStandardError;
    std::string diagnostic = "";
};
class BasStops : public testing_grid::ModelDirectory,
                 public testing::WithParamInterface<BasStopCase> {};

// These stops come before the counts are known, so the console has to stay empty, unlike a count
// below 1, which is reported first.
TEST_P(BasStops, EndTheRunBeforeAnyReport) {
    BasStopCase const& c = GetParam();
    if (c.bas) write("BAS.DAT", std::string(*c.bas));
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, c.line);
    EXPECT_EQ(out.stop->onStandardError, c.onStandardError);
    EXPECT_EQ(out.stop->diagnostic, c.diagnostic);
    EXPECT_EQ(out.console, "");
}

// The messages give the field's columns and its text without the blanks: '        2x' is shown as
// '2x'. In FormatInFieldFour columns 21-30 are blank, which would make NCOL 0, but the complaint
// is about '(5I4)' in columns 31-40. So a field that cannot be read is reported ahead of a count
// below 1, and NPER is read although the grid does not use it.
INSTANTIATE_TEST_SUITE_P(
    Bas, BasStops,
    testing::Values(BasStopCase{"Missing", std::nullopt,
                                "Error opening file BAS.DAT or file does not exist", false,
                                "velmor: cannot open BAS.DAT in the working folder: No such "
                                "file or directory"
                                "; velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from "
                                "the flow model's files"},
                    BasStopCase{"LetterInAField", "t\nt\n         1        2x        30\n",
                                "Error reading file BAS.DAT", false,
                                "velmor: BAS.DAT line 3, columns 11-20 (NROW): '2x' is not an "
                                "integer; " +
                                    std::string(layout)},
                    // a later basic file: its third line holds an array control record
                    BasStopCase{"FormatInFieldFour",
                                "t\nt\n        13         1              (5I4)         -1 IBOUND\n",
                                "Error reading file BAS.DAT", false,
                                "velmor: BAS.DAT line 3, columns 31-40 (NPER): '(5I4)' is not an "
                                "integer; " +
                                    std::string(layout)},
                    BasStopCase{"DecimalPointInAField", "t\nt\n       1.0        20        30\n",
                                "Error reading file BAS.DAT", false,
                                "velmor: BAS.DAT line 3, columns 1-10 (NLAY): '1.0' is not an "
                                "integer; " +
                                    std::string(layout)},
                    BasStopCase{"OnlyTheHeadings", "t\nt\n",
                                "velmor: end of file met while reading BAS.DAT", true,
                                "velmor: BAS.DAT ends before line 3, the dimension line (NLAY "
                                "NROW NCOL NPER ITMUNI)"},
                    BasStopCase{"Empty", "", "velmor: end of file met while reading BAS.DAT", true,
                                "velmor: BAS.DAT is empty"}),
    [](auto const& row) { return std::string(row.param.name); });

// The expected widths also set the size of the grid, so the number of values listed decides how
// many the reader looks for.
struct PlainBcfCase {
    std::string_view name;
    std::string bcf;
    std::vector<double> delr, delc;  // ncol and nrow are their sizes
};
class PlainBcf : public testing_grid::ModelDirectory,
                 public testing::WithParamInterface<PlainBcfCase> {};

TEST_P(PlainBcf, SkipsFiveRecordsAndOneBetweenTheWidths) {
    PlainBcfCase const& c = GetParam();
    // basFor takes layers, rows, columns, so the size of delc comes before that of delr.
    write("BAS.DAT", basFor(1, int(c.delc.size()), int(c.delr.size())));
    write("BCF.DAT", c.bcf);
    GridOutcome const out = readGrid();
    // Ends the test on a stopped run, since out.grid is dereferenced below.
    ASSERT_FALSE(out.stop.has_value()) << out.stop->line;
    EXPECT_EQ(valuesOf(out.grid->delr), c.delr);
    EXPECT_EQ(valuesOf(out.grid->delc), c.delc);
    EXPECT_EQ(out.console, gridReport(int(c.delr.size()), int(c.delc.size()), 1) + bcfNotice);
}

// Five lines that are skipped unread. Their words are no valid array control records, which is
// what leads to the reading by a fixed count of records.
std::string_view const fiveRecords = "first\nlayer types\nanisotropy\nvalue\ncolumn widths\n";
// Puts exactly one record between the two lists. Each list must bring its own line end, or 'row
// widths' would join the last width line and no longer be a record of its own.
std::string plain(std::string_view delr, std::string_view delc) {
    return std::string(fiveRecords) + std::string(delr) + "row widths\n" + std::string(delc);
}

// A list is read over as many lines as it needs, so ten, one or twelve values to a line give the
// same widths. After the last width the rest of that line is dropped, and the next record is the
// one skipped: '1 2 3 row control' gives three widths. Blank lines do not count among the skipped
// records. '3*250.0' stands for three widths of 250, and '1 2 / 3' for four columns gives 1, 2, 0,
// 0.
INSTANTIATE_TEST_SUITE_P(
    Bcf, PlainBcf,
    testing::Values(
        PlainBcfCase{"TenToALine",
                     plain("1 2 3 4 5 6 7 8 9 10\n11 12\n", "5 6 7\n"),
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                     {5, 6, 7}},
        PlainBcfCase{"OneToALine",
                     plain("1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n", "5\n6\n7\n"),
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                     {5, 6, 7}},
        PlainBcfCase{"AllOnOneLine",
                     plain("1 2 3 4 5 6 7 8 9 10 11 12\n", "5 6 7\n"),
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                     {5, 6, 7}},
        // the rest of the line after the last width belongs to no record
        PlainBcfCase{"TextAfterTheLastWidthDiscarded",
                     plain("1 2 3 row control\n", "5 6 7 8\n"),
                     {1, 2, 3},
                     {5, 6}},
        PlainBcfCase{"BlankLinesAmongSkippedRecords",
                     "\n\nfirst\n\nlayer types\nanisotropy\n  \nvalue\ncolumn widths\n\n1 2\n\n"
                     "row widths\n\n5\n",
                     {1, 2},
                     {5}},
        PlainBcfCase{"RepeatCounts", plain("3*250.0\n", "2*1.5e2\n"), {250, 250, 250}, {150, 150}},
        // a slash ends a read early: the widths not read stay zero
        PlainBcfCase{"SlashLeavesZeros", plain("1 2 / 3\n", "5 /\n"), {1, 2, 0, 0}, {5, 0}},
        PlainBcfCase{"DosLineEnds", "a\r\nb\r\nc\r\nd\r\ne\r\n1 2\r\nf\r\n3\r\n", {1, 2}, {3}}),
    [](auto const& row) { return std::string(row.param.name); });

class PlainBcfStop : public testing_grid::ModelDirectory {};

TEST_F(PlainBcfStop, ReadErrorFollowsTheBcfNotice) {
    write("BAS.DAT", basFor(1, 2, 3));
    write("BCF.DAT", plain("1 2 x\n", "5 6\n"));
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, "Error reading file BCF.DAT");
    EXPECT_EQ(out.stop->diagnostic,
              "velmor: BCF.DAT line 6, the 3 column widths DELR begun on line 6: 'x' is not a "
              "number (the file is read without control records: five records, DELR, one "
              "record, DELC)");
    EXPECT_FALSE(out.stop->onStandardError);
    EXPECT_EQ(out.console, gridReport(3, 2, 1) + bcfNotice);
}

TEST_F(PlainBcfStop, EndOfFileIsADiagnostic) {
    write("BAS.DAT", basFor(1, 2, 3));
    write("BCF.DAT", plain("1 2 3\n", "5\n"));
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, "velmor: end of file met while reading BCF.DAT");
    EXPECT_EQ(out.stop->diagnostic,
              "velmor: BCF.DAT ends in the 2 row widths DELC begun on line 8 (the file is read "
              "without control records: five records, DELR, one record, DELC)");
    // Running out of data goes to standard error, whereas the unreadable number in the test above
    // does not.
    EXPECT_TRUE(out.stop->onStandardError);
    EXPECT_EQ(out.console, gridReport(3, 2, 1) + bcfNotice);
}

}  // namespace
}  // namespace velmor
