/*
 * Judges polygons by plain geometry: polygonFault() looks for the first breach of the ring rules
 * and describes it, and covers() tells whether a point lies in or close to a set of polygons.
 * Rings are closed lists of points, the last repeating the first, and the helpers walk consecutive
 * pairs, so an unclosed ring would lose its last edge. The fault search checks rings one at a
 * time, collects their edges, and then compares edges across all rings of all polygons.
 * Comparisons there are exact; a tolerance enters in covers() alone.
 */
#include "map/polygon_check.hpp"

#include <algorithm>
#include <cmath>

namespace velmor::testing_support {
namespace {

// Positive when b lies to the left of the line from o to a, negative to the right, zero on it: o
// (0,0), a (1,0), b (0,1) gives 1.
double cross(Xy o, Xy a, Xy b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// Tests the bounding box alone, so p must already be known to lie on the line through a and b;
// meet() makes sure of that with a zero cross product.
bool onSegment(Xy p, Xy a, Xy b) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// Whether the closed segments ab and cd have any point in common.
bool meet(Xy a, Xy b, Xy c, Xy d) {
    // The signs tell on which side of one segment's line the ends of the other lie. For
    // (0,0)-(2,2) and (0,2)-(2,0) they are -4, 4, 4, -4: opposite in both pairs, so the segments
    // cross.
    double const d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0)))
        return true;
    // What remains is touching or overlap, where some end lies exactly on the other segment.
    return (d1 == 0 && onSegment(a, c, d)) || (d2 == 0 && onSegment(b, c, d)) ||
           (d3 == 0 && onSegment(c, a, b)) || (d4 == 0 && onSegment(d, a, b));
}

// Shoelace sum, positive for a counter-clockwise ring: the unit square run that way sums to 2 and
// gives 1.
double signedArea(TestRing const& ring) {
    double sum = 0;
    for (std::size_t n = 1; n < ring.size(); ++n)
        sum += ring[n - 1].x * ring[n].y - ring[n].x * ring[n - 1].y;
    return sum / 2;
}

// Counts the edges crossed by a ray from p towards larger x; an odd count means inside.
bool insideRing(TestRing const& ring, Xy p) {
    bool inside = false;
    for (std::size_t n = 1; n < ring.size(); ++n) {
        Xy const a = ring[n - 1], b = ring[n];
        // Comparing both ends with > counts a vertex at the ray's height once for two edges
        // passing through it, and skips level edges, which would divide by zero.
        if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) / (b.y - a.y) * (b.x - a.x))
            inside = !inside;
    }
    return inside;
}

// t is the foot of the perpendicular, held to the segment: for p (5,4) and (0,0)-(2,0) it is 2.5,
// cut to 1, and the distance is hypot(3,4) = 5. A segment of no length is taken as the point a.
double distanceToSegment(Xy p, Xy a, Xy b) {
    double const dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    double const t = l2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return std::hypot(p.x - a.x - t * dx, p.y - a.y - t * dy);
}

// `ring` is numbered across all polygons, so edges from two polygons are not mistaken for edges of
// one ring.
struct Edge {
    Xy a, b;
    std::size_t ring, index, ringEdges;
};

}  // namespace

// Returns an empty string when no fault is found, else a text on the first one met.
std::string polygonFault(std::vector<TestPolygon> const& polygons) {
    std::vector<Edge> edges;
    std::size_t ringNumber = 0;
    for (std::size_t p = 0; p < polygons.size(); ++p) {
        if (polygons[p].rings.empty()) return "polygon " + std::to_string(p) + " has no ring";
        for (std::size_t r = 0; r < polygons[p].rings.size(); ++r, ++ringNumber) {
            TestRing const& ring = polygons[p].rings[r];
            std::string const name = "polygon " + std::to_string(p) + " ring " + std::to_string(r);
            // A closed triangle has 4 points, as its first is repeated.
            if (ring.size() < 4) return name + " has fewer than 3 vertices";
            if (ring.front().x != ring.back().x || ring.front().y != ring.back().y)
                return name + " is not closed";
            double const area = signedArea(ring);
            // Written as !(area > 0) so that a ring of zero area, or one whose area is not a
            // number, is a fault as well.
            if (r == 0 && !(area > 0)) return name + " (exterior) runs clockwise";
            if (r > 0 && !(area < 0)) return name + " (a hole) runs counter-clockwise";
            // Two vertices outside are needed for this fault. A hole that lies partly outside has
            // to cross the exterior ring, which the edge pairs below report.
            if (r > 0 && !insideRing(polygons[p].rings[0], ring[0]) &&
                !insideRing(polygons[p].rings[0], ring[1]))
                return name + " (a hole) lies outside its exterior ring";
            for (std::size_t n = 1; n < ring.size(); ++n)
                edges.push_back({ring[n - 1], ring[n], ringNumber, n - 1, ring.size() - 1});
        }
    }
    // every pair of edges; near ones first sorted by x so that the pairs tested stay few
    std::sort(edges.begin(), edges.end(), [](Edge const& e, Edge const& f) {
        return std::min(e.a.x, e.b.x) < std::min(f.a.x, f.b.x);
    });
    for (std::size_t i = 0; i < edges.size(); ++i) {
        Edge const& e = edges[i];
        double const right = std::max(e.a.x, e.b.x);
        // Edges are sorted by their left end, so once one starts to the right of e's right end, no
        // later one can meet e. The <= keeps those that start exactly there.
        for (std::size_t j = i + 1;
             j < edges.size() && std::min(edges[j].a.x, edges[j].b.x) <= right; ++j) {
            Edge const& f = edges[j];
            if (!meet(e.a, e.b, f.a, f.b)) continue;
            if (e.ring == f.ring) {
                std::size_t const gap = (e.index > f.index ? e.index - f.index : f.index - e.index);
                // The first and last edges of a ring are neighbours too: with 4 edges, 0 and 3
                // differ by 3.
                bool const neighbours = gap == 1 || gap == e.ringEdges - 1;
                if (neighbours) {
                    // consecutive edges meet at their shared vertex only, unless they fold back
                    auto const same = [](Xy u, Xy v) { return u.x == v.x && u.y == v.y; };
                    Xy const shared = same(e.a, f.a) || same(e.a, f.b) ? e.a : e.b;
                    Xy const other1 = same(e.a, shared) ? e.b : e.a;
                    Xy const other2 = same(f.a, shared) ? f.b : f.a;
                    if (cross(shared, other1, other2) != 0) continue;
                    // Both edges lie on one line here. A negative product means they run on
                    // straight, a positive one that the second goes back over the first: from
                    // (0,0), ends (1,0) and (2,0) give 2.
                    double const dot = (other1.x - shared.x) * (other2.x - shared.x) +
                                       (other1.y - shared.y) * (other2.y - shared.y);
                    if (dot <= 0) continue;
                    return "a ring folds back on itself at (" + std::to_string(shared.x) + ", " +
                           std::to_string(shared.y) + ")";
                }
            }
            // A single common point is enough, between two rings as well as between edges of one
            // ring that are not neighbours.
            return "edges meet near (" + std::to_string(e.a.x) + ", " + std::to_string(e.a.y) +
                   ") and (" + std::to_string(f.a.x) + ", " + std::to_string(f.a.y) + ")";
        }
    }
    return {};
}

// Every polygon needs its exterior ring at rings[0]. Closeness to an edge is tested first, so a
// point just outside, or just within a hole, still counts as covered.
bool covers(std::vector<TestPolygon> const& polygons, Xy p, double tolerance) {
    for (TestPolygon const& polygon : polygons) {
        for (TestRing const& ring : polygon.rings)
            for (std::size_t n = 1; n < ring.size(); ++n)
                if (distanceToSegment(p, ring[n - 1], ring[n]) <= tolerance) return true;
        if (!insideRing(polygon.rings[0], p)) continue;
        bool inHole = false;
        for (std::size_t r = 1; r < polygon.rings.size(); ++r)
            inHole = inHole || insideRing(polygon.rings[r], p);
        // A hole rules out this polygon alone; a later one may still cover the point.
        if (!inHole) return true;
    }
    return false;
}

}  // namespace velmor::testing_support
