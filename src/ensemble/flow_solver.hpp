#pragma once
// Steady flow in one confined layer of square cells by cell-centred finite differences, as the
// flow model's block-centred scheme forms it: the conductance between two cells the harmonic
// mean of their conductivities (the cells are equal squares, the layer of unit thickness), no
// flow across the grid's edges but into fixed-head cells, and sources given per cell.
#include <cstdint>
#include <memory>
#include <vector>

#include "ensemble/gaussian_field.hpp"

namespace velmor {

struct FlowProblem {
    FieldGrid grid;
    std::vector<double> conductivity;  // K of each cell, row 1 first
    std::vector<double> fixedHead;     // the head of a fixed-head cell, NaN in every other
    std::vector<double> source;        // volume per time put into each cell (a well's is < 0)
};

// Which sparse solver: conjugate gradients with an incomplete Cholesky preconditioner, or a
// sparse LDL' factorisation (the direct one, kept for the benchmark's comparison).
enum class FlowSolver { conjugateGradient, cholesky };

struct FlowSolution {
    std::vector<double> head;
    // Flows through the faces, as the flow model's budget names them: right[n] from cell n to
    // its neighbour in the next column, front[n] to its neighbour in the next row (0 at the last
    // column and row).
    std::vector<double> right, front;
    int iterations = 0;  // of the conjugate gradients
    double error = 0.0;  // their relative residual at the end
};

// The factorisation's ordering and the pattern of its factor, which every field of conductivity
// on one grid and one set of fixed heads shares: found once, reused for the next field (a
// fifth of the cost of a factorisation on 800 x 400 cells). One a thread.
class FlowFactorisation {
public:
    FlowFactorisation();
    ~FlowFactorisation();
    FlowFactorisation(FlowFactorisation const&) = delete;
    FlowFactorisation& operator=(FlowFactorisation const&) = delete;
    struct Factor;
    std::unique_ptr<Factor> factor;
};

// Solves the problem; `guess` (empty, or a head per cell) starts the iterations, `reuse` keeps
// the factorisation's analysis between calls. Fails (failCommand) when no cell has a fixed head,
// the factorisation fails or the iterations do not converge.
FlowSolution solveFlow(FlowProblem const& problem, std::vector<double> const& guess = {},
                       FlowSolver solver = FlowSolver::cholesky,
                       FlowFactorisation* reuse = nullptr);

// The conductance between two cells of conductivity a and b: their harmonic mean, 0 when
// either is 0.
inline double interCellConductance(double a, double b) {
    return a > 0.0 && b > 0.0 ? 2.0 * a * b / (a + b) : 0.0;
}

}  // namespace velmor
