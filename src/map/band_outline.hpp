#pragma once
// The outline of a particle's band: the region its cross-sections sweep from one point of the
// path to the next, as polygons a GIS accepts for area, overlay and buffer.
#include <optional>
#include <span>
#include <vector>

namespace velmor {

struct PlanePoint {
    double x = 0.0, y = 0.0;
};

// A band's cross-section at one point: from its left edge to its right edge.
struct CrossSection {
    PlanePoint left, right;
};

// A closed ring, its last vertex the first again.
using Ring = std::vector<PlanePoint>;

struct OutlinePolygon {
    Ring outer;               // counter-clockwise, as RFC 7946 asks of exterior rings
    std::vector<Ring> holes;  // clockwise
};

struct PlaneBox {
    double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
};

struct BandOutline {
    std::vector<OutlinePolygon> polygons;  // one, or more where the band truly splits; none
                                           // for a band of no area
    bool clipped = false;                  // whether the box cut some of it away
};

// The union of the quadrilaterals between consecutive cross-sections (a quadrilateral whose
// sides cross, where the band turns faster than it is wide, as the two triangles that meet at
// the crossing), cut to `box` when one is given. Every polygon is simple: no ring touches or
// crosses itself, holes lie inside their exterior ring.
BandOutline bandOutline(std::span<CrossSection const> sections,
                        std::optional<PlaneBox> const& box = std::nullopt);

// Halfway from a to b, without the overflow of (a + b) / 2 near the largest doubles.
inline double midway(double a, double b) { return a + 0.5 * (b - a); }

// Twice the signed area of a closed ring: positive when it runs counter-clockwise.
double twiceSignedArea(Ring const& ring);

}  // namespace velmor
