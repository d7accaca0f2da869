// The wells the map marks: from the command line and from well files of the classic and the
// 2005 form.
#include "map/wells.hpp"

#include <gtest/gtest.h>

#include "e2e/velmor_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

// Three fields leave the rate empty rather than zero, so a well given without a rate stays
// distinct from one that pumps nothing. A fourth field fills it.
TEST(WellOption, TakesLayerRowColumnAndAnOptionalRate) {
    std::optional<Well> const plain = parseWell("1,13,17");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->row, 13);
    EXPECT_FALSE(plain->q);
    std::optional<Well> const rated = parseWell("3,11,10,-150000");
    ASSERT_TRUE(rated && rated->q);
    EXPECT_EQ(*rated->q, -150000.0);
    // Each string breaks the form in its own way: two fields, an empty fourth field after a
    // trailing comma, an empty row, a letter as layer, a fifth field, a fractional layer. A
    // trailing comma is therefore not read as "no rate given".
    for (char const* bad : {"1,13", "1,13,17,", "1,,17", "a,1,1", "1,2,3,4,5", "1.5,2,3"})
        EXPECT_FALSE(parseWell(bad)) << bad;
}

// An empty `rows` is expected both when the list in force holds no well and when the file cannot
// be read; `failure` is what tells the two apart, and it stays empty after a good read.
struct WellFileCase {
    std::string_view name, text;
    std::int32_t period;
    std::vector<std::int32_t> rows;  // of the wells found, in order
    std::string_view failure;
};
class WellFile : public TestDirectory, public testing::WithParamInterface<WellFileCase> {};

TEST_P(WellFile, GivesTheListInForceInThePeriod) {
    WellFileCase const& c = GetParam();
    writeFile(dir / "W.WEL", std::string(c.text));
    std::string failure;
    std::optional<std::vector<Well>> const wells = readListFile(dir / "W.WEL", c.period, failure);
    EXPECT_EQ(failure, c.failure);
    // Rows are gathered only if a list came back, so a failed read leaves this empty and is
    // compared with `{}` without touching an empty optional.
    std::vector<std::int32_t> rows;
    if (wells)
        for (Well const& w : *wells) rows.push_back(w.row);
    EXPECT_EQ(rows, c.rows);
}

// Period 1 lists 0 wells and period 2 lists one, at row 9 with rate -1500. The comment, the
// PARAMETER line with zero counts and the auxiliary column with its trailing 0 must all be passed
// over without disturbing that.
std::string_view const pumpingFromPeriod2 =
    "# wells\nPARAMETER 0 0\n2 40 AUXILIARY IFACE\n0 0\n1 0\n1 9 9 -1.5E+3 0\n";
// Period 1 has a block with nothing in it, period 2 a well at row 4, period 3 one at row 1. The
// lower-case `begin`, the comment inside a block and the trailing name `w1` must not upset the
// reading.
std::string_view const blocks =
    "BEGIN OPTIONS\n  BOUNDNAMES\nEND OPTIONS\nBEGIN PERIOD 1\n"
    "END PERIOD\nbegin period 2\n# pumping\n 2 4 6 -1e2 w1\n"
    "END PERIOD\nBEGIN PERIOD 3\n 1 1 1 5\nEND PERIOD\n";

INSTANTIATE_TEST_SUITE_P(
    Map, WellFile,
    testing::Values(
        WellFileCase{"Classic",
                     "         2        40\n         2\n         1         5         6"
                     "   -500.0\n         1         7         8     250.0\n",
                     1,
                     {5, 7},
                     ""},
        // the velocities of period 1 are drawn without the well that pumps from period 2 on
        WellFileCase{"NoWellBeforeThePumpingPeriod", pumpingFromPeriod2, 1, {}, ""},
        WellFileCase{"ThePumpingPeriod", pumpingFromPeriod2, 2, {9}, ""},
        WellFileCase{"ANegativeItmpKeepsTheListBefore", "1 40\n1\n1 4 4 -5\n-1\n", 2, {4}, ""},
        WellFileCase{"PeriodsBeyondTheFileKeepTheLastList", "1 40\n1\n1 4 4 -5\n", 3, {4}, ""},
        // fields touching in their ten columns
        WellFileCase{"FixedFields",
                     "         1        40\n         1\n         1        12"
                     "        13-1.000E+03\n",
                     1,
                     {12},
                     ""},
        WellFileCase{"WellLineUnreadable",
                     "1 40\n1\n1 2 x -5\n",
                     1,
                     {},
                     "line 3 is not a line Layer Row Column Value"},
        WellFileCase{"EndsTooSoon",
                     "1 40\n2\n1 2 3 -5\n",
                     1,
                     {},
                     "ends before the 2 lines of period 1 are listed"},
        WellFileCase{"Parameters",
                     "PARAMETER 1 2\n",
                     1,
                     {},
                     "defines its list by parameters, which the map does not read; give the "
                     "wells with --well"},
        WellFileCase{"BlocksEmptyFirstPeriod", blocks, 1, {}, ""},
        WellFileCase{"BlocksSecondPeriod", blocks, 2, {4}, ""},
        WellFileCase{"BlocksAPeriodWithoutItsBlockKeepsTheLast", blocks, 5, {1}, ""},
        WellFileCase{"BlocksOfAnotherGrid",
                     "BEGIN PERIOD 1\n 1 57 -1e2\nEND PERIOD\n",
                     1,
                     {},
                     "line 2 is not a line Layer Row Column Value"}),
    [](auto const& row) { return std::string(row.param.name); });

// A file of another package given where wells are asked for says what it is.
TEST(OtherPackage, IsToldByItsHeadingOrItsName) {
    fs::path const source = e2e::sharedFixture("mp7-ex1-mf2005-model");
    if (source.empty()) GTEST_SKIP() << "../shared is absent";
    EXPECT_EQ(otherPackage(source / "ex01_mf2005.riv", "WEL"),
              "river file (RIV; its heading names MXACTR)");
    // An empty answer means the file is of the package asked for. The last check below shows the
    // same from the other side: the river file is no surprise once RIV is asked for.
    EXPECT_EQ(otherPackage(source / "ex01_mf2005.wel", "WEL"), "");
    fs::path const mf6 = e2e::sharedFixture("mp7-ex1-mf6-model");
    EXPECT_EQ(otherPackage(mf6 / "ex01_mf6.riv", "WEL"), "river file (RIV, as its name ends)");
    EXPECT_EQ(otherPackage(mf6 / "ex01_mf6.riv", "RIV"), "");
}

// The tracker examples' well files: MODFLOW-2005, MODFLOW-2005 with an empty first period,
// MODFLOW-96, MODFLOW 6.
struct RealWell {
    std::string_view name, folder, file;
    std::int32_t period;
    std::optional<Well> well;  // none: no well pumps in that period
};
class RealWellFile : public testing::TestWithParam<RealWell> {};

// The read must succeed even where no well is expected: a period without pumping gives an empty
// list, not a missing one.
TEST_P(RealWellFile, GivesItsWell) {
    RealWell const& c = GetParam();
    fs::path const source = e2e::sharedFixture(std::string(c.folder));
    if (source.empty()) GTEST_SKIP() << "../shared is absent";
    std::string failure;
    std::optional<std::vector<Well>> const wells = readListFile(source / c.file, c.period, failure);
    ASSERT_TRUE(wells) << failure;
    ASSERT_EQ(wells->size(), c.well ? 1u : 0u);
    // Without this return, `front()` would be called on an empty list, which is undefined.
    if (!c.well) return;
    Well const& w = wells->front();
    EXPECT_EQ(std::tie(w.layer, w.row, w.column),
              std::tie(c.well->layer, c.well->row, c.well->column));
    // Both sides are optionals, so a missing rate fails here as well as a wrong one.
    EXPECT_EQ(w.q, c.well->q);
}

INSTANTIATE_TEST_SUITE_P(
    Map, RealWellFile,
    testing::Values(
        RealWell{"Mp7Example1", "mp7-ex1-mf2005", "example_1.wel", 1, Well{3, 11, 10, -150000}},
        // its well pumps from period 2 on, and period 3 keeps it (ITMP -1)
        RealWell{"Mp6ExampleBeforeThePumping", "mp6-example", "example.wel", 1, std::nullopt},
        RealWell{"Mp6Example", "mp6-example", "example.wel", 2, Well{5, 13, 13, -1.5e5}},
        RealWell{"Mp6ExampleKept", "mp6-example", "example.wel", 3, Well{5, 13, 13, -1.5e5}},
        RealWell{"DemoS", "mp5-demo-s", "demo-s.wel", 1, Well{4, 14, 14, -8.0e4}},
        RealWell{"Mp7Example1Mf6", "mp7-ex1-mf6", "ex01_mf6.wel", 1, Well{3, 11, 10, -150000}}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
