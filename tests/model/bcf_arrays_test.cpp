// BCF.DAT read by its array control records: the forms of the records, the failures that end
// the run, and which files are read the plain way instead.
#include "model/bcf_arrays.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "model/array_control.hpp"
#include "model/grid_test_model.hpp"

namespace velmor {
namespace {

using testing_grid::basFor;
using testing_grid::GridOutcome;
using testing_grid::repeated;
using testing_grid::valuesOf;
using Source = ArrayControl::Source;
namespace fs = std::filesystem;

// `cnstnt` is the value itself for a constant and the multiplier for an array whose values are
// read. The defaults let a case leave out what its record does not give: no format, no file name,
// unit 0.
struct ControlCase {
    std::string_view name;
    std::string_view record;
    Source source;
    double cnstnt;
    std::string_view format = "";
    std::string_view fileName = "";
    std::int32_t unit = 0;
};
class ControlRecord : public testing::TestWithParam<ControlCase> {};

// The constant must be marked as read in every case here; records whose constant is unreadable
// have their own test below.
TEST_P(ControlRecord, IsRecognisedInEitherForm) {
    ControlCase const& c = GetParam();
    std::optional<ArrayControl> const control = parseArrayControl(c.record);
    ASSERT_TRUE(control.has_value()) << c.record;
    EXPECT_EQ(control->source, c.source);
    EXPECT_EQ(control->cnstnt, c.cnstnt);
    EXPECT_TRUE(control->cnstntRead);
    EXPECT_EQ(control->format, c.format);
    EXPECT_EQ(control->fileName, c.fileName);
    EXPECT_EQ(control->unit, c.unit);
}

// In the fixed form the first ten columns decide the source: 0 is a constant, 11 means the values
// follow, -45 a binary array on that unit. In `01.0000e-02(10e12.4)` column 10 ends the 0 and
// columns 11 to 20 hold 0.01, so the format is not taken into the number. A zero multiplier is
// reported as 0 here; it gets its meaning when the values are scaled. `(BINARY)` makes an INTERNAL
// record binary whatever its keyword.
INSTANTIATE_TEST_SUITE_P(
    Bcf, ControlRecord,
    testing::Values(
        ControlCase{"FixedConstant", "         0     500.", Source::constant, 500},
        ControlCase{"FixedConstantWithoutPoint", "         0       100        label",
                    Source::constant, 100},
        ControlCase{"FixedLabelAfterTheRecord",
                    "         0 1.000E+01                                 */DELR         ",
                    Source::constant, 10},
        // LOCAT glued to CNSTNT, CNSTNT glued to the format: the columns tell them apart
        ControlCase{"FixedGluedFields",
                    "         01.0000e-02(10e12.4)                   -1     LEAKANCE",
                    Source::constant, 0.01},
        ControlCase{"FixedValuesFollow", "        11       1.0    (16F5.0)", Source::here, 1,
                    "(16F5.0)"},
        ControlCase{"FixedMultiplierZero",
                    "        11        0.(10F8.2)                    12           */DELR",
                    Source::here, 0, "(10F8.2)"},
        ControlCase{"FixedBlankFormat", "        11        1.", Source::here, 1},
        ControlCase{"FixedBinary", "       -45        1.", Source::binary, 1, "", "", -45},
        ControlCase{"Constant", "CONSTANT 5.0", Source::constant, 5},
        ControlCase{"ConstantLowerCaseWithLabel", "constant  2.5e1   DELR", Source::constant, 25},
        ControlCase{"Internal", "INTERNAL 1.0 (FREE) -1 DELR", Source::here, 1, "(FREE)"},
        ControlCase{"InternalMixedCaseCommas", "Internal,2,(10F8.2),0", Source::here, 2,
                    "(10F8.2)"},
        ControlCase{"InternalBinary", "INTERNAL 1.0 (BINARY) 0", Source::binary, 1, "(BINARY)"},
        ControlCase{"OpenClose", "OPEN/CLOSE delr.txt 1.0 (10F8.2) 0", Source::file, 1, "(10F8.2)",
                    "delr.txt"},
        ControlCase{"OpenCloseQuotedName", "open/close 'my widths.txt' 3 (free)", Source::file, 3,
                    "(free)", "my widths.txt"},
        ControlCase{"External", "EXTERNAL 21 1.0 (FREE) 0", Source::unit, 1, "(FREE)", "", 21}),
    [](auto const& row) { return std::string(row.param.name); });

// No value means "not a control record", which is how a file with text lines or bare values in
// these places is told apart. `1.0 (FREE)` has a constant and a format but neither a keyword nor a
// whole number in front, so it does not count.
TEST(ControlRecordNot, BlankLinesTextAndValueLines) {
    for (std::string_view record : {"", "   ", "\t\r", "DELR widths", "anisotropy", "HY-1",
                                    "  1.3636e+01  1.3636e+01", "1.0 (FREE)"})
        EXPECT_FALSE(parseArrayControl(record).has_value()) << '"' << record << '"';
}

// The keyword is enough to recognise the record, and the bad constant is flagged instead of the
// line being taken for text. That lets the run end with a message about the constant, as the case
// ConstantWithoutValue expects. In `INTERNAL (FREE)` the format stands where the constant belongs.
TEST(ControlRecordNot, AConstantThatCannotBeRead) {
    for (std::string_view record : {"CONSTANT", "CONSTANT x", "INTERNAL (FREE)"}) {
        std::optional<ArrayControl> const control = parseArrayControl(record);
        ASSERT_TRUE(control.has_value()) << record;
        EXPECT_FALSE(control->cnstntRead) << record;
    }
}

// The records ahead of TRPY for one layer.
std::string const head = "         1         0\n 0\n";

// The expected widths also set the size of the grid: `delr` has one entry per column and `delc`
// one per row. A case with a wrong number of widths therefore changes how many values the reader
// asks for, not just what is compared.
struct ArraysCase {
    std::string_view name;
    std::string bcf;
    std::vector<double> delr, delc;
    std::int32_t nlay = 1;
    std::string_view otherName = "", otherText = "";  // a file that OPEN/CLOSE names
};
class ControlRecordFile : public testing_grid::ModelDirectory,
                          public testing::WithParamInterface<ArraysCase> {};

TEST_P(ControlRecordFile, GivesTheWidthsTheModelUses) {
    ArraysCase const& c = GetParam();
    // The order is layers, rows, columns, so `delc` comes before `delr`. Swapping them would make
    // the reader look for the wrong number of widths in each array.
    write("BAS.DAT", basFor(c.nlay, int(c.delc.size()), int(c.delr.size())));
    write("BCF.DAT", c.bcf);
    if (!c.otherName.empty()) write(std::string(c.otherName), std::string(c.otherText));
    GridOutcome const out = readGrid();
    // The grid is dereferenced below, so a stopped run has to end the test here.
    ASSERT_FALSE(out.stop.has_value()) << out.stop->line;
    EXPECT_EQ(valuesOf(out.grid->delr), c.delr);
    EXPECT_EQ(valuesOf(out.grid->delc), c.delc);
}

// The values are multiplied by the record's constant: 2.5 with 1, 2, 3 gives 2.5, 5, 7.5, while a
// multiplier of 0 leaves them as they are. With `(4F5.0)` five widths take two lines, four and
// then one. Free form goes on to further lines until it has enough, so `10, 20` and `30 rest` give
// three values and the rest of the line is dropped; `2*5` stands for 5, 5. TRPY values that follow
// their record must be consumed, one per layer, or DELR would be looked for in the wrong place.
INSTANTIATE_TEST_SUITE_P(
    Bcf, ControlRecordFile,
    testing::Values(
        ArraysCase{"AllConstants",
                   head + "         0        1.  TRPY\n         0     500.  DELR\n"
                          "         0     250.  DELC\n         0       10.   HY-1\n",
                   repeated(3, 500), repeated(2, 250)},
        ArraysCase{"FormatOverTwoRecords",
                   head + "         0       1.0\n        11       1.0    (4F5.0)\n"
                          " 400. 300. 200. 100.\n  40.\n         0      50.\n",
                   {400, 300, 200, 100, 40},
                   {50}},
        ArraysCase{"MultiplierZeroMeansNone",
                   head + "         0        1.\n        11        0.(3F5.0)\n   1.   2.   3.\n"
                          "         0        1.\n",
                   {1, 2, 3},
                   {1}},
        ArraysCase{"MultiplierOther",
                   head + "         0        1.\n        11       2.5(3F5.0)\n   1.   2.   3.\n"
                          "        11      0.01(2F5.0)\n  10.  20.\n",
                   {2.5, 5, 7.5},
                   {0.1, 0.2}},
        ArraysCase{"GluedValues",
                   head + "         0        1.\n        11        1.(8E10.4)\n"
                          "1.0000e-022.0000e-023.0000e-02\n         01.0000e+00(10e12.4)\n",
                   {0.01, 0.02, 0.03},
                   {1}},
        ArraysCase{"BlankFormatIsFreeForm",
                   head + "         0        1.\n        11        1.\n 10, 20\n 30 rest\n"
                          "        11        1.    (free)\n 2*5\n",
                   {10, 20, 30},
                   {5, 5}},
        ArraysCase{"FreeFormatKeywords",
                   head + "constant 1.0\nINTERNAL 2.0 (FREE) -1 DELR\n1 2 3\nCONSTANT 7\n",
                   {2, 4, 6},
                   {7, 7}},
        ArraysCase{"InternalWithFormat",
                   head + "CONSTANT 1\nInternal 1.0 (3F4.0) 0\n 10. 20. 30.\nconstant 7\n",
                   {10, 20, 30},
                   {7}},
        ArraysCase{"OpenCloseFile",
                   head + "CONSTANT 1\nOPEN/CLOSE data/delr.txt 10. (free) 0\nCONSTANT 7\n",
                   {10, 20, 30},
                   {7},
                   1,
                   "data/delr.txt",
                   "1 2\n3\n"},
        ArraysCase{"OpenCloseWithFormatAndDosName",
                   head + "CONSTANT 1\nOPEN/CLOSE data\\delr.txt 1 (3F3.0)\nCONSTANT 7\n",
                   {1, 2, 3},
                   {7},
                   1,
                   "data/delr.txt",
                   "  1  2  3\n"},
        // TRPY is not needed: where its values stand elsewhere they are not looked for
        ArraysCase{"TrpyElsewhereIsLeft",
                   head + "EXTERNAL 33 1. (FREE) 0\n         0     500.\n         0     250.\n",
                   {500},
                   {250}},
        ArraysCase{"TrpyBinaryIsLeft",
                   head + "       -12        1.\n         0     500.\n"
                          "         0     250.\n",
                   {500},
                   {250}},
        ArraysCase{"TrpyValuesPassedOver",
                   "         1         0\n 0 0 0\n        11        1.(3F4.0)\n  1.  1.  1.\n"
                   "         0     500.\n         0     250.\n",
                   {500, 500},
                   {250},
                   3},
        // 41 layers take two lines of layer types
        ArraysCase{"LayerTypesOnTwoLines",
                   "         1         0\n" + std::string(40, ' ') + std::string(40, '0') +
                       "\n 0\n"
                       "         0        1.\n         0       20.\n         0       30.\n",
                   {20},
                   {30},
                   41},
        ArraysCase{
            "DosLineEnds",
            "         1         0\r\n 0\r\n         0        1.\r\n        11        1.(2F5.0)\r\n"
            "   1.   2.\r\n         0       3.\r\n",
            {1, 2},
            {3}},
        // a slash in free-form values ends the read: the widths not read stay zero
        ArraysCase{"SlashInFreeValues",
                   head + "         0        1.\n        11        1.\n 1 2 / comment\n"
                          "         0        5.\n",
                   {1, 2, 0},
                   {5}}),
    [](auto const& row) { return std::string(row.param.name); });

// `line` is the whole diagnostic, compared exactly, so rewording a message or shifting the line it
// counts breaks the case.
struct FailureCase {
    std::string_view name;
    std::string bcf;
    std::string_view line;
};
class UnhonourableRecord : public testing_grid::ModelDirectory,
                           public testing::WithParamInterface<FailureCase> {};

TEST_P(UnhonourableRecord, EndsTheRunNamingTheArrayAndTheReason) {
    FailureCase const& c = GetParam();
    // One layer, two rows and three columns: DELR needs three values, DELC two and TRPY one, which
    // are the counts the messages about missing values name.
    write("BAS.DAT", basFor(1, 2, 3));
    write("BCF.DAT", c.bcf);
    // This name exists inside the model directory, so a reader that dropped the extra `..` from
    // `sub/../../outside.txt` would find a file and three good values instead of refusing the
    // name.
    write("outside.txt", "1 2 3\n");
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    // The stop line is the same for each failure; the cause is carried by the diagnostic alone.
    EXPECT_EQ(out.stop->line, "Error reading file BCF.DAT");
    EXPECT_EQ(out.stop->diagnostic, c.line);
    EXPECT_FALSE(out.stop->onStandardError);
    // The notice that the file is being read must already be on the console when the run stops.
    EXPECT_NE(out.console.find("  Read file BCF.DAT\n"), std::string::npos);
}

std::string const trpy = head + "         0        1.\n";
// Follows a DELR record that fails, so that the file does not end there and the failure expected
// is the one about DELR.
std::string const delc = "         0      250.\n";

INSTANTIATE_TEST_SUITE_P(
    Bcf, UnhonourableRecord,
    testing::Values(
        FailureCase{"BinaryLocat", trpy + "       -11        1.\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: binary arrays cannot be read; give "
                    "the values as text"},
        FailureCase{"BinaryFormat", trpy + "INTERNAL 1.0 (BINARY)\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: binary arrays cannot be read; give "
                    "the values as text"},
        FailureCase{"ExternalUnit", trpy + "         0      500.\nEXTERNAL 21 1.0 (FREE) 0\n",
                    "velmor: BCF.DAT line 5, array DELC: EXTERNAL unit 21 is named only in "
                    "the model's name file; give the array as INTERNAL or OPEN/CLOSE"},
        FailureCase{"OpenCloseMissing", trpy + "OPEN/CLOSE delr.txt 1.0 (FREE) 0\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: cannot open OPEN/CLOSE file "
                    "'delr.txt'"},
        FailureCase{"OpenCloseAbsolute", trpy + "OPEN/CLOSE /etc/passwd 1.0 (FREE) 0\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: OPEN/CLOSE file '/etc/passwd' is "
                    "not inside the model directory"},
        FailureCase{"OpenCloseDosDrive",
                    trpy + "OPEN/CLOSE C:\\model\\delr.txt 1.0 (FREE) 0\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: OPEN/CLOSE file "
                    "'C:\\model\\delr.txt' is not inside the model directory"},
        FailureCase{"OpenCloseClimbsOut",
                    trpy + "OPEN/CLOSE sub/../../outside.txt 1.0 (FREE) 0\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: OPEN/CLOSE file "
                    "'sub/../../outside.txt' is not inside the model directory"},
        FailureCase{"OpenCloseValueUnreadable", trpy + "OPEN/CLOSE BAS.DAT 1.0 (10I10) 0\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: OPEN/CLOSE file 'BAS.DAT' line 1: a value "
                    "cannot be read with format '(10I10)'"},
        FailureCase{
            "TooFewValuesFormatted", trpy + "        11        1.(3F5.0)\n",
            "velmor: BCF.DAT line 5, array DELR: the file ends before all 3 values are read"},
        FailureCase{
            "TooFewValuesFree", trpy + "        11        1.(FREE)\n 1 2\n",
            "velmor: BCF.DAT line 5, array DELR: the file ends before all 3 values are read"},
        FailureCase{"ValueThatCannotBeRead",
                    trpy + "        11        1.(3F5.0)\n   1.   x.\n" + delc,
                    "velmor: BCF.DAT line 5, array DELR: a value cannot be read with format "
                    "'(3F5.0)'"},
        FailureCase{"FreeValueThatCannotBeRead", trpy + "INTERNAL 1 (FREE)\n 1 2 x\n" + delc,
                    "velmor: BCF.DAT line 5, array DELR: 'x' is not a number"},
        FailureCase{"FormatNotHonoured", trpy + "        11        1.(10A8)\n" + delc,
                    "velmor: BCF.DAT line 5, array DELR: format '(10A8)' cannot be read"},
        FailureCase{"ConstantWithoutValue", trpy + "CONSTANT\n" + delc,
                    "velmor: BCF.DAT line 4, array DELR: its constant cannot be read"},
        FailureCase{
            "TrpyValuesTooFew", head + "        11        1.(FREE)\n",
            "velmor: BCF.DAT line 4, array TRPY: the file ends before all 1 values are read"}),
    [](auto const& row) { return std::string(row.param.name); });

// The first record tells the classic file from the later one, which holds no widths and
// whose arrays would be taken for them: six numbers are the later file, two or seven the
// classic one, in fixed fields or free form, whatever the form of HDRY.
struct FirstRecordCase {
    // `later` says that the record must stop the run; otherwise the same lines after it must give
    // the classic widths.
    std::string_view name;
    std::string_view record;
    bool later;
};
class FirstRecord : public testing_grid::ModelDirectory,
                    public testing::WithParamInterface<FirstRecordCase> {};

TEST_P(FirstRecord, TellsTheLaterFileFromTheClassicOne) {
    FirstRecordCase const& c = GetParam();
    write("BAS.DAT", basFor(1, 2, 3));
    // what follows reads as a classic file, so only the first record can stop the run
    write("BCF.DAT", std::string(c.record) +
                         "\n 0\n         0        1.\n         0       10.\n"
                         "         0        5.\n");
    GridOutcome const out = readGrid();
    if (!c.later) {
        ASSERT_FALSE(out.stop.has_value()) << out.stop->diagnostic;
        // The constant 10 in the DELR place spread over three columns. This shows that the arrays
        // were found where the classic layout has them, not merely that the run went on.
        EXPECT_EQ(valuesOf(out.grid->delr), (std::vector<double>{10, 10, 10}));
        return;
    }
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, "Error reading file BCF.DAT");
    EXPECT_EQ(out.stop->diagnostic, testing_grid::laterBcfReason);
    // Compared as a whole, so the console must hold the grid report and the notice about the file
    // and nothing after them.
    EXPECT_EQ(out.console, testing_support::gridReport(3, 2, 1) + testing_support::bcfNotice());
}

// Fields are counted, not judged by their values. `        50-1.000E+30` is one word between
// blanks but two fields of ten columns, which brings that record to seven. Counted by blanks it
// would have six and be refused as the later file. Words after the numbers do not count in either
// form, and commas separate free fields as blanks do.
INSTANTIATE_TEST_SUITE_P(
    Bcf, FirstRecord,
    testing::Values(
        FirstRecordCase{"ClassicTwoFixed", "         0        50", false},
        FirstRecordCase{"ClassicTwoFree", "0 50", false},
        FirstRecordCase{"ClassicTwoWithText", "         1         0     ISS IBCFCB", false},
        FirstRecordCase{"ClassicSevenFixed",
                        "         0        50    -999.0         0       1.0         1         0",
                        false},
        FirstRecordCase{"ClassicSevenFree", "0 50 -1e30 0 1.0 1 0", false},
        // HDRY filling its field glues it to IBCFCB: the fields still count seven
        FirstRecordCase{"ClassicSevenGlued",
                        "         0        50-1.000E+30         0       1.0         1         0",
                        false},
        FirstRecordCase{"LaterIntegerHdryFixed",
                        "        50      -999         0       1.0         1         0", true},
        FirstRecordCase{"LaterIntegerHdryFree", "50 -999 0 1.0 1 0", true},
        FirstRecordCase{"LaterExponentFixed",
                        "         0  -1.0e+30         0  0.100000         1         0", true},
        FirstRecordCase{"LaterExponentFree", "0,-1E30,0,0.1,1,0", true},
        FirstRecordCase{"LaterWithText",
                        "        50 -1.0e+30         0       1.0         1         0  "
                        "IBCFCB HDRY",
                        true}),
    [](auto const& row) { return std::string(row.param.name); });

// Where an OPEN/CLOSE name leads once links and ".." are followed as the system follows them:
// a regular file inside the model folder is read; anything else ends the run.
struct CompanionCase {
    // The name is both the text written into BCF.DAT and the text expected back in the message, so
    // it must be reported as given, not as resolved.
    std::string_view name;
    std::string_view openName;
    // A relative target is resolved from the folder that holds the link, here the model directory,
    // so `..` leads to its parent.
    std::vector<std::pair<std::string_view, std::string_view>> links;  // name -> target
    std::string_view line;  // empty when DELR reads 1 2 3 from w.txt
};
class OpenCloseName : public testing_grid::ModelDirectory,
                      public testing::WithParamInterface<CompanionCase> {};

TEST_P(OpenCloseName, IsFollowedAndReadOnlyWhenItLeadsToARegularFileInside) {
    CompanionCase const& c = GetParam();
    write("BAS.DAT", basFor(1, 2, 3));
    write("BCF.DAT", trpy + "OPEN/CLOSE " + std::string(c.openName) + " 1.0 (FREE) 0\n" + delc);
    write("w.txt", "1 2 3\n");
    // This also creates the folder `sub`, which the names with `sub/..` pass through and the case
    // Folder opens. Its values differ from those of w.txt, so reading the wrong file would show.
    write("sub/other.txt", "4 5 6\n");
    // A plain open for reading on a pipe with no writer blocks, so the kind of file has to be
    // found out before it is opened; otherwise the pipe cases would hang instead of failing.
    ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
    for (auto const& [link, target] : c.links) fs::create_symlink(target, dir / link);
    GridOutcome const out = readGrid();
    if (c.line.empty()) {
        ASSERT_FALSE(out.stop.has_value()) << out.stop->line;
        EXPECT_EQ(valuesOf(out.grid->delr), (std::vector<double>{1, 2, 3}));
        return;
    }
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, "Error reading file BCF.DAT");
    EXPECT_EQ(out.stop->diagnostic, "velmor: BCF.DAT line 4, array DELR: OPEN/CLOSE file '" +
                                        std::string(c.openName) + "' " + std::string(c.line));
}

constexpr std::string_view outside = "is not inside the model directory";
constexpr std::string_view notRegular = "is not a regular file";

// For `up/../w.txt` with `up` linked to `..`, plain text handling would cancel `up/..` and leave
// w.txt inside. Followed properly, `up` is the parent directory and `..` goes one higher, so the
// name is outside. A missing folder before `..` does no harm: `none/../w.txt` is read as w.txt.
// The place is judged before the kind of file, since /dev/zero is refused as outside although it
// is not a regular file either.
INSTANTIATE_TEST_SUITE_P(
    Bcf, OpenCloseName,
    testing::Values(CompanionCase{"DotDotThatStaysInside", "sub/../w.txt", {}, ""},
                    CompanionCase{"DotDotAfterAMissingFolder", "none/../w.txt", {}, ""},
                    CompanionCase{"LinkInside", "lnk", {{"lnk", "sub/../w.txt"}}, ""},
                    CompanionCase{"LinkOut", "lnk", {{"lnk", "/etc/passwd"}}, outside},
                    CompanionCase{"LinkToADevice", "zero", {{"zero", "/dev/zero"}}, outside},
                    CompanionCase{"FolderLinkOut", "up/w.txt", {{"up", ".."}}, outside},
                    // ".." after a link is taken from where the link leads, not textually
                    CompanionCase{"DotDotAfterAFolderLink", "up/../w.txt", {{"up", ".."}}, outside},
                    CompanionCase{"Fifo", "pipe", {}, notRegular},
                    CompanionCase{"LinkToAFifo", "lnk", {{"lnk", "pipe"}}, notRegular},
                    CompanionCase{"Folder", "sub", {}, notRegular}),
    [](auto const& row) { return std::string(row.param.name); });

// Which reading a file gets, and that the two agree on the layout both can read.
struct ChoiceCase {
    // `recognised` is the expected return value: true when the arrays were read by their control
    // records, false when the file is left to the plain reading.
    std::string_view name;
    std::string bcf;
    bool recognised;
};
class ReadingChoice : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ReadingChoice, IsMadeOnTheRecordsInThePlacesOfControlRecords) {
    ChoiceCase const& c = GetParam();
    // Sized for three columns and two rows before the call, to match the number of widths in the
    // case texts. The contents are not compared here; BothReadings does that.
    std::vector<double> columnWidths(3), rowWidths(2);
    EXPECT_EQ(readBcfArrays(c.bcf, ".", 1, columnWidths, rowWidths), c.recognised);
}

// Each array is one control record followed by one line of values. That is the layout both
// readings can take, since a plain reading that treats the record as a text line finds the values
// on the line after it.
std::string const oldLayout = head +
                              "        11        1.(FREE)\n 1.0\n        11        1.(10F8.2)\n"
                              "  100.00  200.00  300.00\n        11        1.(10F8.2)\n"
                              "   50.00   60.00\n";

// One array without a control record is enough to give up the whole file, even when TRPY and DELR
// had theirs. A blank line counts as a record, so one put in front shifts the others out of place.
// A file that ends where the DELC record should stand is left to the plain reading too, whereas
// one that ends among the values of a recognised record stops the run.
INSTANTIATE_TEST_SUITE_P(
    Bcf, ReadingChoice,
    testing::Values(
        ChoiceCase{"EveryArrayWithOneValueLine", oldLayout, true},
        ChoiceCase{"TextInPlaceOfTrpy", head + "anisotropy\n1\ncolumns\n1 2 3\nrows\n4 5\n", false},
        ChoiceCase{"TextInPlaceOfDelc",
                   head + "         0        1.\n         0      500.\nrows\n4 5\n", false},
        ChoiceCase{"BlankFirstRecord", "\n" + oldLayout, false},
        ChoiceCase{"BlankControlRecord",
                   head + "         0        1.\n\n         0      500.\n"
                          "         0      250.\n",
                   false},
        ChoiceCase{"FileEndsBeforeDelc", head + "         0        1.\n         0      500.\n",
                   false}),
    [](auto const& row) { return std::string(row.param.name); });

class BothReadings : public testing_grid::ModelDirectory {};

// The text is cut at the first `        11`, the TRPY record, which leaves just `head`; the text
// lines then take the places of the three control records with the values unchanged.
TEST_F(BothReadings, GiveTheSameWidthsForEveryArrayWithOneValueLine) {
    write("BAS.DAT", basFor(1, 2, 3));
    write("BCF.DAT", oldLayout);
    GridOutcome const byRecords = readGrid();
    ASSERT_FALSE(byRecords.stop.has_value()) << byRecords.stop->line;
    // The same values after text records, which only the plain reading takes.
    std::string const plainLayout = oldLayout.substr(0, oldLayout.find("        11")) +
                                    "anisotropy\n 1.0\ncolumns\n  100.00  200.00  300.00\nrows\n"
                                    "   50.00   60.00\n";
    // The second file replaces the first under the same name. The first outcome is kept in its own
    // variable for the comparison below.
    write("BCF.DAT", plainLayout);
    GridOutcome const plain = readGrid();
    ASSERT_FALSE(plain.stop.has_value()) << plain.stop->line;
    // The first reading is checked against fixed numbers before the second is checked against the
    // first, so two readings that agree on wrong widths cannot pass.
    EXPECT_EQ(valuesOf(byRecords.grid->delr), (std::vector<double>{100, 200, 300}));
    EXPECT_EQ(valuesOf(byRecords.grid->delc), (std::vector<double>{50, 60}));
    EXPECT_EQ(valuesOf(plain.grid->delr), valuesOf(byRecords.grid->delr));
    EXPECT_EQ(valuesOf(plain.grid->delc), valuesOf(byRecords.grid->delc));
}

}  // namespace
}  // namespace velmor
