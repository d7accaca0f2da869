// velmor-map on real model files and on the bundled example model.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "e2e/velmor_run.hpp"
#include "map/map_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

class RealMap : public MapFolder {};

// The tracker's sample problem with its classic basic-package file (IBOUND given as constants)
// and its own block-centred-flow file: 27 x 27 cells of 400 .. 40 .. 400 m, 20 paths, no bands.
TEST_F(RealMap, TheTrackersSampleProblemDrawsItsCellsWhereTheWidthsPutThem) {
    fs::path const source = e2e::sharedFixture("modpath-demo-s");
    if (source.empty()) GTEST_SKIP() << "../shared is absent";
    copy(source / "demo-s.bas", "BAS.DAT");
    copy(source / "demo-s.bcf", "BCF.DAT");
    copy(source / "pathline.s3", "PATHLINE");
    MapOutcome const out =
        runMapOn(folder, {"--layer", "3", "--unit", "ft", "--well", "4,14,14,-8e4"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    EXPECT_EQ(withClass(*out.svg, "path").size(), 20u);
    EXPECT_EQ(withClass(*out.svg, "band").size(), 0u);
    EXPECT_TRUE(named(*withClass(*out.svg, "inactive").at(0), "rect").empty());
    EXPECT_NE(out.run.out.find("Particle 2: 17 points, forward, no band (no file RESULT2.DAT)\n"),
              std::string::npos)
        << out.run.out;
    // the sample's well lies in layer 4: the console says how to see it
    EXPECT_NE(out.run.out.find("0 wells in layer 3; 1 well of other layers not drawn (--layer K "
                               "draws those of layer K)\n"),
              std::string::npos)
        << out.run.out;
    std::vector<double> const widths = {400, 400, 400, 400, 400, 400, 400, 400, 300,
                                        200, 150, 100, 60,  40,  60,  100, 150, 200,
                                        300, 400, 400, 400, 400, 400, 400, 400, 400};
    XmlElement const& frame = withClass(*out.svg, "frame").at(0)->children.at(0);
    double const left = frame.number("x"), top = frame.number("y");
    double const scale = frame.number("width") / 8060;
    EXPECT_NEAR(frame.number("height"), frame.number("width"), 0.01);
    // every edge drawn, as the narrowest cell is still 3 px wide; columns first, then rows
    std::vector<XmlElement const*> const lines = named(*withClass(*out.svg, "grid").at(0), "line");
    ASSERT_EQ(lines.size(), 2u * 26u);
    double edge = 0;
    for (std::size_t k = 0; k < 26; ++k) {
        edge += widths[k];
        EXPECT_NEAR(lines[k]->number("x1"), left + edge * scale, 0.01) << "column edge " << k + 1;
        EXPECT_NEAR(lines[26 + k]->number("y1"), top + edge * scale, 0.01) << "row edge " << k + 1;
    }
}

// The tracker's first example through its MODFLOW-2005 name file: the grid files written from
// it by velmor-velocity, and the map finding the river and the well in the same name file. The
// river (column 20 of layer 1, every row) is drawn; the well, in layer 3, is counted but not.
TEST_F(RealMap, TheNameFileGivesTheBoundariesItLists) {
    fs::path const m = e2e::sharedFixture("mp7-ex1-mf2005-model");
    if (m.empty()) GTEST_SKIP() << "../shared is absent";
    std::string const nam = (m / "ex01_mf2005.nam").string();
    CommandOutcome const grid = runIn(folder, VELMOR_VELOCITY_EXE,
                                      {"--nam", nam, "--mpbas", (m / "ex01_mf2005.mpbas").string(),
                                       "--layer", "1", "--grid-files"});
    ASSERT_EQ(grid.status, 0) << grid.err;
    // one path across the middle row, from column 5 to column 17 (cells of 500 ft)
    writeFile(folder / "PATHLINE",
              "Pathlines\nColumns\nUnits\n"
              "     1  2.2500000E+03  5.2500000E+03  0.5000000E+00  0.3000000E+03  0.0000000E+00"
              "     5    11     1     1\n"
              "     1  8.2500000E+03  5.2500000E+03  0.5000000E+00  0.3000000E+03  1.0000000E+03"
              "    17    11     1     1\n");
    MapOutcome const out = runMapOn(folder, {"--nam", nam, "--geojson", "BANDS.GEOJSON"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    std::string const f = m.string() + "/";
    for (std::string const& line : std::vector<std::string>{
             "well file (WEL): " + f + "ex01_mf2005.wel (ex01_mf2005.nam line 4)\n",
             "river file (RIV): " + f + "ex01_mf2005.riv (ex01_mf2005.nam line 5)\n",
             f + "ex01_mf2005.riv: 21 river cells in period 1 (layer 1)\n",
             "0 wells in layer 1; 1 well of other layers not drawn (--layer K draws those of layer "
             "K)\n"})
        EXPECT_NE(out.run.out.find(line), std::string::npos) << line << out.run.out;
    std::vector<XmlElement const*> rivers;
    for (XmlElement const* g : withClass(*out.svg, "river"))
        if (g->hasClass("boundary")) rivers.push_back(g);
    ASSERT_EQ(rivers.size(), 1u);
    std::vector<XmlElement const*> const cells = named(*rivers[0], "rect");
    ASSERT_FALSE(cells.empty());
    // the cells of the last column, whether drawn one by one or as runs down it
    XmlElement const& frame = withClass(*out.svg, "frame").at(0)->children.at(0);
    double const scale = frame.number("width") / 10000, right = frame.number("x") + 10000 * scale;
    double height = 0;
    for (XmlElement const* cell : cells) {
        EXPECT_NEAR(cell->number("x"), right - 500 * scale, 0.01);
        EXPECT_NEAR(cell->number("width"), 500 * scale, 0.01);
        height += cell->number("height");
    }
    EXPECT_NEAR(height, 10500 * scale, 0.05 * double(cells.size()));
    EXPECT_TRUE(withClass(*out.svg, "wells").empty());
    std::optional<Json> const geo = parseJson(readFile(folder / "BANDS.GEOJSON"));
    ASSERT_TRUE(geo);
    std::size_t riverCells = 0;
    for (Json const& feature : (*geo)["features"].array())
        riverCells += feature["properties"]["kind"].string() == "river cell" ? 1u : 0u;
    EXPECT_EQ(riverCells, 21u);
}

// The picture in the README: the forward run of the example model, its results as velmor
// writes them (tests/e2e/example_forward), drawn by the command the README shows.
TEST_F(RealMap, TheExamplePictureIsWhatTheReadmeCommandDraws) {
    fs::path const examples = fs::path(VELMOR_SOURCE_DIR) / "examples";
    fs::path const results =
        fs::path(VELMOR_SOURCE_DIR) / "tests" / "e2e" / "example_forward" / "files";
    for (char const* name : {"BAS.DAT", "BCF.DAT", "PATHLINE"}) copy(examples / name, name);
    for (char const* name : {"RESULT1.DAT", "RESULT2.DAT", "PASSING.DAT"})
        copy(results / name, name);
    MapOutcome const out =
        runMapOn(folder, {"--result", "3=PASSING.DAT", "--well", "1,13,17,-500", "--unit", "m"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    EXPECT_EQ(readFile(folder / "BANDS.SVG"), readFile(examples / "BANDS.SVG"));
    MapOutcome const geo = runMapOn(
        folder, {"--result", "3=PASSING.DAT", "--out", "OTHER.SVG", "--geojson", "BANDS.GEOJSON"});
    ASSERT_EQ(geo.run.status, 0) << geo.run.err;
    EXPECT_EQ(expectValidBands(folder, "BANDS.GEOJSON", 2090, 1590), 3u);
}

}  // namespace
}  // namespace velmor
