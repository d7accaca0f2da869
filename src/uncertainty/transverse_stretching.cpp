#include "uncertainty/transverse_stretching.hpp"

#include <cmath>

namespace velmor {
namespace {

// The direction of the path at point k: the chord between its neighbours, one-sided at the ends.
double flowAngle(Pathline const& path, std::int32_t k) {
    std::int32_t const before = k == 1 ? 1 : k - 1;
    std::int32_t const after = k == path.npoints ? k : k + 1;
    return directionAngle(path.pathX(after) - path.pathX(before),
                          path.pathY(after) - path.pathY(before));
}

double stretchRateAt(Pathline const& path, std::int32_t k, GridGeometry const& grid,
                     VelocityField const& vel) {
    return stretchRate(cellGradients(path.pathRow(k), path.pathColumn(k), grid, vel),
                       flowAngle(path, k));
}

}  // namespace

double directionAngle(double dx, double dy) {
    double a;
    if (dx != 0.0)
        a = std::atan(dy / dx);
    else
        a = dy >= 0.0 ? singlePi * 0.5 : -(singlePi * 0.5);
    if (dx >= 0.0) return dy >= 0.0 ? a : singlePi * 2.0 + a;
    return a + singlePi;
}

double threePointSlope(double f1, double f2, double f3, double w1, double w2, double w3) {
    double const r = (w1 + w2) / (w2 + w3);
    double const w = r * r;
    return (((w * f3 - f1) + (1.0 - w) * f2) * 2.0) / ((w1 + w2) + (w2 + w3) * w);
}

// u runs toward increasing column, v toward row 1, so every row-direction velocity enters with
// its sign turned.
CellGradients cellGradients(std::int32_t i, std::int32_t j, GridGeometry const& grid,
                            VelocityField const& vel) {
    std::int32_t const nrow = grid.nrow, ncol = grid.ncol;
    OneBased<double> const& delr = grid.delr;
    OneBased<double> const& delc = grid.delc;
    double const uc = vel.vColCentre(i, j);
    double const wc = vel.vRowCentre(i, j);
    CellGradients g{};

    // Normal gradients between the faces; the first column and row store only their far face,
    // so there the difference runs from the centre over half the width.
    if (j == 1)
        g.dudx = ((vel.vColFace(i, 1) - uc) * 2.0) / delr(1);
    else
        g.dudx = (vel.vColFace(i, j) - vel.vColFace(i, j - 1)) / delr(j);
    if (i == 1)
        g.dvdy = -(((wc - vel.vRowFace(1, j)) * 2.0) / delc(1));
    else
        g.dvdy = -((vel.vRowFace(i - 1, j) - vel.vRowFace(i, j)) / delc(i));

    // Cross gradients from the neighbouring centres. A single row (column) has no neighbour to
    // measure against: the flow is taken as uniform across it.
    if (nrow == 1)
        g.dudy = 0.0;
    else if (i == 1)
        g.dudy = ((uc - vel.vColCentre(2, j)) * 2.0) / (delc(1) + delc(2));
    else if (i == nrow)
        g.dudy = ((vel.vColCentre(i - 1, j) - uc) * 2.0) / (delc(i - 1) + delc(i));
    else
        g.dudy = threePointSlope(vel.vColCentre(i + 1, j), uc, vel.vColCentre(i - 1, j),
                                 delc(i + 1), delc(i), delc(i - 1));
    if (ncol == 1)
        g.dvdx = 0.0;
    else if (j == 1)
        g.dvdx = -(((vel.vRowCentre(i, 2) - wc) * 2.0) / (delr(1) + delr(2)));
    else if (j == ncol)
        g.dvdx = -(((wc - vel.vRowCentre(i, j - 1)) * 2.0) / (delr(j - 1) + delr(j)));
    else
        g.dvdx = -threePointSlope(vel.vRowCentre(i, j - 1), wc, vel.vRowCentre(i, j + 1),
                                  delr(j - 1), delr(j), delr(j + 1));
    return g;
}

// The relative rate at which a short line element lying across the path is stretched.
double stretchRate(CellGradients const& g, double theta) {
    double const s = std::sin(theta), c = std::cos(theta);
    return ((s * s) * g.dudx + (c * c) * g.dvdy) - c * (s * (g.dudy + g.dvdx));
}

OneBased<double> transverseStretching(Pathline const& path, GridGeometry const& grid,
                                      VelocityField const& velocity) {
    double const d = double(path.trackingDirection);
    OneBased<double> logStretch(path.npoints);
    if (path.npoints < 2) return logStretch;  // the rate at point 1 needs a second point
    double previousRate = stretchRateAt(path, 1, grid, velocity);
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double const dt = path.pathTime(k) - path.pathTime(k - 1);
        double const rate = stretchRateAt(path, k, grid, velocity);
        double const mean = ((previousRate + rate) * d) * 0.5;  // trapezoidal rule
        previousRate = rate;
        logStretch(k) = mean * dt + logStretch(k - 1);
    }
    return logStretch;
}

OneBased<double> integratePlanDivergence(Pathline const& path, GridGeometry const& grid,
                                         VelocityField const& velocity) {
    OneBased<double> integral(path.npoints);
    if (path.npoints < 2) return integral;
    auto divergenceAt = [&](std::int32_t k) {
        CellGradients const g = cellGradients(path.pathRow(k), path.pathColumn(k), grid, velocity);
        return g.dudx + g.dvdy;
    };
    double const d = double(path.trackingDirection);
    double previous = divergenceAt(1);
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double const rate = divergenceAt(k);
        double const mean = ((previous + rate) * d) * 0.5;
        previous = rate;
        integral(k) = mean * (path.pathTime(k) - path.pathTime(k - 1)) + integral(k - 1);
    }
    return integral;
}

}  // namespace velmor
