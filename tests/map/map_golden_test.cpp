// velmor-map on a small case checked by eye (tests/map/golden): a 4 x 3 grid of uneven widths
// with one inactive and one constant-head cell, a pumping well, a forward and a backward
// particle with their bands and a particle without a result file. The picture and the GeoJSON
// file are compared byte for byte, then read back for what they must show.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "map/map_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

fs::path const golden = fs::path(VELMOR_SOURCE_DIR) / "tests" / "map" / "golden";
std::vector<std::string> const goldenArgs = {"--wel", "WELL.WEL",  "--unit",
                                             "m",     "--geojson", "BANDS.GEOJSON"};
// The grid: column widths 100 150 250 120, row widths 80 120 100.
constexpr double gridWidth = 620, gridHeight = 300;

class GoldenMap : public MapFolder {
protected:
    void SetUp() override {
        MapFolder::SetUp();
        for (char const* name :
             {"BAS.DAT", "BCF.DAT", "PATHLINE", "RESULT1.DAT", "RESULT2.DAT", "WELL.WEL"})
            copy(golden / name, name);
    }
    MapOutcome run(std::vector<std::string> const& args = goldenArgs) {
        return runMapOn(folder, args);
    }
};

TEST_F(GoldenMap, WritesThePictureAndTheGeoJsonCheckedByEye) {
    MapOutcome const out = run();
    EXPECT_EQ(out.run.status, 0);
    EXPECT_EQ(out.run.err, "");
    EXPECT_EQ(out.run.out, readFile(golden / "transcript"));
    EXPECT_EQ(readFile(folder / "BANDS.SVG"), readFile(golden / "BANDS.SVG"));
    EXPECT_EQ(readFile(folder / "BANDS.GEOJSON"), readFile(golden / "BANDS.GEOJSON"));
    ASSERT_TRUE(out.svg) << "the SVG is not well-formed XML";
    EXPECT_EQ(out.svg->name, "svg");
    EXPECT_EQ(out.svg->attribute("version"), "1.1");
    EXPECT_TRUE(named(*out.svg, "script").empty());
    EXPECT_TRUE(named(*out.svg, "image").empty());
    EXPECT_EQ(expectValidBands(folder, "BANDS.GEOJSON", gridWidth, gridHeight), 2u);
}

// One element of the picture, with the scale of the drawing found from the frame round the grid.
struct Frame {
    double left, top, right, bottom, scale;
    double px(double x) const { return left + x * scale; }
    double py(double y) const { return bottom - y * scale; }
};
Frame frameOf(XmlElement const& svg) {
    std::vector<XmlElement const*> const frames = withClass(svg, "frame");
    EXPECT_EQ(frames.size(), 1u);
    XmlElement const& rect = frames.at(0)->children.at(0);
    double const x = rect.number("x"), y = rect.number("y"), w = rect.number("width"),
                 h = rect.number("height");
    return {x, y, x + w, y + h, w / gridWidth};
}

TEST_F(GoldenMap, EveryGroupHoldsWhatTheModelGives) {
    MapOutcome const out = run();
    ASSERT_TRUE(out.svg);
    XmlElement const& svg = *out.svg;
    auto const count = [&](std::string_view cls) { return withClass(svg, cls).size(); };
    auto const inside = [&](std::string_view cls, std::string_view element) {
        std::vector<XmlElement const*> const groups = withClass(svg, cls);
        EXPECT_EQ(groups.size(), 1u) << cls;
        return groups.empty() ? 0u : named(*groups[0], element).size();
    };
    EXPECT_EQ(inside("grid", "line"), 3u + 2u);  // the inner column and row edges
    EXPECT_EQ(inside("inactive", "rect"), 1u);
    EXPECT_EQ(inside("constant-head", "rect"), 1u);
    EXPECT_EQ(inside("wells", "rect"), 1u);
    EXPECT_EQ(withClass(*withClass(svg, "wells").at(0), "pumping").size(), 1u);
    EXPECT_EQ(inside("start", "circle"), 3u);
    EXPECT_EQ(count("band"), 2u);
    EXPECT_EQ(count("p1") + count("p2") + count("p3"), 2u + 2u + 1u + 3u);  // bands, paths, starts
    EXPECT_EQ(count("path"), 3u);
    EXPECT_EQ(count("arrow"), 3u * 4u + 1u);  // four to a path, one in the legend
    EXPECT_EQ(inside("scalebar", "rect"), 2u);
    EXPECT_EQ(count("legend"), 1u);
    for (XmlElement const* path : withClass(svg, "path"))
        EXPECT_EQ(named(*path, "polyline").at(0)->attribute("vector-effect"), "non-scaling-stroke");
}

// A result line's fields, read here by their columns as the file's layout gives them.
std::vector<std::vector<double>> resultColumns(fs::path const& file) {
    std::vector<std::vector<double>> lines;
    std::istringstream in(readFile(file));
    for (std::string line; std::getline(in, line);) {
        std::vector<double> fields;
        for (std::size_t f = 0; f < 7; ++f)
            fields.push_back(std::stod(line.substr(1 + 17 * f, 17)));
        lines.push_back(fields);
    }
    return lines;
}

// The band is drawn as its outline, the same rings as in the GeoJSON file, holding both ends
// of every cross-section of the result file.
TEST_F(GoldenMap, ABandIsTheOutlineOfItsCrossSections) {
    MapOutcome const out = run();
    ASSERT_TRUE(out.svg);
    Frame const f = frameOf(*out.svg);
    std::optional<Json> const geo = parseJson(readFile(folder / "BANDS.GEOJSON"));
    ASSERT_TRUE(geo);
    std::vector<Json> bands;
    for (Json const& feature : (*geo)["features"].array())
        if (feature["properties"]["kind"].string() == "band") bands.push_back(feature);
    std::vector<XmlElement const*> const drawn = withClass(*out.svg, "band");
    ASSERT_EQ(drawn.size(), 2u);
    ASSERT_EQ(bands.size(), 2u);
    for (std::size_t n = 0; n < 2; ++n) {
        XmlElement const& path = *named(*drawn[n], "path").at(0);
        EXPECT_EQ(path.attribute("fill-rule"), "nonzero");
        std::vector<TestPolygon> const pixels = outlineOf(path);
        std::vector<TestPolygon> const model = polygonsOf(bands[n]["geometry"]);
        EXPECT_EQ(polygonFault(model), "");
        std::size_t modelRings = 0;
        for (TestPolygon const& p : model) modelRings += p.rings.size();
        ASSERT_EQ(pixels.size(), modelRings);
        // the same vertices, the first of each exterior ring through the frame's scale
        EXPECT_EQ(pixels[0].rings[0].size(), model[0].rings[0].size());
        EXPECT_NEAR(pixels[0].rings[0][0].x, f.px(model[0].rings[0][0].x), 0.006);
        EXPECT_NEAR(-pixels[0].rings[0][0].y, f.py(model[0].rings[0][0].y), 0.006);
        std::vector<std::vector<double>> const lines =
            resultColumns(folder / bands[n]["properties"]["result_file"].string());
        for (std::vector<double> const& line : lines) {
            EXPECT_TRUE(covers(model, {line[2], line[3]}, 1e-6)) << line[2] << ' ' << line[3];
            EXPECT_TRUE(covers(model, {line[4], line[5]}, 1e-6)) << line[4] << ' ' << line[5];
        }
    }
}

TEST_F(GoldenMap, TheGridLiesInTheModelFrame) {
    MapOutcome const out = run();
    ASSERT_TRUE(out.svg);
    Frame const f = frameOf(*out.svg);
    // one model unit the same length on both axes
    EXPECT_NEAR(f.bottom - f.top, gridHeight * f.scale, 0.02);
    // the constant-head cell (row 2, column 1) touches the left edge, one row (80) below the
    // top: row 1 is at the top
    XmlElement const& constant = *named(*withClass(*out.svg, "constant-head").at(0), "rect").at(0);
    EXPECT_NEAR(constant.number("x"), f.left, 0.01);
    EXPECT_NEAR(constant.number("y"), f.top + 80 * f.scale, 0.01);
    EXPECT_NEAR(constant.number("height"), 120 * f.scale, 0.02);
    // the inactive cell (row 3, column 4) is the lower-right corner
    XmlElement const& inactive = *named(*withClass(*out.svg, "inactive").at(0), "rect").at(0);
    EXPECT_NEAR(inactive.number("x") + inactive.number("width"), f.right, 0.02);
    EXPECT_NEAR(inactive.number("y") + inactive.number("height"), f.bottom, 0.02);
    EXPECT_NEAR(inactive.number("width"), 120 * f.scale, 0.02);
    // the model's (0, 0) is the frame's lower-left corner: particle 1 starts at (50, 250)
    XmlElement const& start = *named(*withClass(*out.svg, "start").at(0), "circle").at(0);
    EXPECT_NEAR(start.number("cx"), f.px(50), 0.01);
    EXPECT_NEAR(start.number("cy"), f.py(250), 0.01);
    // the well (row 2, column 3) on the centre of its cell (375, 160)
    XmlElement const& well = *withClass(*out.svg, "pumping").at(0);
    EXPECT_NEAR(well.number("x") + well.number("width") / 2, f.px(375), 0.01);
    EXPECT_NEAR(well.number("y") + well.number("height") / 2, f.py(160), 0.01);
    // column edges at the sums of the widths
    std::vector<XmlElement const*> const lines = named(*withClass(*out.svg, "grid").at(0), "line");
    EXPECT_NEAR(lines.at(0)->number("x1"), f.px(100), 0.01);
    EXPECT_NEAR(lines.at(1)->number("x1"), f.px(250), 0.01);
    EXPECT_NEAR(lines.at(2)->number("x1"), f.px(500), 0.01);
    EXPECT_NEAR(lines.at(3)->number("y1"), f.py(220), 0.01);
    EXPECT_NEAR(lines.at(4)->number("y1"), f.py(100), 0.01);
}

TEST_F(GoldenMap, TheScaleBarIsAsLongAsItsLabelSays) {
    MapOutcome const out = run();
    ASSERT_TRUE(out.svg);
    Frame const f = frameOf(*out.svg);
    XmlElement const& bar = *withClass(*out.svg, "bar").at(0);
    XmlElement const& label = *withClass(*out.svg, "length").at(0);
    EXPECT_EQ(label.text, "100 m");  // a round length near a fifth of 620
    EXPECT_NEAR(bar.number("width"), std::stod(label.text) * f.scale, 0.01);
}

// The direction of an arrowhead (tip minus the middle of its base) against the direction in
// which the points of its path run.
double arrowAlongPath(XmlElement const& path) {
    std::vector<Pixel> const line = pointsOf(*named(path, "polyline").at(0));
    double const px = line.back().x - line.front().x, py = line.back().y - line.front().y;
    double least = INFINITY, most = -INFINITY;
    for (XmlElement const* arrow : withClass(path, "arrow")) {
        std::vector<Pixel> const p = pointsOf(*arrow);
        double const ax = p[0].x - (p[1].x + p[2].x) / 2, ay = p[0].y - (p[1].y + p[2].y) / 2;
        double const along = (ax * px + ay * py) / std::hypot(ax, ay) / std::hypot(px, py);
        least = std::min(least, along);
        most = std::max(most, along);
    }
    EXPECT_TRUE(least > 0 || most < 0) << "arrows of one path point both ways";
    return least > 0 ? least : most;
}

TEST_F(GoldenMap, ArrowsPointTheWayTheWaterFlows) {
    MapOutcome const out = run();
    ASSERT_TRUE(out.svg);
    EXPECT_GT(arrowAlongPath(*withClass(*out.svg, "p1").at(1)), 0.9);   // forward
    EXPECT_LT(arrowAlongPath(*withClass(*out.svg, "p2").at(1)), -0.9);  // backward: reversed
    EXPECT_GT(arrowAlongPath(*withClass(*out.svg, "p3").at(0)), 0.9);
}

TEST_F(GoldenMap, TheGeoJsonHoldsThePathsBandsAndWell) {
    ASSERT_EQ(run().run.status, 0);
    std::optional<Json> const geo = parseJson(readFile(folder / "BANDS.GEOJSON"));
    ASSERT_TRUE(geo) << "not JSON";
    EXPECT_EQ((*geo)["type"].string(), "FeatureCollection");
    std::vector<Json> const& features = (*geo)["features"].array();
    std::vector<std::string> types;
    for (Json const& feature : features) types.push_back(feature["geometry"]["type"].string());
    EXPECT_EQ(types, (std::vector<std::string>{"LineString", "Polygon", "LineString", "Polygon",
                                               "LineString", "Point"}));
    for (int n : {1, 3}) {  // the bands, each a polygon holding its cross-sections (above)
        Json const& band = features[std::size_t(n)];
        EXPECT_EQ(band["properties"]["kind"].string(), "band");
        std::string const file = band["properties"]["result_file"].string();
        std::vector<std::vector<double>> const lines = resultColumns(folder / file);
        EXPECT_NEAR(band["properties"]["half_width_last"].number(), 2 * std::sqrt(lines.back()[6]),
                    1e-9);
        EXPECT_EQ(band["properties"]["points"].number(), 5.0);
        EXPECT_FALSE(band["properties"]["cut_at_grid_edge"].boolean());
    }
    EXPECT_EQ(features[0]["properties"]["direction"].string(), "forward");
    EXPECT_EQ(features[2]["properties"]["direction"].string(), "backward");
    Json const& noBand = features[4]["properties"];
    EXPECT_EQ(noBand["particle"].number(), 3.0);
    EXPECT_TRUE(noBand["result_file"].isNull());
    EXPECT_TRUE(noBand["half_width_last"].isNull());
    EXPECT_EQ(features[4]["geometry"]["coordinates"].array().size(), 4u);
    Json const& well = features[5];
    EXPECT_EQ(well["properties"]["kind"].string(), "well");
    EXPECT_EQ(well["properties"]["q"].number(), -500.0);
    EXPECT_EQ(well["properties"]["row"].number(), 2.0);
    EXPECT_EQ(well["properties"]["column"].number(), 3.0);
    EXPECT_EQ(well["geometry"]["coordinates"][0].number(), 375.0);
    EXPECT_EQ(well["geometry"]["coordinates"][1].number(), 160.0);
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

using namespace testing_support;

// A path that starts left of the grid and runs far beyond its right edge: the points outside
// are counted, the view stays the grid and its margin, and the path is cut at the margin (a
// point a billion grid widths out once grew the view until the grid was a dot, or overflowed).
TEST_F(GoldenMap, PointsOutsideTheGridAreCountedAndCutAtTheMargin) {
    MapOutcome const before = run({"--width", "800"});
    ASSERT_TRUE(before.svg);
    Frame const frame = frameOf(*before.svg);
    writeFile(folder / "PATHLINE",
              "one\ntwo\nthree\n1 -50 150 0 0 0 1 2 1 1\n1 300 150 0 0 1 3 2 1 1\n"
              "1 700 150 0 0 2 4 2 1 1\n1 6e11 150 0 0 3 4 2 1 1\n");
    fs::remove(folder / "RESULT1.DAT");
    MapOutcome const out = run({"--width", "800"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    EXPECT_NE(out.run.out.find(
                  "\n3 points lie outside the grid; the picture shows them as far as its margin\n"),
              std::string::npos)
        << out.run.out;
    ASSERT_TRUE(out.svg);
    Frame const f = frameOf(*out.svg);
    EXPECT_EQ(f.left, frame.left);
    EXPECT_EQ(f.right, frame.right);
    EXPECT_EQ(f.bottom, frame.bottom);
    std::vector<Pixel> const line =
        pointsOf(*named(*withClass(*out.svg, "p1").at(0), "polyline").at(0));
    EXPECT_NEAR(line.front().x, f.left - 12, 0.01);  // twice the 6-pixel margin
    EXPECT_NEAR(line.back().x, f.right + 12, 0.01);
    EXPECT_NEAR(line.back().y, f.py(150), 0.01);
    EXPECT_TRUE(named(*withClass(*out.svg, "start").at(0), "circle").empty());  // out of view
}

// A long path of points closer than a quarter pixel keeps only those a quarter pixel apart,
// and always its first and last.
TEST_F(GoldenMap, PointsTooCloseToSeeAreDropped) {
    std::string pathline = "one\ntwo\nthree\n";
    for (int k = 0; k <= 200; ++k)
        pathline +=
            "1 " + std::to_string(10 + 0.01 * k) + " 150 0 0 " + std::to_string(k) + " 1 2 1 1\n";
    writeFile(folder / "PATHLINE", pathline);
    fs::remove(folder / "RESULT1.DAT");
    MapOutcome const out = run({});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    Frame const f = frameOf(*out.svg);
    std::vector<Pixel> const drawn =
        pointsOf(*named(*withClass(*out.svg, "p1").at(0), "polyline").at(0));
    EXPECT_LT(drawn.size(), 201u / 20);
    EXPECT_GE(drawn.size(), 3u);
    EXPECT_NEAR(drawn.front().x, f.px(10), 0.01);
    EXPECT_NEAR(drawn.back().x, f.px(12), 0.01);
    for (std::size_t k = 1; k + 1 < drawn.size(); ++k) EXPECT_GE(drawn[k].x - drawn[k - 1].x, 0.24);
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

using namespace testing_support;

// 250 columns of 1 and 2 rows of 100 in a picture 600 pixels wide: a column is narrower than
// 3 pixels, so only every tenth column edge is drawn inside the frame, while every row edge is.
TEST_F(GoldenMap, NarrowCellsShowEveryTenthLine) {
    writeFile(folder / "BAS.DAT", "narrow\n\n         1         2       250         1         4\n");
    std::string bcf =
        "         0        50\n 0\n         0       1.0\n        11       1.0(FREE)"
        "                       -1   DELR\n";
    for (int j = 0; j < 250; ++j) bcf += " 1.0";
    bcf += "\n        11       1.0(FREE)                       -1   DELC\n 100.0 100.0\n";
    writeFile(folder / "BCF.DAT", bcf);
    writeFile(folder / "PATHLINE",
              "one\ntwo\nthree\n1 10 150 0 0 0 10 1 1 1\n"
              "1 200 50 0 0 5 200 2 1 1\n");
    fs::remove(folder / "RESULT1.DAT");
    MapOutcome const out = run({"--width", "600"});
    ASSERT_EQ(out.run.status, 0) << out.run.err;
    ASSERT_TRUE(out.svg);
    std::vector<XmlElement const*> const lines = named(*withClass(*out.svg, "grid").at(0), "line");
    ASSERT_EQ(lines.size(), 24u + 1u);  // column edges 10, 20, ..., 240; the row edge
    XmlElement const& frame = withClass(*out.svg, "frame").at(0)->children.at(0);
    double const scale = frame.number("width") / 250;
    EXPECT_LT(scale, 3.0);
    EXPECT_NEAR(lines[0]->number("x1"), frame.number("x") + 10 * scale, 0.01);
    EXPECT_NEAR(lines[23]->number("x1"), frame.number("x") + 240 * scale, 0.01);
    EXPECT_EQ(
        out.run.out.find("Cells not shaded: BAS.DAT holds no IBOUND arrays\n") != std::string::npos,
        true)
        << out.run.out;
}

}  // namespace
}  // namespace velmor
