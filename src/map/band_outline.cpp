#include "map/band_outline.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

// Boost.Geometry's overlay is what makes the union: it handles the touching and overlapping
// pieces a bending band gives (shared edges, vertices on edges) and hands back valid polygons
// with exterior rings counter-clockwise when told so. GEOS would do the same but is a C
// library with a run-time dependency; a sweep of our own would need the same care about
// degenerate contacts that the overlay already has.
// Its overlay, inlined here, trips g++'s flow analysis on members it fills before use.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/box.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop

namespace velmor {
namespace {

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false, true>;  // counter-clockwise, closed
using BMulti = bg::model::multi_polygon<BPolygon>;
using BBox = bg::model::box<BPoint>;

double cross(PlanePoint o, PlanePoint a, PlanePoint b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Where the segments pq and rs cross inside both (not at an end), if they do.
std::optional<PlanePoint> properCrossing(PlanePoint p, PlanePoint q, PlanePoint r, PlanePoint s) {
    double const d1 = cross(p, q, r), d2 = cross(p, q, s), d3 = cross(r, s, p), d4 = cross(r, s, q);
    if (!((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0))) return std::nullopt;
    if (!((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) return std::nullopt;
    double const t = d3 / (d3 - d4);
    return PlanePoint{p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t};
}

void addPiece(std::vector<PlanePoint> const& corners, double tiny, std::vector<BMulti>& pieces) {
    Ring ring;
    for (PlanePoint const& p : corners)
        if (ring.empty() || p.x != ring.back().x || p.y != ring.back().y) ring.push_back(p);
    while (ring.size() > 1 && ring.back().x == ring.front().x && ring.back().y == ring.front().y)
        ring.pop_back();
    if (ring.size() < 3) return;
    ring.push_back(ring.front());
    if (std::fabs(twiceSignedArea(ring)) <= tiny) return;  // a piece of no area adds nothing
    BPolygon polygon;
    for (PlanePoint const& p : ring) bg::append(polygon.outer(), BPoint(p.x, p.y));
    bg::correct(polygon);  // orders it counter-clockwise
    pieces.push_back(BMulti{polygon});
}

// A point where two consecutive cross-sections cross, at t along each (0 at the left edge,
// 1 at the right).
struct SplitPoint {
    double t;
    PlanePoint p;
};

double along(CrossSection const& s, PlanePoint p) {
    double const dx = s.right.x - s.left.x, dy = s.right.y - s.left.y;
    double const length2 = dx * dx + dy * dy;
    return length2 > 0.0 ? ((p.x - s.left.x) * dx + (p.y - s.left.y) * dy) / length2 : 0.0;
}

// The band's pieces. Where two cross-sections cross, the point of crossing becomes a vertex
// of every piece that has either cross-section as a side, with the same coordinates in each:
// neighbouring pieces then share their sides exactly, vertex for vertex, and the union joins
// them without the gaps and slivers that a crossing point a rounding off the side would leave.
class Sweep {
public:
    Sweep(std::span<CrossSection const> sections, double tiny, double close)
        : sections_(sections), splits_(sections.size()), tiny_(tiny), close_(close) {}

    std::vector<BMulti> pieces() {
        std::size_t const n = sections_.size();
        std::vector<std::optional<PlanePoint>> crossing(n);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            CrossSection const& from = sections_[k];
            CrossSection const& to = sections_[k + 1];
            crossing[k] = properCrossing(to.left, to.right, from.right, from.left);
            if (!crossing[k]) continue;
            // a crossing at an end of either cross-section is none: the quadrilateral is
            // simple but for rounding
            if (near(*crossing[k], from.left) || near(*crossing[k], from.right) ||
                near(*crossing[k], to.left) || near(*crossing[k], to.right)) {
                crossing[k].reset();
                continue;
            }
            // where a band turns about one point, many cross-sections cross there: points a
            // rounding apart are one vertex, or the pieces would meet in spikes
            for (SplitPoint const& known : splits_[k])
                if (near(*crossing[k], known.p)) crossing[k] = known.p;
            splits_[k].push_back({along(from, *crossing[k]), *crossing[k]});
            splits_[k + 1].push_back({along(to, *crossing[k]), *crossing[k]});
        }
        for (auto& list : splits_)
            std::sort(list.begin(), list.end(),
                      [](SplitPoint const& a, SplitPoint const& b) { return a.t < b.t; });
        std::vector<BMulti> out;
        out.reserve(n);
        for (std::size_t k = 0; k + 1 < n; ++k) {
            PlanePoint const a = sections_[k].left, b = sections_[k + 1].left;
            PlanePoint const c = sections_[k + 1].right, d = sections_[k].right;
            std::vector<PlanePoint> ring;
            if (crossing[k]) {
                // the cross-sections cross: the band turns about a point between its edges
                PlanePoint const p = *crossing[k];
                double const tk = along(sections_[k], p), tk1 = along(sections_[k + 1], p);
                ring = {a, b};
                side(ring, k + 1, 0.0, tk1);
                ring.push_back(p);
                side(ring, k, tk, 0.0);
                addPiece(ring, tiny_, out);
                ring = {p};
                side(ring, k + 1, tk1, 1.0);
                ring.push_back(c);
                ring.push_back(d);
                side(ring, k, 1.0, tk);
                addPiece(ring, tiny_, out);
            } else if (std::optional<PlanePoint> const q = properCrossing(a, b, c, d)) {
                // the edges cross: the cross-section turns over between the two points
                ring = {a, *q, d};
                side(ring, k, 1.0, 0.0);
                addPiece(ring, tiny_, out);
                ring = {*q, b};
                side(ring, k + 1, 0.0, 1.0);
                ring.push_back(c);
                addPiece(ring, tiny_, out);
            } else {
                ring = {a, b};
                side(ring, k + 1, 0.0, 1.0);
                ring.push_back(c);
                ring.push_back(d);
                side(ring, k, 1.0, 0.0);
                addPiece(ring, tiny_, out);
            }
        }
        return out;
    }

private:
    bool near(PlanePoint p, PlanePoint q) const {
        return std::fabs(p.x - q.x) <= close_ && std::fabs(p.y - q.y) <= close_;
    }
    // The split points of cross-section k strictly between t = from and t = to, in that order.
    void side(std::vector<PlanePoint>& ring, std::size_t k, double from, double to) const {
        std::vector<SplitPoint> const& list = splits_[k];
        if (from <= to) {
            for (SplitPoint const& s : list)
                if (s.t > from && s.t < to) ring.push_back(s.p);
        } else {
            for (auto s = list.rbegin(); s != list.rend(); ++s)
                if (s->t < from && s->t > to) ring.push_back(s->p);
        }
    }

    std::span<CrossSection const> sections_;
    std::vector<std::vector<SplitPoint>> splits_;
    double tiny_, close_;
};

// Pairs merged level by level, so that each union joins pieces of like size and the work
// grows as n log n rather than n squared.
BMulti unionOf(std::vector<BMulti> pieces) {
    if (pieces.empty()) return {};
    while (pieces.size() > 1) {
        std::vector<BMulti> next;
        next.reserve(pieces.size() / 2 + 1);
        for (std::size_t n = 0; n + 1 < pieces.size(); n += 2) {
            BMulti joined;
            bg::union_(pieces[n], pieces[n + 1], joined);
            next.push_back(std::move(joined));
        }
        if (pieces.size() % 2 == 1) next.push_back(std::move(pieces.back()));
        pieces = std::move(next);
    }
    return std::move(pieces.front());
}

Ring ringOf(bg::model::ring<BPoint, false, true> const& ring) {
    Ring out;
    out.reserve(ring.size());
    for (BPoint const& p : ring) out.push_back({p.x(), p.y()});
    return out;
}

}  // namespace

double twiceSignedArea(Ring const& ring) {
    double sum = 0.0;
    for (std::size_t n = 1; n < ring.size(); ++n)
        sum += ring[n - 1].x * ring[n].y - ring[n].x * ring[n - 1].y;
    return sum;
}

BandOutline bandOutline(std::span<CrossSection const> sections,
                        std::optional<PlaneBox> const& box) {
    BandOutline outline;
    if (sections.size() < 2) return outline;
    double size = 0.0;
    for (CrossSection const& s : sections)
        size = std::max({size, std::fabs(s.left.x - sections[0].left.x),
                         std::fabs(s.left.y - sections[0].left.y),
                         std::fabs(s.right.x - sections[0].left.x),
                         std::fabs(s.right.y - sections[0].left.y)});
    // pieces below this area are rounding, not band: a cross-section of no width at the start
    double const tiny = 1e-20 * size * size;
    BMulti shape = unionOf(Sweep(sections, tiny, 1e-9 * size).pieces());
    if (box) {
        BBox const frame(BPoint(box->xmin, box->ymin), BPoint(box->xmax, box->ymax));
        BBox const extent = bg::return_envelope<BBox>(shape);
        if (!bg::is_empty(shape) &&
            (extent.min_corner().x() < box->xmin || extent.min_corner().y() < box->ymin ||
             extent.max_corner().x() > box->xmax || extent.max_corner().y() > box->ymax)) {
            BMulti cut;
            bg::intersection(shape, frame, cut);
            shape = std::move(cut);
            outline.clipped = true;
        }
    }
    // The overlay of many pieces that share edges leaves slivers of rounding, holes and parts
    // a millionth of a cell across, which mean nothing and which a GIS may take for touching
    // rings: those below a hundred-millionth of the band's extent squared are dropped.
    double const sliver = 1e-8 * size * size;
    for (BPolygon const& polygon : shape) {
        if (std::fabs(bg::area(polygon.outer())) <= sliver) continue;
        OutlinePolygon out;
        out.outer = ringOf(polygon.outer());
        for (auto const& hole : polygon.inners())
            if (std::fabs(bg::area(hole)) > sliver) out.holes.push_back(ringOf(hole));
        outline.polygons.push_back(std::move(out));
    }
    if (box) {
        // at magnitudes near the limits of doubles the overlay can hand back points it never
        // cut: such an outline is refused, not drawn
        double const slack = 1e-9 * std::max(box->xmax - box->xmin, box->ymax - box->ymin);
        for (OutlinePolygon const& polygon : outline.polygons)
            for (PlanePoint const& p : polygon.outer)
                if (!(p.x >= box->xmin - slack && p.x <= box->xmax + slack &&
                      p.y >= box->ymin - slack && p.y <= box->ymax + slack))
                    throw std::runtime_error("a vertex of the cut outline lies outside the grid");
    }
    return outline;
}

}  // namespace velmor
