// Public model files of the flow model, unmodified: each pair of basic and block-centred-flow
// files gives the grid and the widths that the model itself reads from them.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "model/grid_test_model.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_grid::GridOutcome;
using testing_grid::repeated;
using testing_grid::valuesOf;

// Joins the parts in the order given, so a row of widths can be written as runs and single values;
// an empty part adds nothing.
std::vector<double> concat(std::initializer_list<std::vector<double>> parts) {
    std::vector<double> all;
    for (std::vector<double> const& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The telescoping widths of the demonstration model: 400 m cells down to 40 m in the middle.
std::vector<double> const demoWidths = concat(
    {repeated(8, 400), {300, 200, 150, 100, 60, 40, 60, 100, 150, 200, 300}, repeated(8, 400)});

// One fixture pair and the grid expected from it. The delc summary fields count for nothing unless
// delc is empty, so a case that lists all its row widths leaves them at 0.
struct RealCase {
    std::string_view folder, bas, bcf;
    std::int32_t ncol, nrow, nlay;
    std::vector<double> delr, delc;  // empty delc: checked by the summary below
    double delcFirst = 0, delcLast = 0, delcMin = 0, delcSum = 0;
};
// ModelDirectory already brings the gtest fixture base, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second testing::Test.
class RealModel : public testing_grid::ModelDirectory,
                  public testing::WithParamInterface<RealCase> {};

TEST_P(RealModel, GivesTheModelsGridAndWidths) {
    RealCase const& c = GetParam();
    fs::path const from = fs::path(VELMOR_SHARED_DIR) / "fixtures" / "real" / c.folder;
    // Skips the case when its block-centred-flow file is absent, so a checkout without the shared
    // fixtures does not fail. The basic file is not tested for here.
    if (!fs::exists(from / c.bcf)) GTEST_SKIP() << "no " << from.string();
    // The two files have different names in each folder, but the reader looks for BAS.DAT and
    // BCF.DAT, so they are copied under those names before readGrid runs.
    copy(from / c.bas, "BAS.DAT");
    copy(from / c.bcf, "BCF.DAT");
    GridOutcome const out = readGrid();
    // Must be an ASSERT: the lines below dereference out.grid, and a stopped run has to end the
    // test here with its message.
    ASSERT_FALSE(out.stop.has_value()) << out.stop->line;
    EXPECT_EQ(out.grid->ncol, c.ncol);
    EXPECT_EQ(out.grid->nrow, c.nrow);
    EXPECT_EQ(out.grid->nlay, c.nlay);
    // Compared exactly, without a tolerance: a width such as 13.636 or 0.16 has to come out as the
    // same double as the literal in the table.
    EXPECT_EQ(valuesOf(out.grid->delr), c.delr);
    std::vector<double> const delc = valuesOf(out.grid->delc);
    // With the full list at hand the comparison is complete, so the test returns before the
    // summary fields, which such a case leaves at 0.
    if (!c.delc.empty()) {
        EXPECT_EQ(delc, c.delc);
        return;
    }
    // Stops on a wrong size before front, back and the dereferenced min_element, which are
    // undefined on an empty vector.
    ASSERT_EQ(delc.size(), std::size_t(c.nrow));
    EXPECT_EQ(delc.front(), c.delcFirst);
    EXPECT_EQ(delc.back(), c.delcLast);
    EXPECT_EQ(*std::min_element(delc.begin(), delc.end()), c.delcMin);
    // The start value 0.0 makes accumulate add in double; an integer 0 would cut off the fraction
    // at each step.
    EXPECT_EQ(std::accumulate(delc.begin(), delc.end(), 0.0), c.delcSum);
}

// The width lists must have as many entries as ncol and nrow say. The demonstration widths give 8
// + 11 + 8 = 27 for both directions, p10's columns 6 + 28 + 6 = 40, and henry's 20 + 1 = 21. p10
// has an empty delc, so its 61 rows are checked by first, last, smallest and sum.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealModel,
    testing::Values(
        // values under a format, the format reused over two records
        RealCase{"modpath-demo-s", "demo-s.bas", "demo-s.bcf", 27, 27, 5, demoWidths, demoWidths},
        RealCase{"modpath-demo-t", "demo-t.bas", "demo-t.bcf", 27, 27, 5, demoWidths, demoWidths},
        // multiplier 0, fields such as "50." and "1600.0" inside F8.2
        RealCase{"mt3dms-p10",
                 "p10.bas",
                 "p10.bcf",
                 40,
                 61,
                 4,
                 concat({{2000, 1600, 800, 400, 200, 100},
                         repeated(28, 50),
                         {100, 200, 400, 800, 1600, 2000}}),
                 {},
                 2000,
                 2000,
                 50,
                 20450},
        RealCase{"mt3dms-p02", "p2.bas", "p2.bcf", 101, 1, 1, repeated(101, 0.16), {1}},
        RealCase{"seawat-henry",
                 "henry.bas",
                 "henry.bcf",
                 21,
                 1,
                 10,
                 concat({repeated(20, 0.1), {0.01}}),
                 {1}},
        RealCase{"mf96-bcf2ss", "bcf2ss.bas", "bcf2ss.bcf", 15, 10, 2, repeated(15, 500),
                 repeated(10, 500)},
        RealCase{"mf96-fhb", "fhb.bas", "fhb.bcf", 10, 3, 1, repeated(10, 1000), repeated(3, 1000)},
        RealCase{"mf96-ibs", "ibs.bas", "ibs.bcf", 12, 10, 2, repeated(12, 1000),
                 repeated(10, 1000)},
        // constants written without a decimal point
        RealCase{"mf96-restest", "restest.bas", "restest.bcf", 12, 12, 1, repeated(12, 100),
                 repeated(12, 100)},
        RealCase{"mf96-str", "str.bas", "str.bcf", 6, 6, 1, repeated(6, 1000), repeated(6, 1000)},
        RealCase{"mf96-tlkp1", "tlkp1.bas", "tlkp1.bcf", 13, 1, 4, repeated(13, 1000), {1000}},
        RealCase{"mf96-twri", "twri.bas", "twri.bcf", 15, 15, 3, repeated(15, 5000),
                 repeated(15, 5000)},
        // CNSTNT glued to the format
        RealCase{
            "seawat-boxes-case1", "Case1.bas", "Case1.bcf", 20, 1, 20, repeated(20, 100), {100}},
        RealCase{
            "seawat-boxes-case2", "case2.bas", "case2.bcf", 20, 1, 20, repeated(20, 100), {100}},
        RealCase{
            "seawat-elder", "elder.bas", "elder.bcf", 44, 1, 27, repeated(44, 13.636), {13.636}},
        // 76 layers: the layer types take two lines
        RealCase{
            "seawat-hydrocoin", "hydrcoin.bas", "hydrcoin.bcf", 45, 1, 76, repeated(45, 20), {20}},
        RealCase{"mt3dms-p01", "P1.bas", "p1.bcf", 101, 1, 1, repeated(101, 10), {1}},
        RealCase{"mt3dms-p03", "p3.bas", "p3.bcf", 46, 31, 1, repeated(46, 10), repeated(31, 10)},
        RealCase{"mt3dms-p04", "p4.bas", "p4.bcf", 100, 100, 1, repeated(100, 10),
                 repeated(100, 10)},
        RealCase{"mt3dms-p05", "p5.bas", "p5.bcf", 31, 31, 1, repeated(31, 10), repeated(31, 10)},
        RealCase{"mt3dms-p06", "p6.bas", "p6.bcf", 31, 31, 1, repeated(31, 900), repeated(31, 900)},
        RealCase{"mt3dms-p07", "p7.bas", "p7.bcf", 21, 15, 8, repeated(21, 10), repeated(15, 10)},
        RealCase{"mt3dms-p08", "p8.bas", "p8.bcf", 50, 1, 27, repeated(50, 5), {5}},
        RealCase{"mt3dms-p09", "p9.bas", "p9.bcf", 14, 18, 1, repeated(14, 100),
                 repeated(18, 100)}),
    [](auto const& row) {
        // Test names may not hold a hyphen, so "mf96-twri" becomes "mf96_twri". The name comes
        // from the folder alone, so two cases may not share a folder.
        std::string name(row.param.folder);
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

class LaterModelVersion : public testing_grid::ModelDirectory {
protected:
    // Protected rather than private because TEST_F derives a class from the fixture, and the test
    // bodies use this path from there.
    fs::path from = fs::path(VELMOR_SHARED_DIR) / "fixtures" / "real" / "mf2005-swi2ex4";
};

// Its basic file has no dimension line; the grid is in a discretisation file instead.
TEST_F(LaterModelVersion, BasicFileIsNotRead) {
    if (!fs::exists(from)) GTEST_SKIP() << "no " << from.string();
    copy(from / "swi2ex4sww.bas", "BAS.DAT");
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, "Error reading file BAS.DAT");
}

// Its BCF6 file holds no widths; its transmissivities must not be taken for them.
TEST_F(LaterModelVersion, Bcf6FileEndsTheRunInsteadOfGivingWrongWidths) {
    if (!fs::exists(from)) GTEST_SKIP() << "no " << from.string();
    // Supplies the dimension line that the model's own basic file lacks: NLAY 2, NROW 61, NCOL 61.
    // With it the run gets past BAS.DAT and reaches the BCF file, which is what this test is
    // about.
    write("BAS.DAT", "t\nt\n         2        61        61         3         4\n");
    copy(from / "swi2ex4sww.bcf", "BCF.DAT");
    GridOutcome const out = readGrid();
    ASSERT_TRUE(out.stop.has_value());
    EXPECT_EQ(out.stop->line, "Error reading file BCF.DAT");
    // The stop line is the same for other read errors in BCF.DAT; the diagnostic shows that the
    // run ended because the later file form was recognised, not because some number failed to
    // parse.
    EXPECT_EQ(out.stop->diagnostic, testing_grid::laterBcfReason);
    EXPECT_FALSE(out.stop->onStandardError);
}

}  // namespace
}  // namespace velmor
