#pragma once
// Small pathlines and grids built in memory for the tests of the uncertainty computation.
#include <cmath>
#include <cstdint>
#include <vector>

#include "input/pathline.hpp"
#include "model/grid_geometry.hpp"

namespace velmor::testing_paths {

struct PathPoint {
    double x, y, t = 0.0;
    std::int32_t row = 1, column = 1;
};

// A path through the given points, with the cumulative chord length as its distance, as the
// pathline reader forms it, and logStretch zero.
inline Pathline makePath(std::vector<PathPoint> const& points, std::int32_t direction = 1,
                         std::int32_t particleId = 1) {
    Pathline p = sizedPathline(particleId, std::int32_t(points.size()));
    for (std::int32_t k = 1; k <= p.npoints; ++k) {
        PathPoint const& q = points[std::size_t(k - 1)];
        p.pathX(k) = q.x;
        p.pathY(k) = q.y;
        p.pathTime(k) = q.t;
        p.pathRow(k) = q.row;
        p.pathColumn(k) = q.column;
        p.pathLayer(k) = 1;
        if (k > 1)
            p.pathDistance(k) =
                p.pathDistance(k - 1) + std::hypot(q.x - p.pathX(k - 1), q.y - p.pathY(k - 1));
    }
    p.trackingDirection = direction;
    if (p.npoints > 0) {
        p.startX = p.pathX(1);
        p.startY = p.pathY(1);
    }
    return p;
}

inline GridGeometry makeGrid(std::vector<double> const& delr, std::vector<double> const& delc) {
    GridGeometry g;
    g.ncol = std::int32_t(delr.size());
    g.nrow = std::int32_t(delc.size());
    g.nlay = 1;
    g.delr = OneBased<double>(g.ncol);
    g.delc = OneBased<double>(g.nrow);
    for (std::int32_t j = 1; j <= g.ncol; ++j) g.delr(j) = delr[std::size_t(j - 1)];
    for (std::int32_t i = 1; i <= g.nrow; ++i) g.delc(i) = delc[std::size_t(i - 1)];
    return g;
}

}  // namespace velmor::testing_paths
