// The band's outline on shapes that fold it: every polygon valid and counter-clockwise, checked
// by the plain routine of polygon_check, and every cross-section inside it.
#include "map/band_outline.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "map/polygon_check.hpp"

namespace velmor {
namespace {

using testing_support::covers;
using testing_support::polygonFault;
using testing_support::TestPolygon;
using testing_support::Xy;

std::vector<TestPolygon> asTest(BandOutline const& outline) {
    std::vector<TestPolygon> out;
    for (OutlinePolygon const& polygon : outline.polygons) {
        TestPolygon p;
        for (Ring const* ring = &polygon.outer; ring;) {
            testing_support::TestRing r;
            for (PlanePoint const& v : *ring) r.push_back({v.x, v.y});
            p.rings.push_back(r);
            ring = p.rings.size() <= polygon.holes.size() ? &polygon.holes[p.rings.size() - 1]
                                                          : nullptr;
        }
        out.push_back(p);
    }
    return out;
}

// Cross-sections as velmor lays them: across the segment that ends at each point, half-width
// w(k) to either side, about the segment's midpoint.
std::vector<CrossSection> bandAlong(std::vector<PlanePoint> const& path,
                                    std::function<double(std::size_t)> const& halfWidth) {
    std::vector<CrossSection> sections;
    for (std::size_t k = 1; k < path.size(); ++k) {
        double const dx = path[k].x - path[k - 1].x, dy = path[k].y - path[k - 1].y;
        double const l = std::hypot(dx, dy), w = halfWidth(k);
        double const mx = 0.5 * (path[k].x + path[k - 1].x), my = 0.5 * (path[k].y + path[k - 1].y);
        sections.push_back(
            {{mx - dy / l * w, my + dx / l * w}, {mx + dy / l * w, my - dx / l * w}});
    }
    return sections;
}

std::vector<PlanePoint> arc(double cx, double cy, double r, double from, double to, int n) {
    std::vector<PlanePoint> points;
    for (int k = 0; k <= n; ++k) {
        double const a = from + (to - from) * k / n;
        points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
    return points;
}

std::vector<PlanePoint> line(PlanePoint a, PlanePoint b, int n) {
    std::vector<PlanePoint> points;
    for (int k = 0; k <= n; ++k)
        points.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
    return points;
}

std::vector<PlanePoint> joined(std::vector<std::vector<PlanePoint>> const& parts) {
    std::vector<PlanePoint> points;
    for (auto const& part : parts)
        for (PlanePoint const& p : part)
            if (points.empty() || std::hypot(p.x - points.back().x, p.y - points.back().y) > 0)
                points.push_back(p);
    return points;
}

double const pi = std::numbers::pi;

struct ShapeCase {
    std::string name;
    std::vector<CrossSection> sections;
    std::optional<PlaneBox> box;
    std::size_t polygons;  // how many the outline must have
};

void PrintTo(ShapeCase const& c, std::ostream* out) { *out << c.name; }

class BandShapes : public testing::TestWithParam<ShapeCase> {};

TEST_P(BandShapes, AreValidCounterClockwiseAndHoldEveryCrossSection) {
    ShapeCase const& c = GetParam();
    BandOutline const outline = bandOutline(c.sections, c.box);
    std::vector<TestPolygon> const polygons = asTest(outline);
    EXPECT_EQ(polygonFault(polygons), "");
    EXPECT_EQ(polygons.size(), c.polygons);
    EXPECT_EQ(outline.clipped, c.box.has_value());
    for (std::size_t k = 0; k < c.sections.size(); ++k)
        for (int s = 0; s <= 10; ++s) {
            CrossSection const& x = c.sections[k];
            Xy const p{x.left.x + (x.right.x - x.left.x) * s / 10,
                       x.left.y + (x.right.y - x.left.y) * s / 10};
            if (c.box &&
                (p.x < c.box->xmin || p.x > c.box->xmax || p.y < c.box->ymin || p.y > c.box->ymax))
                continue;
            EXPECT_TRUE(covers(polygons, p, 1e-9)) << "cross-section " << k << " at " << s << "/10";
        }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, BandShapes,
    testing::Values(
        // a bend of radius 10 under a band 30 wide on either side: every cross-section turns
        // about the bend's centre, and the two fans it sweeps meet only there
        ShapeCase{"WiderThanTheRadiusOfCurvature",
                  bandAlong(arc(0, 0, 10, 0, pi, 24), [](std::size_t) { return 30.0; }),
                  std::nullopt, 2},
        // the same bend under a band a little narrower than its radius: one piece
        ShapeCase{"NarrowerThanTheRadiusOfCurvature",
                  bandAlong(arc(0, 0, 10, 0, pi, 24), [](std::size_t) { return 9.0; }),
                  std::nullopt, 1},
        // up, a turn of radius 2, down beside the way up: the two legs' bands overlap
        ShapeCase{"Hairpin",
                  bandAlong(joined({line({0, 0}, {0, 100}, 10), arc(2, 100, 2, pi, 0, 8),
                                    line({4, 100}, {4, 0}, 10)}),
                            [](std::size_t) { return 6.0; }),
                  std::nullopt, 1},
        // out and straight back along itself, the band growing as velmor's does
        ShapeCase{"DoublingBack",
                  bandAlong(joined({line({0, 0}, {50, 0}, 5), line({50, 0}, {50, 0.5}, 1),
                                    line({50, 0.5}, {0, 0.5}, 5)}),
                            [](std::size_t k) { return 1.0 + double(k); }),
                  std::nullopt, 1},
        // a loop that crosses itself leaves the water it encloses as a hole
        ShapeCase{
            "LoopEnclosingAHole",
            bandAlong(joined({line({-50, -20}, {0, -20}, 5), arc(0, 0, 20, -pi / 2, 1.5 * pi, 40),
                              line({0, -20}, {50, -20}, 5)}),
                      [](std::size_t) { return 3.0; }),
            std::nullopt, 1},
        // growing from no width at the start, as a band with no initial moment does
        ShapeCase{"FromNoWidth",
                  bandAlong(line({0, 0}, {100, 30}, 20),
                            [](std::size_t k) { return 2.0 * std::sqrt(double(k - 1)); }),
                  std::nullopt, 1},
        // out over the grid's edge and back in: cut into two pieces
        ShapeCase{
            "CrossingTheGridEdgeTwice",
            bandAlong(joined({line({0, 50}, {120, 50}, 12), arc(120, 40, 10, pi / 2, -pi / 2, 10),
                              line({120, 30}, {0, 30}, 12)}),
                      [](std::size_t) { return 4.0; }),
            PlaneBox{-10, 0, 100, 100}, 2}),
    [](testing::TestParamInfo<ShapeCase> const& row) { return row.param.name; });

TEST(BandOutline, AStraightBandIsItsRectangle) {
    std::vector<CrossSection> const sections =
        bandAlong(line({0, 0}, {100, 0}, 10), [](std::size_t) { return 5.0; });
    BandOutline const outline = bandOutline(sections);
    ASSERT_EQ(outline.polygons.size(), 1u);
    EXPECT_TRUE(outline.polygons[0].holes.empty());
    // from the midpoint of the first segment to that of the last: 90 long, 10 wide
    EXPECT_NEAR(twiceSignedArea(outline.polygons[0].outer) / 2, 90.0 * 10.0, 1e-9);
    EXPECT_LE(outline.polygons[0].outer.size(), 5u + 18u);  // the collinear vertices may stay
}

TEST(BandOutline, TheLoopsHoleIsTheWaterItEncloses) {
    std::vector<CrossSection> const sections =
        bandAlong(joined({line({-50, -20}, {0, -20}, 5), arc(0, 0, 20, -pi / 2, 1.5 * pi, 40),
                          line({0, -20}, {50, -20}, 5)}),
                  [](std::size_t) { return 3.0; });
    BandOutline const outline = bandOutline(sections);
    ASSERT_EQ(outline.polygons.size(), 1u);
    ASSERT_EQ(outline.polygons[0].holes.size(), 1u);
    std::vector<TestPolygon> const polygons = asTest(outline);
    EXPECT_FALSE(covers(polygons, {0, 0}, 0));  // the loop's centre is open water
}

TEST(BandOutline, FewerThanTwoCrossSectionsHaveNoArea) {
    std::vector<CrossSection> const one = {{{0, 1}, {0, -1}}};
    EXPECT_TRUE(bandOutline(one).polygons.empty());
}

}  // namespace
}  // namespace velmor
