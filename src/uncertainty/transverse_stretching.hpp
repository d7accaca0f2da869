#pragma once
// The rate at which the flow stretches a short line element lying across the path, from the
// velocity gradients of each point's cell, integrated over the travel time.
#include <cstdint>

#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "model/grid_geometry.hpp"

namespace velmor {

// Single-precision pi, on purpose: the angles and the results were always formed with it.
inline constexpr double singlePi = 3.1415927410125732;

// Angle of (dx, dy) from +x toward +y, in [0, 2 pi); the zero vector gives pi / 2.
double directionAngle(double dx, double dy);
// Slope at the middle of three adjacent cell centres of the parabola through f1, f2, f3, the
// cells being w1, w2, w3 wide, in the direction from cell 1 toward cell 3.
double threePointSlope(double f1, double f2, double f3, double w1, double w2, double w3);

// The velocity gradients of a cell in the plan-view frame (x toward increasing column, y toward
// row 1; u and v the velocity components along them).
struct CellGradients {
    double dudx, dudy, dvdx, dvdy;
};
// The gradients of cell (row i, column j): normal ones between its faces, cross ones from the
// neighbouring centres (one-sided in the first and last row or column, 0 across a grid of a
// single row or column).
CellGradients cellGradients(std::int32_t i, std::int32_t j, GridGeometry const& grid,
                            VelocityField const& velocity);
// n . grad(v) . n for the unit normal n = (-sin theta, cos theta) of a path heading theta.
double stretchRate(CellGradients const& gradients, double theta);

// The logarithm of the stretching across the path at each point: the stretching rate across
// the path integrated over the travel time from point 1 (trapezoidal rule), with the sign of the
// tracking direction; element 1 is 0. For a path inside the grid whose cell gradients are finite
// (checkPathlineInGrid, checkPathVelocities).
OneBased<double> transverseStretching(Pathline const& path, GridGeometry const& grid,
                                      VelocityField const& velocity);

// The time integral from point 1 of the plan divergence du/dx + dv/dy of each point's cell, from
// the same cell gradients, by the same trapezoidal rule and with the same sign as the
// stretching: point by point, element 1 being 0. In a plan flow without sources it is 0; where
// recharge, leakage or storage feeds the layer (or a well draws from it) it is the part of the
// stretching that comes from them rather than from the turning of the flow.
OneBased<double> integratePlanDivergence(Pathline const& path, GridGeometry const& grid,
                                         VelocityField const& velocity);

}  // namespace velmor
