/*
 * Checks the stretching exponent along a pathline from its smallest parts up to the file it is
 * written to. The angle, slope and gradient functions are tested first, then the strain rate
 * formed from them, then the integrals over travel time. LinearFlow supplies most of the data: its
 * gradients are known constants, so results on a grid of unequal cells can be compared with
 * hand-computed values. The remaining tests cover the conditions that stop a run, such as a cell
 * outside the grid, a bad width, a value that is not finite or an output file that cannot be
 * written; they catch the Failure and compare the line shown to the user.
 */
#include "uncertainty/transverse_stretching.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "run/particle_output.hpp"
#include "shown_failure.hpp"
#include "test_directory.hpp"
#include "uncertainty/path_builder.hpp"

namespace velmor {
namespace {

using testing_paths::makeGrid;
using testing_paths::makePath;
using testing_paths::PathPoint;
using testing_support::readFile;
using testing_support::writeFile;

struct AngleCase {
    char const* name;
    double dx, dy, expected;
};
class DirectionAngle : public testing::TestWithParam<AngleCase> {};
// The comparison is exact, so the expected values must mix precisions as the function does: a
// double-precision arctangent plus multiples of singlePi. Angles run from 0 up to a full turn; (1,
// -1) gives 2 singlePi - atan(1), about 5.498, and not -0.785.
TEST_P(DirectionAngle, CountsFromPlusXTowardPlusYWithSinglePrecisionPi) {
    AngleCase const& c = GetParam();
    EXPECT_EQ(directionAngle(c.dx, c.dy), c.expected) << c.dx << ", " << c.dy;
}
double const quarter = std::atan(1.0);
INSTANTIATE_TEST_SUITE_P(
    Quadrants, DirectionAngle,
    testing::Values(AngleCase{"PlusX", 1.0, 0.0, 0.0}, AngleCase{"First", 1.0, 1.0, quarter},
                    AngleCase{"PlusY", 0.0, 2.0, singlePi * 0.5},
                    AngleCase{"Second", -1.0, 1.0, -quarter + singlePi},
                    AngleCase{"MinusX", -3.0, 0.0, singlePi},
                    AngleCase{"Third", -1.0, -1.0, quarter + singlePi},
                    AngleCase{"MinusY", 0.0, -2.0, singlePi * 2.0 - singlePi * 0.5},
                    AngleCase{"Fourth", 1.0, -1.0, singlePi * 2.0 - quarter},
                    AngleCase{"ZeroVectorPointsAlongPlusY", 0.0, 0.0, singlePi * 0.5},
                    // a zero of either sign is zero and not negative
                    AngleCase{"NegativeZeroDx", -0.0, 1.0, singlePi * 0.5},
                    AngleCase{"NegativeZeroDy", 1.0, -0.0, 0.0}),
    [](auto const& row) { return std::string(row.param.name); });

TEST(ThreePointSlope, IsTheSlopeOfTheParabolaThroughUnequallySpacedCentres) {
    // Widths 1, 3, 2 put the centres at s = 0, 2, 4.5; f(s) = 1 + 2 s + s^2 / 2, f'(2) = 4.
    auto f = [](double s) { return 1.0 + 2.0 * s + 0.5 * s * s; };
    // The values are 1, 7 and 20.125, with slopes of 3 and 5.25 on the two sides. Weighting each
    // by the other side's distance gives (3 * 2.5 + 5.25 * 2) / 4.5 = 4, while a straight line
    // between the outer centres would give 4.25. The arguments are three values, then the three
    // cell widths in the same order.
    EXPECT_NEAR(threePointSlope(f(0.0), f(2.0), f(4.5), 1.0, 3.0, 2.0), 4.0, 1e-13);
    // and from cell 3 toward cell 1 the slope turns its sign
    EXPECT_NEAR(threePointSlope(f(4.5), f(2.0), f(0.0), 2.0, 3.0, 1.0), -4.0, 1e-13);
}

// A velocity field linear in the plan-view coordinates, sampled on the grid as the flow model
// stores it: u toward increasing column, the row-direction components (toward increasing row,
// that is toward -y) with the opposite sign of v.
struct LinearFlow {
    // The four slopes all differ, so a gradient taken from the wrong component or along the wrong
    // axis cannot match by chance.
    double u0 = 0.3, dudx = 0.05, dudy = -0.02;
    double v0 = -0.1, dvdx = 0.04, dvdy = -0.07;
    double u(double x, double y) const { return u0 + dudx * x + dudy * y; }
    double v(double x, double y) const { return v0 + dvdx * x + dvdy * y; }

    VelocityField sample(GridGeometry const& g) const {
        VelocityField f{GridArray<double>(g.nrow, g.ncol), GridArray<double>(g.nrow, g.ncol),
                        GridArray<double>(g.nrow, g.ncol), GridArray<double>(g.nrow, g.ncol)};
        // The origin is the grid's upper left corner: x grows with the column and y falls below 0
        // with the row. With a first row 1.5 high, its centre is at y = -0.75 and its lower face
        // at y = -1.5.
        double yTop = 0.0;
        for (std::int32_t i = 1; i <= g.nrow; ++i) {
            double const yc = yTop - g.delc(i) * 0.5, yFace = yTop - g.delc(i);
            double xLeft = 0.0;
            for (std::int32_t j = 1; j <= g.ncol; ++j) {
                double const xc = xLeft + g.delr(j) * 0.5, xFace = xLeft + g.delr(j);
                // In cell (1, 1) of a grid with delr 2 and delc 1.5 this is u(1, -0.75) = 0.3 +
                // 0.05 + 0.015 = 0.365 for the default slopes. Face values belong to the right and
                // lower faces, so the outer faces at x = 0 and y = 0 have no entry in the arrays.
                f.vColCentre(i, j) = u(xc, yc);
                f.vColFace(i, j) = u(xFace, yc);
                f.vRowCentre(i, j) = -v(xc, yc);
                f.vRowFace(i, j) = -v(xc, yFace);
                xLeft = xFace;
            }
            yTop = yFace;
        }
        return f;
    }
};

// On a linear field a difference over the right distance gives the true slope, whether central or
// one-sided, so the tolerance has room for rounding alone. The widths are unequal in both
// directions, which makes a wrong centre distance show up.
TEST(CellGradients, RecoverALinearFieldInEveryCellIncludingTheOuterRowsAndColumns) {
    LinearFlow const flow;
    GridGeometry const grid = makeGrid({2.0, 3.0, 1.0, 4.0}, {1.5, 2.5, 1.0, 3.0, 2.0});
    VelocityField const field = flow.sample(grid);
    for (std::int32_t i = 1; i <= grid.nrow; ++i)
        for (std::int32_t j = 1; j <= grid.ncol; ++j) {
            CellGradients const g = cellGradients(i, j, grid, field);
            EXPECT_NEAR(g.dudx, flow.dudx, 1e-14) << "row " << i << " column " << j;
            EXPECT_NEAR(g.dudy, flow.dudy, 1e-14) << "row " << i << " column " << j;
            EXPECT_NEAR(g.dvdx, flow.dvdx, 1e-14) << "row " << i << " column " << j;
            EXPECT_NEAR(g.dvdy, flow.dvdy, 1e-14) << "row " << i << " column " << j;
        }
}

TEST(CellGradients, ASingleRowOrColumnHasNoCrossGradientAcrossIt) {
    LinearFlow const flow;
    GridGeometry const row = makeGrid({2.0, 3.0, 1.0}, {1.5});
    // With one row there is no second value of u in y, so dudy is exactly 0 although the flow has
    // -0.02. The gradient along the row still has neighbours on both sides and must be recovered.
    CellGradients const inRow = cellGradients(1, 2, row, flow.sample(row));
    EXPECT_EQ(inRow.dudy, 0.0);
    EXPECT_NEAR(inRow.dvdx, flow.dvdx, 1e-14);
    GridGeometry const column = makeGrid({2.0}, {1.5, 2.5, 1.0});
    // Cell (3, 1) is in the last row, so dudy is here recovered from the edge of the grid.
    CellGradients const inColumn = cellGradients(3, 1, column, flow.sample(column));
    EXPECT_EQ(inColumn.dvdx, 0.0);
    EXPECT_NEAR(inColumn.dudy, flow.dudy, 1e-14);
}

TEST(StretchRate, IsTheNormalStrainAcrossThePath) {
    CellGradients const g{0.05, -0.02, 0.04, -0.07};
    // With the normal (-sin a, cos a) the rate is dudx sin^2 a - (dudy + dvdx) sin a cos a + dvdy
    // cos^2 a. At a = 0 the first two terms vanish exactly, so equality can be asked for.
    EXPECT_EQ(stretchRate(g, 0.0), g.dvdy);  // heading +x: the normal is +y
    // heading +y with single-precision pi: cos is -4.37e-8 rather than 0
    EXPECT_NEAR(stretchRate(g, singlePi * 0.5), g.dudx + 4.371139e-8 * (g.dudy + g.dvdx), 1e-15);
    double const pi = std::acos(-1.0);
    // A half turn changes the sign of both sine and cosine, and their products stay the same.
    EXPECT_NEAR(stretchRate(g, 1.0 + pi), stretchRate(g, 1.0), 1e-16);  // either way along it
}

// Recharge spread evenly over a rectangle: du/dx + dv/dy = 0.05 in every cell, whatever the
// cross gradients. The integral is that divergence times the travel time at every point, with
// the tracking direction's sign as the stretching takes it.
TEST(PlanDivergence, IsTheUniformDivergenceTimesTheTravelTime) {
    // The two changed slopes add up to 0.03 + 0.02 = 0.05; dudy and dvdx keep their defaults to
    // show that they do not enter.
    LinearFlow flow;
    flow.dudx = 0.03;
    flow.dvdy = 0.02;
    GridGeometry const grid = makeGrid({2.0, 3.0, 1.0, 4.0}, {1.5, 2.5, 1.0, 3.0, 2.0});
    VelocityField const field = flow.sample(grid);
    // Row and column are given by hand and must agree with the coordinates, since makePath copies
    // them without looking at a grid. The expected integrals at the later points are 0.05 * 1.5 =
    // 0.075, 0.2 and 0.35, negated for direction -1.
    std::vector<PathPoint> const points{{1.0, -1.0, 0.0, 1, 1},
                                        {3.0, -2.0, 1.5, 2, 2},
                                        {5.5, -4.5, 4.0, 3, 3},
                                        {8.0, -7.0, 7.0, 4, 4}};
    for (std::int32_t const direction : {1, -1}) {
        OneBased<double> const integral =
            integratePlanDivergence(makePath(points, direction), grid, field);
        EXPECT_EQ(integral(1), 0.0);
        for (std::int32_t k = 2; k <= 4; ++k)
            EXPECT_NEAR(integral(k), direction * 0.05 * points[std::size_t(k - 1)].t, 1e-15)
                << "point " << k << ", direction " << direction;
    }
}

// The member order matters: field is sampled from flow and grid, so both must be declared, and
// thereby initialised, before it.
class Stretching : public testing_support::TestDirectory {
protected:
    LinearFlow flow;
    GridGeometry grid = makeGrid({2.0, 3.0, 1.0, 4.0}, {1.5, 2.5, 1.0, 3.0, 2.0});
    VelocityField field = flow.sample(grid);

    // Along +x in row 2 the rate is dvdy = -0.07 at every point.
    Pathline alongX(std::int32_t direction, std::vector<double> times) {
        std::vector<PathPoint> points;
        // The points lie at x = 0.5, 1.5, 2.5 and so on. Column 1 ends at x = 2, so the third
        // point is the first one in column 2; y = -2 is inside row 2, which reaches from -1.5 to
        // -4.
        for (std::size_t n = 0; n < times.size(); ++n)
            points.push_back({0.5 + double(n), -2.0, times[n], 2, n < 2 ? 1 : 2});
        return makePath(points, direction);
    }
};

TEST_F(Stretching, IntegratesTheRateOverTimeWithTheSignOfTheDirection) {
    // equal times add nothing
    OneBased<double> const forward =
        transverseStretching(alongX(1, {0.0, 2.0, 2.0, 5.0}), grid, field);
    OneBased<double> const backward =
        transverseStretching(alongX(-1, {0.0, 2.0, 2.0, 5.0}), grid, field);
    // The sums are -0.07 * 2 = -0.14, then no change over the repeated time, then -0.07 * 5 =
    // -0.35. Reversing the direction must flip the sign exactly, which is why backward is compared
    // without a tolerance.
    double const expected[] = {0.0, -0.14, -0.14, -0.35};
    for (std::int32_t k = 1; k <= 4; ++k) {
        EXPECT_NEAR(forward(k), expected[k - 1], 1e-15) << k;
        EXPECT_EQ(backward(k), -forward(k)) << k;
    }
}

TEST_F(Stretching, WritesOneLinePerPointAfterTheFirstReplacingTheOldFile) {
    // The old content is longer than the two new lines, so text left behind by a missing
    // truncation would be seen.
    writeFile(dir / "VINT.DAT", std::string(500, 'x') + "\n");
    Pathline const path = alongX(1, {0.0, 2.0, 5.0});
    writeStretchingFile(path, transverseStretching(path, grid, field), dir);
    // The columns are the point number, the distance along the path and the exponent. Points are 1
    // apart, so the distances are 1 and 2, not the x coordinates 1.5 and 2.5.
    EXPECT_EQ(readFile(dir / "VINT.DAT"),
              "         2  0.1000000E+01 -0.1400000E+00\n"
              "         3  0.2000000E+01 -0.3500000E+00\n");
}

TEST_F(Stretching, AOnePointPathLeavesAnEmptyFile) {
    // An old file must be emptied even when there is no line to write, or results of an earlier
    // run would remain.
    writeFile(dir / "VINT.DAT", "old\n");
    Pathline const path = makePath({{3.0, 4.0, 1.0, 99, 99}});  // its cell is never looked at
    OneBased<double> const logStretch = transverseStretching(path, grid, field);
    writeStretchingFile(path, logStretch, dir);
    EXPECT_EQ(logStretch(1), 0.0);
    EXPECT_EQ(readFile(dir / "VINT.DAT"), "");
}

// The reason is the system's; a device is never replaced by a plain file.
TEST_F(Stretching, AFileThatCannotBeOpenedOrWrittenEndsTheRun) {
    std::filesystem::create_directory(dir / "VINT.DAT");
    bool const full = std::filesystem::exists("/dev/full");
    // The second attempt needs /dev/full, a device that not every system has; without it just the
    // directory case runs.
    for (int attempt = 0; attempt < (full ? 2 : 1); ++attempt) {
        if (attempt == 1) {  // opens, but every write fails
            // The directory from the first attempt is empty, so remove can delete it and free the
            // name for the link.
            std::filesystem::remove(dir / "VINT.DAT");
            std::filesystem::create_symlink("/dev/full", dir / "VINT.DAT");
        }
        Pathline path = alongX(1, {0.0, 2.0});
        try {
            writeStretchingFile(path, transverseStretching(path, grid, field), dir);
            ADD_FAILURE() << "no stop, attempt " << attempt;
        } catch (Failure const& failure_) {
            testing_support::ShownFailure const stop = testing_support::shown(failure_);
            EXPECT_EQ(stop.line, attempt == 0
                                     ? "velmor: cannot write VINT.DAT: Is a directory"
                                     : "velmor: cannot write VINT.DAT: not a regular file");
            EXPECT_TRUE(stop.onStandardError);
        }
    }
    if (full) {
        // Writing through the link must leave its target alone, so the device has to be a
        // character device still.
        EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
    }
}

// The row, column and widths vary by case. Point 1 stays in cell (1, 1), so a message that names
// point 1 comes from that cell or a neighbour of it.
struct GridCheckCase {
    char const* name;
    std::vector<double> delr, delc;
    std::int32_t row, column;
    std::string expected;  // empty: the path is accepted
};
class PathlineInGrid : public testing::TestWithParam<GridCheckCase> {};
TEST_P(PathlineInGrid, StopsWithOneLineNamingThePointAndTheCell) {
    GridCheckCase const& c = GetParam();
    GridGeometry const grid = makeGrid(c.delr, c.delc);
    Pathline const path = makePath({{0.0, 0.0, 0.0, 1, 1}, {1.0, 0.0, 1.0, c.row, c.column}}, 1, 7);
    // Accepted cases must return here, because the code below counts a missing stop as a failure.
    if (c.expected.empty()) {
        EXPECT_NO_THROW(checkPathlineInGrid(path, grid));
        return;
    }
    try {
        checkPathlineInGrid(path, grid);
        FAIL() << "no stop";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, c.expected);
        // These stops are not shown on standard error, unlike those for values that are not
        // finite; the diagnostic carries the program's prefix instead.
        EXPECT_FALSE(stop.onStandardError);
        EXPECT_TRUE(stop.diagnostic.starts_with("velmor: ")) << stop.diagnostic;
    }
}
std::vector<double> const threeColumns{2.0, 3.0, 1.0}, fourRows{1.5, 2.5, 1.0, 3.0};
// Widths are checked for a point's cell and its direct neighbours. A zero in column 2 is reported
// for point 1, whose cell is next to it, while a zero in column 3 passes when both points are in
// column 1. At the edge of the grid the absent neighbour is not asked for, so the far corner and a
// single row are accepted.
INSTANTIATE_TEST_SUITE_P(
    Cells, PathlineInGrid,
    testing::Values(
        GridCheckCase{"InsideAtTheFarCorner", threeColumns, fourRows, 4, 3, ""},
        GridCheckCase{"RowBeyondTheLast", threeColumns, fourRows, 5, 2,
                      "Point 2 of particle 7 lies outside the grid: row 5 (the grid has 4 rows)"},
        GridCheckCase{"RowZero", threeColumns, fourRows, 0, 2,
                      "Point 2 of particle 7 lies outside the grid: row 0 (the grid has 4 rows)"},
        GridCheckCase{"ColumnBeyondTheLast", threeColumns, fourRows, 1, 4,
                      "Point 2 of particle 7 lies outside the grid: column 4 (the grid has 3 "
                      "columns)"},
        GridCheckCase{"NegativeColumn", threeColumns, fourRows, 1, -1,
                      "Point 2 of particle 7 lies outside the grid: column -1 (the grid has 3 "
                      "columns)"},
        GridCheckCase{"ZeroColumnWidth",
                      {2.0, 0.0, 1.0},
                      fourRows,
                      2,
                      2,
                      "Point 1 of particle 7: column 2 has a width of 0; a width must be above 0"},
        GridCheckCase{
            "WidthNotANumber",
            {2.0, std::nan(""), 1.0},
            fourRows,
            1,
            1,
            "Point 1 of particle 7: column 2 has a width of nan; a width must be above 0"},
        GridCheckCase{"ZeroWidthOfANeighbourIsUnused", {2.0, 3.0, 0.0, 1.0}, fourRows, 2, 1, ""},
        GridCheckCase{"NegativeWidthOfTheCell",
                      threeColumns,
                      {1.5, 2.5, 2.0, -2.0},
                      4,
                      2,
                      "Point 2 of particle 7: row 4 has a width of -2; a width must be above 0"},
        GridCheckCase{"NegativeWidthOfANeighbour",
                      threeColumns,
                      {3.0, 1.0, -1.0, 1.0},
                      2,
                      2,
                      "Point 2 of particle 7: row 3 has a width of -1; a width must be above 0"},
        GridCheckCase{"SingleRowNeedsNoNeighbour", threeColumns, {1.5}, 1, 3, ""},
        GridCheckCase{"BelowASingleRow",
                      threeColumns,
                      {1.5},
                      2,
                      3,
                      "Point 2 of particle 7 lies outside the grid: row 2 (the grid has 1 row)"}),
    [](auto const& row) { return std::string(row.param.name); });

// A coordinate or time that is not a finite number stops the run where the path is loaded,
// whatever the cells; a path of one point too, as its start point feeds the initial moment.
TEST(PathlineInGrid, ACoordinateOrTimeThatIsNotFiniteStopsTheRun) {
    GridGeometry const grid = makeGrid(threeColumns, fourRows);
    double const inf = std::numeric_limits<double>::infinity();
    struct Case {
        std::vector<PathPoint> points;
        char const* expected;
    };
    // The last case also has a cell far outside the grid, yet the time is what is reported:
    // finiteness is tested before the cell. In the first case the distance becomes NaN too, but
    // the message names the coordinate it came from.
    for (Case const& c :
         {Case{{{0.0, 0.0}, {std::nan(""), 1.0}},
               "velmor: PATHLINE, point 2 of particle 7: the x coordinate is nan, not a finite "
               "number"},
          Case{{{0.0, -inf}},
               "velmor: PATHLINE, point 1 of particle 7: the y coordinate is -inf, not a finite "
               "number"},
          Case{{{0.0, 0.0, 0.0}, {1.0, 0.0, inf, 99, 99}},
               "velmor: PATHLINE, point 2 of particle 7: the time is inf, not a finite number"}}) {
        try {
            checkPathlineInGrid(makePath(c.points, 1, 7), grid);
            ADD_FAILURE() << "no stop: " << c.expected;
        } catch (Failure const& failure_) {
            testing_support::ShownFailure const stop = testing_support::shown(failure_);
            EXPECT_EQ(stop.line, c.expected);
            EXPECT_TRUE(stop.onStandardError);
        }
    }
}

// Only the values the cell gradients take are checked: a NaN elsewhere does not matter.
TEST_F(Stretching, AVelocityThatIsNotFiniteInTheCellsOfThePathStopsTheRun) {
    Pathline const path = alongX(1, {0.0, 2.0});  // both points in cell (row 2, column 1)
    EXPECT_NO_THROW(checkPathVelocities(path, grid, field));
    VelocityField broken = field;
    // Cell (5, 4) is far from the path. Cell (3, 1) is a neighbour, but its face value is not
    // used: across rows the gradient takes u at the cell centres.
    broken.vRowCentre(5, 4) = std::nan("");
    broken.vColFace(3, 1) = std::nan("");
    EXPECT_NO_THROW(checkPathVelocities(path, grid, broken));
    // The face value of the path's own cell does enter dudx. Both points use it, and the message
    // names the first of them.
    broken.vColFace(2, 1) = -std::numeric_limits<double>::infinity();
    try {
        checkPathVelocities(path, grid, broken);
        ADD_FAILURE() << "no stop";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line,
                  "velmor: VELOCITY.DAT block 5 (the column-direction velocity on the cell faces), "
                  "row 2, column 1: -inf, not a finite number, in the cell gradients of point 1 of "
                  "particle 1");
    }
}

TEST(PathlineInGrid, AOnePointPathUsesNoCellAtAll) {
    // Row 40 and column -3 are outside the grid, but a single point has no segment to integrate
    // over, so its cell is not needed. Its coordinates and time must still be finite.
    GridGeometry const grid = makeGrid(threeColumns, fourRows);
    EXPECT_NO_THROW(checkPathlineInGrid(makePath({{0.0, 0.0, 0.0, 40, -3}}), grid));
}

}  // namespace
}  // namespace velmor
