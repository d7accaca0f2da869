#include "uncertainty/transverse_stretching.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "stop/run_stop.hpp"
#include "textio/layout.hpp"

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

std::string pointName(Pathline const& path, std::int32_t k) {
    return "Point " + std::to_string(k) + " of particle " + std::to_string(path.particleId);
}

// The line on the console, and on standard error where the point and the grid come from.
[[noreturn]] void stopOutside(Pathline const& path, std::int32_t k, char const* what,
                              std::int32_t index, std::int32_t count, GridGeometry const& grid) {
    stopWithConsoleLine(
        pointName(path, k) + " lies outside the grid: " + what + " " + std::to_string(index) +
            " (the grid has " + std::to_string(count) + " " + what + (count == 1 ? ")" : "s)"),
        "PATHLINE places point " + std::to_string(k) + " of particle " +
            std::to_string(path.particleId) + " in column " + std::to_string(path.pathColumn(k)) +
            ", row " + std::to_string(path.pathRow(k)) + ", but the grid of BAS.DAT has " +
            std::to_string(grid.ncol) + " columns and " + std::to_string(grid.nrow) +
            " rows: the pathlines belong to another grid");
}

// The widths that the gradients of a cell at position n of `count` cells divide by, along one
// grid direction (`widths` are delr or delc): its own width, the sums of the widths toward its
// neighbours, and for an inner cell the span of all three.
void checkWidths(Pathline const& path, std::int32_t k, OneBased<double> const& widths,
                 std::int32_t n, std::int32_t count, char const* what) {
    auto stop = [&](std::string const& cells) {
        stopWithConsoleLine(pointName(path, k) + ": " + cells,
                            "BCF.DAT: the velocity gradients of the cell of point " +
                                std::to_string(k) + " of particle " +
                                std::to_string(path.particleId) + " divide by widths that are 0");
    };
    std::string const name(what);
    if (widths(n) == 0.0) stop(name + " " + std::to_string(n) + " has zero width");
    if (count == 1) return;
    auto checkPair = [&](std::int32_t a) {
        if (widths(a) + widths(a + 1) == 0.0)
            stop(name + "s " + std::to_string(a) + " and " + std::to_string(a + 1) +
                 " have zero width together");
    };
    if (n == 1) {
        checkPair(1);
    } else if (n == count) {
        checkPair(n - 1);
    } else {
        checkPair(n - 1);
        checkPair(n);
        // The three-point slope divides by a multiple of w1 + 2 w2 + w3 as well.
        if ((widths(n - 1) + widths(n)) + (widths(n) + widths(n + 1)) == 0.0)
            stop(name + "s " + std::to_string(n - 1) + " to " + std::to_string(n + 1) +
                 " have zero width together");
    }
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

void checkPathlineInGrid(Pathline const& path, GridGeometry const& grid) {
    // A path of one point takes no gradient at all, so its cell does not matter.
    if (path.npoints < 2) return;
    for (std::int32_t k = 1; k <= path.npoints; ++k) {
        std::int32_t const i = path.pathRow(k), j = path.pathColumn(k);
        if (i < 1 || i > grid.nrow) stopOutside(path, k, "row", i, grid.nrow, grid);
        if (j < 1 || j > grid.ncol) stopOutside(path, k, "column", j, grid.ncol, grid);
        checkWidths(path, k, grid.delr, j, grid.ncol, "column");
        checkWidths(path, k, grid.delc, i, grid.nrow, "row");
    }
}

void integrateTransverseStretching(Pathline& path, GridGeometry const& grid,
                                   VelocityField const& velocity) {
    double const d = double(path.trackingDirection);
    if (path.npoints >= 1) path.logStretch(1) = 0.0;
    if (path.npoints < 2) return;  // the rate at point 1 needs a second point
    double previousRate = stretchRateAt(path, 1, grid, velocity);
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        double const dt = path.pathTime(k) - path.pathTime(k - 1);
        double const rate = stretchRateAt(path, k, grid, velocity);
        double const mean = ((previousRate + rate) * d) * 0.5;  // trapezoidal rule
        previousRate = rate;
        path.logStretch(k) = mean * dt + path.logStretch(k - 1);
    }
}

void writeStretchingFile(Pathline const& path, std::filesystem::path const& dir) {
    // VINT.DAT is replaced for every particle; its lines are built in memory and written whole.
    std::string text;
    if (path.npoints >= 2) text.reserve(std::size_t(path.npoints - 1) * 41);
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        // VINT.DAT: I10, E15.7, E15.7
        putI(text, k, 10);
        putE(text, path.pathDistance(k), 15, 7);
        putE(text, path.logStretch(k), 15, 7);
        text += '\n';
    }

    auto stop = [] {
        stopWithDiagnostic("cannot write VINT.DAT: " + std::string(std::strerror(errno)));
    };
    std::FILE* file = std::fopen((dir / "VINT.DAT").c_str(), "w");
    if (file == nullptr) stop();
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) {
        std::fclose(file);
        stop();
    }
    if (std::fclose(file) != 0) stop();
}

}  // namespace velmor
