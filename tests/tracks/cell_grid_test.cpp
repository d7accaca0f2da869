/*
 * Checks that readCellGrid finds the numbers of layers, rows and columns in different kinds of
 * grid file, and that an unstructured grid ends in a Failure. Small texts written to a temporary
 * directory cover the kinds that are easily confused. Real model files from the shared fixtures
 * follow, and those tests are skipped where the fixtures are absent.
 */
#include "tracks/cell_grid.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "e2e/velmor_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::writeFile;

struct GridCase {
    std::string_view name;
    std::string content;
    CellGrid expected;
};

// TestDirectory already brings the gtest base class, so the parameter comes from
// WithParamInterface; TestWithParam would add a second testing::Test base.
class GridByContent : public testing_support::TestDirectory,
                      public testing::WithParamInterface<GridCase> {};
TEST_P(GridByContent, GivesTheDimensions) {
    GridCase const& c = GetParam();
    // The cases share one file name without an extension, so nothing but the content can tell the
    // kinds apart.
    writeFile(dir / "grid", c.content);
    CellGrid const grid = readCellGrid(dir / "grid");
    EXPECT_EQ(grid.nlay, c.expected.nlay);
    EXPECT_EQ(grid.nrow, c.expected.nrow);
    EXPECT_EQ(grid.ncol, c.expected.ncol);
}

// Five layers, the first four over a confining bed: a DIS file.
std::string const disWithLayerCodes =
    "# a grid of five layers\n"
    "         5         3         4         1         4         2\n"
    "         1         1         1         1         0\n"
    "CONSTANT 10.0 DELR\nCONSTANT 20.0 DELC\nCONSTANT 100.0 TOP\n" +
    [] {
        std::string botm;
        // Five layers and four confining beds need nine bottom records: k = 1 gives 90.0 and k = 9
        // gives 10.0, falling by 10 from the top at 100.0.
        for (int k = 1; k <= 9; ++k)
            botm += "CONSTANT " + std::to_string(100 - 10 * k) + ".0 BOTM\n";
        return botm;
    }() +
    "  1.0 1 1.0 SS\n";

// In the last case the third line, "1 1 1 1 0" in ten-column fields, looks like the dimensions
// line of BasDat and would give 1 x 1 x 1. The expected 5 x 3 x 4 stands on the second line, after
// the comment line.
INSTANTIATE_TEST_SUITE_P(
    Kinds, GridByContent,
    testing::Values(
        GridCase{"BasDat",
                 "Test model\n\n         2        25        30         1         4\n",
                 {2, 25, 30}},
        // NPER and ITMUNI follow, then what a pre-processor adds beyond column 50
        GridCase{
            "BasDatOfAPreprocessor",
            "   \n   \n        10         1        21         1         4         1         0\r\n",
            {10, 1, 21}},
        // Read as BAS.DAT with blanks ignored, "1 1 1 1 1 1..." would be 11111 columns.
        GridCase{"DisWithFreeDimensions",
                 "# grid\n 1 3 4 1 4 2\n 0\nCONSTANT 10.0 DELR\nCONSTANT 20.0 DELC\n"
                 "CONSTANT 100.0 TOP\nCONSTANT 0.0 BOTM\n  1.0 1 1.0 SS\n",
                 {1, 3, 4}},
        GridCase{"DisWhoseThirdLineIsLayerCodesInTenColumns", disWithLayerCodes, {5, 3, 4}}),
    [](auto const& row) { return std::string(row.param.name); });

class UnstructuredGrid : public testing_support::TestDirectory,
                         public testing::WithParamInterface<std::string_view> {};
TEST_P(UnstructuredGrid, EndsTheCommand) {
    fs::path const file = dir / "model.grb";
    std::string heading = "GRID " + std::string(GetParam());
    // "GRID DISV" has 9 characters, so 41 blanks follow it; the message must name the type without
    // them.
    heading.resize(50, ' ');
    writeFile(file, heading + "\nVERSION 1\n");
    try {
        readCellGrid(file);
        ADD_FAILURE() << "no failure";
    } catch (Failure const& failed) {
        EXPECT_EQ(failed.reason, file.string() + ": a MODFLOW 6 grid of type " +
                                     std::string(GetParam()) +
                                     ", unstructured: only a structured grid (DIS) numbers its "
                                     "cells by layer, row and column");
    }
}
INSTANTIATE_TEST_SUITE_P(Kinds, UnstructuredGrid, testing::Values("DISV", "DISU"));

struct RealGrid {
    std::string_view folder, file;
    CellGrid expected;
};
class RealGridFile : public testing::TestWithParam<RealGrid> {};
TEST_P(RealGridFile, GivesTheModelsDimensions) {
    fs::path const dir = e2e::sharedFixture(std::string(GetParam().folder));
    if (dir.empty()) GTEST_SKIP() << "the shared fixtures are absent";
    CellGrid const grid = readCellGrid(dir / GetParam().file);
    EXPECT_EQ(grid.nlay, GetParam().expected.nlay);
    EXPECT_EQ(grid.nrow, GetParam().expected.nrow);
    EXPECT_EQ(grid.ncol, GetParam().expected.ncol);
}
INSTANTIATE_TEST_SUITE_P(Fixtures, RealGridFile,
                         testing::Values(RealGrid{"modpath-demo-s", "demo-s.bas", {5, 27, 27}},
                                         RealGrid{"mp7-ex1-mf2005", "example_1.dis", {3, 21, 20}},
                                         RealGrid{"mp5-demo-s", "demo-s.dis", {5, 27, 27}},
                                         RealGrid{"mp6-example", "example.dis", {5, 25, 25}},
                                         RealGrid{"mp7-ex1-mf6", "ex01_mf6.dis.grb", {3, 21, 20}}),
                         [](auto const& row) {
                             // Names of gtest parameters may hold letters, digits and underscores,
                             // so "demo-s.bas" becomes "demo_s_bas". The extension stays in the
                             // name, which keeps it distinct from "demo_s_dis".
                             std::string name(row.param.file);
                             for (char& c : name)
                                 if (c == '.' || c == '-') c = '_';
                             return name;
                         });

// A plain TEST may share this suite name, because the parameterised tests are registered under
// "Fixtures/RealGridFile".
TEST(RealGridFile, DisvOfTheTrackersUnstructuredExampleEndsTheCommand) {
    fs::path const dir = e2e::sharedFixture("bad-disv");
    if (dir.empty()) GTEST_SKIP() << "the shared fixtures are absent";
    EXPECT_THROW(readCellGrid(dir / "ex02_mf6.disv.grb"), Failure);
}

}  // namespace
}  // namespace velmor
