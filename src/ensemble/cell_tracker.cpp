#include "ensemble/cell_tracker.hpp"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace velmor {
namespace {

constexpr double never = std::numeric_limits<double>::infinity();

// Within [0, h] with velocity v0 at 0 and v1 at h, from position p: the time to the face the
// particle moves toward (never when it comes to rest first), and which (-1 the lower, +1 the
// upper).
struct FaceTime {
    double time = never;
    int face = 0;
};
FaceTime timeToFace(double v0, double v1, double p, double h) {
    double const a = (v1 - v0) / h;
    double const vp = v0 + a * p;
    FaceTime f;
    if (vp > 0.0 && v1 > 0.0) {
        f.face = 1;
        f.time = std::fabs(a) * h > 1e-10 * std::fabs(vp) ? std::log(v1 / vp) / a : (h - p) / vp;
    } else if (vp < 0.0 && v0 < 0.0) {
        f.face = -1;
        f.time = std::fabs(a) * h > 1e-10 * std::fabs(vp) ? std::log(v0 / vp) / a : -p / vp;
    }
    if (!(f.time >= 0.0)) f.time = f.face != 0 ? 0.0 : never;
    return f;
}
// The position after time t from p (velocity linear in position).
double moved(double v0, double v1, double p, double h, double t) {
    double const a = (v1 - v0) / h;
    double const vp = v0 + a * p;
    if (std::fabs(a * t) < 1e-10) return p + vp * t * (1.0 + 0.5 * a * t);
    return p + vp * std::expm1(a * t) / a;
}

}  // namespace

FaceVelocities faceVelocities(FlowSolution const& flow, FieldGrid grid, double porosity,
                              std::vector<char> stops) {
    std::size_t const cells = std::size_t(grid.nrow) * std::size_t(grid.ncol);
    FaceVelocities v{grid,
                     std::vector<double>(cells),
                     std::vector<double>(cells),
                     std::vector<double>(cells),
                     std::vector<double>(cells),
                     std::move(stops)};
    double const area = grid.cellSize * porosity;  // a face of unit thickness
    std::size_t const nc = std::size_t(grid.ncol);
    for (std::size_t c = 0; c < cells; ++c) {
        std::size_t const q = c % nc;
        v.rightFace[c] = flow.right[c] / area;
        v.left[c] = q > 0 ? flow.right[c - 1] / area : 0.0;
        v.bottom[c] = -flow.front[c] / area;  // the front face is the lower edge, + toward row + 1
        v.top[c] = c >= nc ? -flow.front[c - nc] / area : 0.0;
    }
    return v;
}

TrackedPath trackParticle(FaceVelocities const& v, double x, double y, double maxLength) {
    TrackedPath p;
    double const h = v.grid.cellSize;
    std::int32_t const nrow = v.grid.nrow, ncol = v.grid.ncol;
    auto columnOf = [&](double px) { return std::int32_t(std::floor(px / h)); };
    auto rowOf = [&](double py) { return nrow - 1 - std::int32_t(std::floor(py / h)); };
    std::int32_t q = columnOf(x), r = rowOf(y);
    double t = 0.0;
    auto record = [&](double px, double py) {
        p.x.push_back(px);
        p.y.push_back(py);
        p.time.push_back(t);
        p.row.push_back(r + 1);
        p.column.push_back(q + 1);
    };
    if (q < 0 || q >= ncol || r < 0 || r >= nrow) return p;
    record(x, y);
    // A path crosses a face at every step, so the number of steps is bounded by the cells a
    // path of maxLength can cross, with room for paths that wind.
    std::size_t const maxSteps = std::size_t(std::min(1e7, 4.0 * (maxLength / h + nrow + ncol)));
    for (std::size_t step = 0; step < maxSteps; ++step) {
        std::size_t const c = std::size_t(r) * std::size_t(ncol) + std::size_t(q);
        if (v.stops[c]) break;
        double const x0 = double(q) * h, y0 = double(nrow - 1 - r) * h;
        double const px = x - x0, py = y - y0;
        FaceTime const fx = timeToFace(v.left[c], v.rightFace[c], px, h);
        FaceTime const fy = timeToFace(v.bottom[c], v.top[c], py, h);
        double const dt = std::min(fx.time, fy.time);
        if (!(dt < never)) break;  // at rest in this cell
        double nx = fx.time <= fy.time ? (fx.face > 0 ? h : 0.0)
                                       : moved(v.left[c], v.rightFace[c], px, h, dt);
        double ny =
            fy.time < fx.time ? (fy.face > 0 ? h : 0.0) : moved(v.bottom[c], v.top[c], py, h, dt);
        nx = std::clamp(nx, 0.0, h);
        ny = std::clamp(ny, 0.0, h);
        double const chord = std::hypot(nx - px, ny - py);
        if (p.length + chord >= maxLength) {
            // the last piece, cut where the length is reached (straight enough within a cell)
            double const f = chord > 0.0 ? (maxLength - p.length) / chord : 0.0;
            t += dt * f;
            x = x0 + px + (nx - px) * f;
            y = y0 + py + (ny - py) * f;
            p.length = maxLength;
            record(x, y);
            break;
        }
        p.length += chord;
        t += dt;
        x = x0 + nx;
        y = y0 + ny;
        record(x, y);
        if (fx.time <= fy.time)
            q += fx.face;
        else
            r -= fy.face;  // up is toward row 1
        if (q < 0 || q >= ncol || r < 0 || r >= nrow) break;
    }
    return p;
}

}  // namespace velmor
