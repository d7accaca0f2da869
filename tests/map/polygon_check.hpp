#pragma once
// An independent check of the polygons the map writes, by plain segment tests and the
// crossing-number rule, sharing nothing with the overlay that made them.
#include <string>
#include <vector>

namespace velmor::testing_support {

struct Xy {
    double x, y;
};
using TestRing = std::vector<Xy>;  // closed: the last vertex is the first
struct TestPolygon {
    std::vector<TestRing> rings;  // the exterior ring, then the holes
};

// Empty when the polygons are valid in the sense a GIS asks for: every ring closed, of at least
// three distinct vertices, exterior rings counter-clockwise and holes clockwise, no two edges of
// all the rings meeting except consecutive edges of one ring at their shared vertex, every hole
// inside its exterior ring. Otherwise the first fault found.
std::string polygonFault(std::vector<TestPolygon> const& polygons);

// Whether p lies inside the polygons or within `tolerance` of a ring.
bool covers(std::vector<TestPolygon> const& polygons, Xy p, double tolerance);

}  // namespace velmor::testing_support
