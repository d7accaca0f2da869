// The wells the map marks: from the command line and from well files of the classic and the
// 2005 form.
#include "map/wells.hpp"

#include <gtest/gtest.h>

#include "e2e/velmor_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

TEST(WellOption, TakesLayerRowColumnAndAnOptionalRate) {
    std::optional<Well> const plain = parseWell("1,13,17");
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->row, 13);
    EXPECT_FALSE(plain->q);
    std::optional<Well> const rated = parseWell("3,11,10,-150000");
    ASSERT_TRUE(rated && rated->q);
    EXPECT_EQ(*rated->q, -150000.0);
    for (char const* bad : {"1,13", "1,13,17,", "1,,17", "a,1,1", "1,2,3,4,5", "1.5,2,3"})
        EXPECT_FALSE(parseWell(bad)) << bad;
}

struct WellFileCase {
    std::string_view name, text;
    std::vector<std::int32_t> rows;  // of the wells found, in order
    std::string_view failure;
};
class WellFile : public TestDirectory, public testing::WithParamInterface<WellFileCase> {};

TEST_P(WellFile, GivesTheWellsOfTheFirstPeriodWithAny) {
    WellFileCase const& c = GetParam();
    writeFile(dir / "W.WEL", std::string(c.text));
    std::string failure;
    std::optional<std::vector<Well>> const wells = readWellFile(dir / "W.WEL", failure);
    EXPECT_EQ(failure, c.failure);
    std::vector<std::int32_t> rows;
    if (wells)
        for (Well const& w : *wells) rows.push_back(w.row);
    EXPECT_EQ(rows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Map, WellFile,
    testing::Values(
        WellFileCase{"Classic",
                     "         2        40\n         2\n         1         5         6"
                     "   -500.0\n         1         7         8     250.0\n",
                     {5, 7},
                     ""},
        WellFileCase{"CommentsParameterLineAndEmptyFirstPeriod",
                     "# wells\nPARAMETER 0 0\n2 40 AUXILIARY IFACE\n0 0\n1 0\n1 9 9 -1.5E+3 0\n",
                     {9},
                     ""},
        // fields touching in their ten columns
        WellFileCase{"FixedFields",
                     "         1        40\n         1\n         1        12"
                     "        13-1.000E+03\n",
                     {12},
                     ""},
        WellFileCase{"NoPeriodWithWells", "1 40\n0\n-1\n", {}, ""},
        WellFileCase{"WellLineUnreadable",
                     "1 40\n1\n1 2 x -5\n",
                     {},
                     "line 3 is not a line Layer Row Column Q"},
        WellFileCase{
            "EndsTooSoon", "1 40\n2\n1 2 3 -5\n", {}, "ends before its 2 wells are listed"},
        WellFileCase{"Parameters",
                     "PARAMETER 1 2\n",
                     {},
                     "defines its wells by parameters, which the map does not read; give them "
                     "with --well"},
        WellFileCase{"Blocks",
                     "BEGIN OPTIONS\n  BOUNDNAMES\nEND OPTIONS\nBEGIN PERIOD 1\n"
                     "END PERIOD\nbegin period 2\n# pumping\n 2 4 6 -1e2 w1\n"
                     "END PERIOD\nBEGIN PERIOD 3\n 1 1 1 5\nEND PERIOD\n",
                     {4},
                     ""},
        WellFileCase{"BlocksOfAnotherGrid",
                     "BEGIN PERIOD 1\n 1 57 -1e2\nEND PERIOD\n",
                     {},
                     "line 2 is not a line Layer Row Column Q"}),
    [](auto const& row) { return std::string(row.param.name); });

// The tracker examples' well files: MODFLOW-2005 (period 1), MODFLOW-2005 with an empty first
// period, MODFLOW-96, MODFLOW 6.
struct RealWell {
    std::string_view name, folder, file;
    Well well;
};
class RealWellFile : public testing::TestWithParam<RealWell> {};

TEST_P(RealWellFile, GivesItsWell) {
    RealWell const& c = GetParam();
    fs::path const source = e2e::sharedFixture(std::string(c.folder));
    if (source.empty()) GTEST_SKIP() << "../shared is absent";
    std::string failure;
    std::optional<std::vector<Well>> const wells = readWellFile(source / c.file, failure);
    ASSERT_TRUE(wells) << failure;
    ASSERT_EQ(wells->size(), 1u);
    Well const& w = wells->front();
    EXPECT_EQ(std::tie(w.layer, w.row, w.column),
              std::tie(c.well.layer, c.well.row, c.well.column));
    EXPECT_EQ(w.q, c.well.q);
}

INSTANTIATE_TEST_SUITE_P(
    Map, RealWellFile,
    testing::Values(
        RealWell{"Mp7Example1", "mp7-ex1-mf2005", "example_1.wel", {3, 11, 10, -150000}},
        RealWell{"Mp6Example", "mp6-example", "example.wel", {5, 13, 13, -1.5e5}},
        RealWell{"DemoS", "mp5-demo-s", "demo-s.wel", {4, 14, 14, -8.0e4}},
        RealWell{"Mp7Example1Mf6", "mp7-ex1-mf6", "ex01_mf6.wel", {3, 11, 10, -150000}}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
