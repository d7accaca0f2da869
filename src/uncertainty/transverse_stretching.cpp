#include "uncertainty/transverse_stretching.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>

#include "base/run_stop.hpp"
#include "textio/layout.hpp"
#include "files/replaced_file.hpp"
#include "textio/text_file.hpp"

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
// grid direction (`widths` are delr or delc): its own and those of its neighbours. Each must be
// a finite width above 0; then every sum the gradients divide by is above 0 as well.
void checkWidths(Pathline const& path, std::int32_t k, OneBased<double> const& widths,
                 std::int32_t n, std::int32_t count, char const* what) {
    auto check = [&](std::int32_t m) {
        double const w = widths(m);
        if (w > 0.0 && std::isfinite(w)) return;
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", w);
        stopWithConsoleLine(pointName(path, k) + ": " + what + " " + std::to_string(m) +
                                " has a width of " + shown + "; a width must be above 0",
                            "BCF.DAT: the velocity gradients of the cell of point " +
                                std::to_string(k) + " of particle " +
                                std::to_string(path.particleId) +
                                " divide by a width that is not above 0");
    };
    check(n);
    if (count == 1) return;
    if (n > 1) check(n - 1);
    if (n < count) check(n + 1);
}

// A coordinate or time of the path that is not a finite number.
void checkFinite(Pathline const& path, std::int32_t k, double value, char const* what) {
    if (std::isfinite(value)) return;
    char shown[32];
    std::snprintf(shown, sizeof shown, "%g", value);
    stopWithDiagnostic("PATHLINE, point " + std::to_string(k) + " of particle " +
                       std::to_string(path.particleId) + ": the " + what + " is " + shown +
                       ", not a finite number");
}

// The velocity arrays as VELOCITY.DAT gives them, for naming a value.
struct VelocityBlock {
    GridArray<double> const VelocityField::*array;
    int block;
    char const* what;
};
constexpr VelocityBlock columnCentres{&VelocityField::vColCentre, 2,
                                      "the column-direction velocity at the cell centres"};
constexpr VelocityBlock rowCentres{&VelocityField::vRowCentre, 3,
                                   "the row-direction velocity at the cell centres"};
constexpr VelocityBlock columnFaces{&VelocityField::vColFace, 5,
                                    "the column-direction velocity on the cell faces"};
constexpr VelocityBlock rowFaces{&VelocityField::vRowFace, 6,
                                 "the row-direction velocity on the cell faces"};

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
    for (std::int32_t k = 1; k <= path.npoints; ++k) {
        checkFinite(path, k, path.pathX(k), "x coordinate");
        checkFinite(path, k, path.pathY(k), "y coordinate");
        checkFinite(path, k, path.pathTime(k), "time");
    }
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

void checkPathVelocities(Pathline const& path, GridGeometry const& grid,
                         VelocityField const& velocity) {
    if (path.npoints < 2) return;
    std::int32_t const nrow = grid.nrow, ncol = grid.ncol;
    for (std::int32_t k = 1; k <= path.npoints; ++k) {
        std::int32_t const i = path.pathRow(k), j = path.pathColumn(k);
        auto check = [&](VelocityBlock const& block, std::int32_t row, std::int32_t column) {
            double const v = (velocity.*block.array)(row, column);
            if (std::isfinite(v)) return;
            char shown[32];
            std::snprintf(shown, sizeof shown, "%g", v);
            stopWithDiagnostic("VELOCITY.DAT block " + std::to_string(block.block) + " (" +
                               block.what + "), row " + std::to_string(row) + ", column " +
                               std::to_string(column) + ": " + shown +
                               ", not a finite number, in the cell gradients of point " +
                               std::to_string(k) + " of particle " +
                               std::to_string(path.particleId));
        };
        // Exactly the values cellGradients takes for this cell.
        if (j == 1) {
            check(columnFaces, i, 1);
            check(columnCentres, i, j);
        } else {
            check(columnFaces, i, j - 1);
            check(columnFaces, i, j);
        }
        if (i == 1) {
            check(rowCentres, i, j);
            check(rowFaces, 1, j);
        } else {
            check(rowFaces, i - 1, j);
            check(rowFaces, i, j);
        }
        if (nrow > 1) {
            if (i > 1) check(columnCentres, i - 1, j);
            check(columnCentres, i, j);
            if (i < nrow) check(columnCentres, i + 1, j);
        }
        if (ncol > 1) {
            if (j > 1) check(rowCentres, i, j - 1);
            check(rowCentres, i, j);
            if (j < ncol) check(rowCentres, i, j + 1);
        }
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

    // Replaced only when complete, and never when the name leads to another file of the run.
    std::string const whatItIs = "VINT.DAT, which this run writes";
    // Replaced for every particle: one file takes turns with the one it replaces.
    ReplacedFile file(dir / "VINT.DAT", ReplacedFile::Kind::repeated);
    if (!file.failed() && file.replaced()) {
        if (std::optional<std::string> const used = runFileAt(*file.replaced());
            used && *used != whatItIs)
            stopWithDiagnostic("cannot write VINT.DAT: it is " + *used);
    }
    file.write(text);
    if (!file.commit()) stopWithDiagnostic("cannot write VINT.DAT: " + file.reason());
    noteRunFile(file.written(), whatItIs);
}

}  // namespace velmor
