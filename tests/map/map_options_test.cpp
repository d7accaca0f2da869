// velmor-map's choices on the small case of tests/map/golden: the step, layer, unit and place
// of the velocities, the boundary packages, the band table, the profile, travel-time marks,
// nested levels, many particles and VELMOR.LST's warnings.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "map/map_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

fs::path const golden = fs::path(VELMOR_SOURCE_DIR) / "tests" / "map" / "golden";

class MapOptions : public MapFolder {
protected:
    void SetUp() override {
        MapFolder::SetUp();
        for (char const* name : {"BAS.DAT", "BCF.DAT", "PATHLINE", "RESULT1.DAT", "RESULT2.DAT"})
            copy(golden / name, name);
    }
    // VELOCITY.DAT as velmor-velocity heads it; the map reads only that line
    void velocityLine(std::string const& provenance) {
        writeFile(folder / "VELOCITY.DAT",
                  "Velocity field from m.cbc " + provenance +
                      " - block 1 layer direction velocity at the cell centres (positive "
                      "downward)\n");
    }
    std::vector<Json> features(std::string const& file = "BANDS.GEOJSON") {
        std::optional<Json> const geo = parseJson(readFile(folder / file));
        EXPECT_TRUE(geo);
        return geo ? (*geo)["features"].array() : std::vector<Json>{};
    }
    std::vector<Json> ofKind(std::string const& kind) {
        std::vector<Json> found;
        for (Json const& f : features())
            if (f["properties"]["kind"].string() == kind) found.push_back(f);
        return found;
    }
};

// A well that pumps only from period 2: the velocities of period 1 pass it by, and the map no
// longer draws it there (it took the first period with wells).
TEST_F(MapOptions, WellsAreThoseOfThePeriodOfTheVelocities) {
    writeFile(folder / "LATE.WEL", "1 40\n0\n1\n1 2 3 -500\n");
    velocityLine("layer 1 period 1 step 1");
    MapOutcome const first = runMapOn(folder, {"--wel", "LATE.WEL"});
    ASSERT_EQ(first.run.status, 0) << first.run.err;
    ASSERT_TRUE(first.svg);
    EXPECT_TRUE(withClass(*first.svg, "wells").empty());
    EXPECT_NE(first.run.out.find("Layer 1, period 1, step 1 as VELOCITY.DAT's first line says\n"),
              std::string::npos)
        << first.run.out;
    velocityLine("layer 1 period 2 step 1");
    MapOutcome const second = runMapOn(folder, {"--wel", "LATE.WEL"});
    ASSERT_TRUE(second.svg);
    ASSERT_EQ(withClass(*second.svg, "wells").size(), 1u);
    EXPECT_EQ(withClass(*withClass(*second.svg, "wells").at(0), "pumping").size(), 1u);
    // --period overrides the file
    MapOutcome const given = runMapOn(folder, {"--wel", "LATE.WEL", "--period", "1"});
    ASSERT_TRUE(given.svg);
    EXPECT_TRUE(withClass(*given.svg, "wells").empty());
}

// A river file given as the wells once drew each river cell as an injection well whose rate
// was the stage.
TEST_F(MapOptions, AnotherPackagesFileGivenAsWellsIsRefusedWithWhatItIs) {
    writeFile(folder / "M.RIV", "2 0  MXACTR IRIVCB\n2 0\n1 1 4 10 1 9\n1 2 4 10 1 9\n");
    writeFile(folder / "BANDS.SVG", "old\n");
    CommandOutcome const out = runIn(folder, VELMOR_MAP_EXE, {"--wel", "M.RIV"});
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err,
              "velmor-map: M.RIV: is a river file (RIV; its heading names MXACTR), not what --wel "
              "takes\n");
    EXPECT_EQ(readFile(folder / "BANDS.SVG"), "old\n");
}

TEST_F(MapOptions, BoundaryCellsAreDrawnAndWrittenWithWhatTheyAre) {
    writeFile(folder / "M.RIV", "2 0\n2 0\n1 1 4 10 1 9\n1 2 4 10 1 9\n");
    writeFile(folder / "M.DRN",
              "BEGIN OPTIONS\nEND OPTIONS\nBEGIN PERIOD 1\n 1 3 1 5.0 1.0\nEND PERIOD\n");
    writeFile(folder / "M.GHB", "1 0\n1 0\n1 3 2 7.0 1.0\n");
    writeFile(folder / "M.CHD", "BEGIN PERIOD 1\n 1 1 1 12.0\nEND PERIOD\n");
    MapOutcome const out = runMapOn(folder, {"--riv", "M.RIV", "--drn", "M.DRN", "--ghb", "M.GHB",
                                             "--chd", "M.CHD", "--geojson", "BANDS.GEOJSON"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    for (auto const& [cls, cells] : std::vector<std::pair<std::string, std::size_t>>{
             {"river", 2}, {"drain", 1}, {"general-head", 1}, {"constant-head", 1}}) {
        std::vector<XmlElement const*> groups;
        for (XmlElement const* g : withClass(*out.svg, cls))
            if (g->hasClass("boundary")) groups.push_back(g);
        ASSERT_EQ(groups.size(), 1u) << cls;
        EXPECT_EQ(named(*groups[0], "rect").size(), cells) << cls;
    }
    std::string const svg = readFile(folder / "BANDS.SVG");
    EXPECT_NE(svg.find(">river cell, period 1 (layer 1)</text>"), std::string::npos);
    EXPECT_NE(svg.find(">drain cell, period 1 (layer 1)</text>"), std::string::npos);
    EXPECT_NE(out.run.out.find("M.RIV: 2 river cells in period 1 (layer 1)\n"), std::string::npos)
        << out.run.out;
    std::vector<Json> const rivers = ofKind("river cell");
    ASSERT_EQ(rivers.size(), 2u);
    // row 1, column 4: x 500..620, y 220..300, counter-clockwise
    std::vector<TestPolygon> const cell = polygonsOf(rivers[0]["geometry"]);
    EXPECT_EQ(polygonFault(cell), "");
    EXPECT_EQ(cell[0].rings[0][0].x, 500);
    EXPECT_EQ(cell[0].rings[0][0].y, 220);
    EXPECT_EQ(cell[0].rings[0][2].x, 620);
    EXPECT_EQ(cell[0].rings[0][2].y, 300);
}

// The unit and the grid's place from VELOCITY.DAT, applied to everything in the GeoJSON file;
// the picture stays in model coordinates, its scale in the model's unit.
TEST_F(MapOptions, TheGeoJsonSitsWhereVelocityDatPlacesTheGrid) {
    copy(golden / "WELL.WEL", "WELL.WEL");
    velocityLine(
        "layer 1 period 1 step 1 rows 3 columns 4 length feet time days origin 1000 "
        "2000 rotation 90");
    MapOutcome const out =
        runMapOn(folder, {"--wel", "WELL.WEL", "--geojson", "BANDS.GEOJSON", "--crs", "EPSG:2263"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    EXPECT_EQ(withClass(*out.svg, "length").at(0)->text, "100 feet");
    std::optional<Json> const geo = parseJson(readFile(folder / "BANDS.GEOJSON"));
    ASSERT_TRUE(geo);
    EXPECT_EQ((*geo)["crs"]["properties"]["name"].string(), "urn:ogc:def:crs:EPSG::2263");
    // the well at model (375, 160), turned a quarter round about the corner: (1000 - 160, 2000 +
    // 375)
    std::vector<Json> const wells = ofKind("well"), paths = ofKind("path"), bands = ofKind("band");
    Json const& well = wells.at(0)["geometry"]["coordinates"];
    EXPECT_NEAR(well[0].number(), 840, 1e-9);
    EXPECT_NEAR(well[1].number(), 2375, 1e-9);
    Json const& start = paths.at(0)["geometry"]["coordinates"][0];  // model (50, 250)
    EXPECT_NEAR(start[0].number(), 750, 1e-9);
    EXPECT_NEAR(start[1].number(), 2050, 1e-9);
    std::vector<TestPolygon> const band = polygonsOf(bands.at(0)["geometry"]);
    EXPECT_EQ(polygonFault(band), "");  // a turn keeps the rings counter-clockwise
    // GDAL places the layer in the system named
    if (std::system("command -v ogrinfo > /dev/null 2>&1") == 0) {
        CommandOutcome const gdal = runIn(folder, "ogrinfo", {"-so", "-al", "BANDS.GEOJSON"});
        EXPECT_NE(gdal.out.find("2263"), std::string::npos) << gdal.out;
    }
    // --origin given wins over the file
    MapOutcome const moved =
        runMapOn(folder, {"--geojson", "BANDS.GEOJSON", "--origin", "5,6", "--rotation", "0"});
    ASSERT_EQ(moved.run.status, 0) << moved.run.err;
    std::vector<Json> const movedPaths = ofKind("path");
    Json const& again = movedPaths.at(0)["geometry"]["coordinates"][0];
    EXPECT_EQ(again[0].number(), 55);
    EXPECT_EQ(again[1].number(), 256);
}

TEST_F(MapOptions, AMf6GridFileGivesOriginRotationAndUnit) {
    writeFile(folder / "m.dis",
              "BEGIN OPTIONS\n  LENGTH_UNITS meters\n  XORIGIN 10.5\n  YORIGIN "
              "-4\n  ANGROT 0\nEND OPTIONS\nBEGIN DIMENSIONS\n NLAY 1\nEND "
              "DIMENSIONS\n");
    MapOutcome const out = runMapOn(folder, {"--grid-file", "m.dis", "--csv", "BANDS.CSV"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    EXPECT_EQ(withClass(*out.svg, "length").at(0)->text, "100 meters");
    std::string const table = readFile(folder / "BANDS.CSV");
    EXPECT_EQ(table.substr(0, table.find('\n')),
              "particle,point,x,y,world_x,world_y,time,distance,moment,sigma,left_x,left_y,right_x,"
              "right_y");
    EXPECT_NE(table.find("\n1,1,50,250,60.5,246,0,0,,,,,,\n"), std::string::npos) << table;
}

// One row a point, with time and distance that the result files do not hold, and numbers that
// read back to the same doubles as the result files' values.
TEST_F(MapOptions, TheBandTableHoldsEveryPoint) {
    MapOutcome const out = runMapOn(folder, {"--csv", "BANDS.CSV"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    EXPECT_NE(out.run.out.find("Wrote BANDS.CSV\n"), std::string::npos);
    std::istringstream in(readFile(folder / "BANDS.CSV"));
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "particle,point,x,y,time,distance,moment,sigma,left_x,left_y,right_x,right_y");
    std::vector<std::vector<std::string>> rows;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream split(line);
        for (std::string cell; std::getline(split, cell, ',');) cells.push_back(cell);
        if (line.back() == ',') cells.push_back("");
        rows.push_back(cells);
    }
    ASSERT_EQ(rows.size(), 5u + 5u + 4u);
    // particle 1, point 2 (RESULT1.DAT line 1): (130, 240) at 20 days, sqrt(80^2 + 10^2) along
    std::vector<std::string> const& r = rows[1];
    EXPECT_EQ(r[0], "1");
    EXPECT_EQ(r[1], "2");
    EXPECT_EQ(r[2], "130");
    EXPECT_EQ(r[4], "20");
    EXPECT_EQ(std::stod(r[5]), std::hypot(80.0, 10.0));
    EXPECT_EQ(r[6], "166.5000024");  // the moment as the file holds it, no digit added
    EXPECT_EQ(std::stod(r[7]), std::sqrt(166.5000024));
    EXPECT_EQ(r[8], "95.51487022");
    EXPECT_EQ(rows[0].size(), 12u);
    EXPECT_EQ(rows[0][6], "");   // point 1 has no band
    EXPECT_EQ(rows[13][6], "");  // particle 3 has no result file
}

TEST_F(MapOptions, TheProfileShowsSigmaAlongEveryPathOnOneScale) {
    MapOutcome const out = runMapOn(folder, {"--profile", "PROFILE.SVG"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    std::optional<XmlElement> const profile = parseXml(readFile(folder / "PROFILE.SVG"));
    ASSERT_TRUE(profile);
    std::vector<XmlElement const*> const lines = withClass(*profile, "profile");
    ASSERT_EQ(lines.size(), 2u);  // particles 1 and 2 have bands
    std::vector<Pixel> const one = pointsOf(*named(*lines[0], "polyline").at(0));
    std::vector<Pixel> const two = pointsOf(*named(*lines[1], "polyline").at(0));
    ASSERT_EQ(one.size(), 4u);
    // sigma grows along both; one scale: pixels per unit the same for both (the paths are as
    // long, 5 points each, and their distances differ)
    for (std::size_t k = 1; k < one.size(); ++k) EXPECT_LT(one[k].y, one[k - 1].y);
    EXPECT_NE(one.back().x, two.back().x);
    EXPECT_NE(readFile(folder / "PROFILE.SVG").find("distance along the path (model units)"),
              std::string::npos);
}

// Paths of 80 days with a mark every 25 days: three marks on each of the two long paths, two
// on the path of 60 days.
TEST_F(MapOptions, TimeMarksFallEveryGivenTime) {
    MapOutcome const out = runMapOn(folder, {"--time-marks", "25"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    EXPECT_EQ(named(*withClass(*out.svg, "time-marks").at(0), "line").size(), 3u + 3u + 2u);
    EXPECT_NE(readFile(folder / "BANDS.SVG").find("travel time from the start, a mark every"),
              std::string::npos);
    CommandOutcome const bad = runIn(folder, VELMOR_MAP_EXE, {"--time-marks", "-1"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.err, "velmor-map: --time-marks -1: not a time above 0\n");
}

TEST_F(MapOptions, LevelsDrawNestedBands) {
    MapOutcome const out = runMapOn(folder, {"--levels", "68,95", "--geojson", "BANDS.GEOJSON"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    EXPECT_EQ(named(*withClass(*out.svg, "p1").at(0), "path").size(), 2u);
    std::vector<Json> const bands = ofKind("band");
    ASSERT_EQ(bands.size(), 4u);
    EXPECT_EQ(bands[0]["properties"]["level"].string(), "95%");
    EXPECT_NEAR(bands[0]["properties"]["z"].number(), 1.959963984540054, 1e-12);
    EXPECT_EQ(bands[1]["properties"]["level"].string(), "68%");
    EXPECT_NEAR(bands[1]["properties"]["z"].number(), 0.994457883209753, 1e-12);
    std::vector<TestPolygon> const wide = polygonsOf(bands[0]["geometry"]);
    std::vector<TestPolygon> const narrow = polygonsOf(bands[1]["geometry"]);
    EXPECT_EQ(polygonFault(wide), "");
    EXPECT_EQ(polygonFault(narrow), "");
    for (Xy const& v : narrow[0].rings[0]) EXPECT_TRUE(covers(wide, v, 1e-9));
    CommandOutcome const bad = runIn(folder, VELMOR_MAP_EXE, {"--levels", "68,100"});
    EXPECT_EQ(bad.err,
              "velmor-map: --levels 68,100: '100' is not a percentage above 0 and below 100\n");
}

TEST_F(MapOptions, VelmorsWarningsMarkTheirParticles) {
    writeFile(folder / "VELMOR.LST",
              "velmor 1.0.0\n\nparticle 1\n  direction               forward\n"
              "  validity                all checks hold\n\nparticle 2\n"
              "  validity                2 warnings (layers, sources)\n\nnormal end\n");
    MapOutcome const out = runMapOn(folder, {"--geojson", "BANDS.GEOJSON"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    std::string const svg = readFile(folder / "BANDS.SVG");
    std::optional<XmlElement> const picture = parseXml(svg);
    ASSERT_TRUE(picture);
    EXPECT_EQ(withClass(*picture, "warned").size(), 1u);  // the mark in particle 2's row
    EXPECT_NE(svg.find(">! VELMOR.LST warns of 1 particle:</text>"), std::string::npos);
    EXPECT_NE(svg.find(">2 warnings (layers, sources): 2</text>"), std::string::npos);
    std::vector<Json> const paths = ofKind("path");
    EXPECT_EQ(paths.at(1)["properties"]["validity"].string(), "2 warnings (layers, sources)");
    EXPECT_TRUE(paths.at(2)["properties"]["validity"].isNull());
}

// 5,000 paths: the legend becomes a summary and the picture stays a page tall, every path
// numbered at its start; the first 22 paths take 22 colours.
TEST_F(MapOptions, ManyParticlesKeepThePictureAPageTall) {
    std::string pathline = "one\ntwo\nthree\n";
    for (int p = 1; p <= 5000; ++p) {
        double const y = 5 + 290.0 * (p - 1) / 5000;
        pathline += std::to_string(p) + " 10 " + std::to_string(y) + " 0 0 0 1 1 1 1\n" +
                    std::to_string(p) + " 600 " + std::to_string(y) + " 0 0 9 4 1 1 1\n";
    }
    writeFile(folder / "PATHLINE", pathline);
    fs::remove(folder / "RESULT1.DAT");
    fs::remove(folder / "RESULT2.DAT");
    MapOutcome const out = runMapOn(folder, {});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    EXPECT_LE(out.svg->number("height"), 1000.0);
    EXPECT_EQ(named(*withClass(*out.svg, "numbers").at(0), "text").size(), 5000u);
    std::string const svg = readFile(folder / "BANDS.SVG");
    EXPECT_NE(svg.find(">5000 particles, numbered 1 to 5000 at their"), std::string::npos);
    std::set<std::string> colours;
    std::vector<XmlElement const*> const paths = withClass(*out.svg, "path");
    for (std::size_t n = 0; n < 22; ++n) colours.insert(paths[n]->attribute("fill"));
    EXPECT_EQ(colours.size(), 22u);
}

}  // namespace
}  // namespace velmor
