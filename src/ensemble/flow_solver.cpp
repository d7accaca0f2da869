/*
 * Sets up one balance equation for each cell without a fixed head, solves them for the heads and
 * derives the face flows from the result. Fixed heads enter only the right-hand side, which keeps
 * the matrix symmetric, as both solvers need. The direct solver can carry its symbolic analysis
 * from call to call in a FlowFactorisation; the iterative one can start from a guess instead.
 */
#include "ensemble/flow_solver.hpp"

#define EIGEN_DONT_PARALLELIZE  // one realisation a thread: the bits must not depend on a team
#include <Eigen/IterativeLinearSolvers>
#include <Eigen/SparseCholesky>
#include <Eigen/SparseCore>
#include <cmath>
#include <cstddef>
#include <string>

#include "base/failure.hpp"

namespace velmor {

// `size` and `nonZeros` describe the matrix last analysed; -1 matches no matrix, so the first use
// runs the analysis.
struct FlowFactorisation::Factor {
    Eigen::SimplicialLDLT<Eigen::SparseMatrix<double>> ldlt;
    Eigen::Index size = -1, nonZeros = -1;
};
FlowFactorisation::FlowFactorisation() : factor(std::make_unique<Factor>()) {}
// Defined here, where Factor is complete: the unique_ptr cannot delete an incomplete type.
FlowFactorisation::~FlowFactorisation() = default;

FlowSolution solveFlow(FlowProblem const& problem, std::vector<double> const& guess,
                       FlowSolver solver, FlowFactorisation* reuse) {
    std::int32_t const nrow = problem.grid.nrow, ncol = problem.grid.ncol;
    std::size_t const cells = std::size_t(nrow) * std::size_t(ncol);
    // Maps a cell to its equation, -1 for a fixed head: fixedHead {NaN, 5, NaN} gives {0, -1, 1}.
    std::vector<std::ptrdiff_t> unknown(cells, -1);
    std::ptrdiff_t n = 0;
    for (std::size_t c = 0; c < cells; ++c)
        if (std::isnan(problem.fixedHead[c])) unknown[c] = n++;
    // With no fixed head, adding a constant to every head would change no flow, so the matrix
    // would be singular.
    if (std::size_t(n) == cells) failCommand("the flow problem has no fixed head");

    std::vector<Eigen::Triplet<double>> entries;
    entries.reserve(std::size_t(n) * 5);
    Eigen::VectorXd rhs = Eigen::VectorXd::Zero(n);
    auto cellOf = [&](std::int32_t r, std::int32_t q) {
        return std::size_t(r) * std::size_t(ncol) + std::size_t(q);
    };
    for (std::int32_t r = 0; r < nrow; ++r)
        for (std::int32_t q = 0; q < ncol; ++q) {
            std::size_t const c = cellOf(r, q);
            std::ptrdiff_t const row = unknown[c];
            if (row < 0) continue;
            double diagonal = 0.0;
            auto link = [&](std::int32_t r2, std::int32_t q2) {
                // Leaving out a neighbour beyond the grid is what makes the edge a no-flow
                // boundary.
                if (r2 < 0 || r2 >= nrow || q2 < 0 || q2 >= ncol) return;
                std::size_t const o = cellOf(r2, q2);
                double const g =
                    interCellConductance(problem.conductivity[c], problem.conductivity[o]);
                // The diagonal counts links to fixed heads as well. Conductance 2 to an unknown
                // cell and 3 to a fixed head of 10 give diagonal 5, an entry of -2 and 30 on the
                // right.
                diagonal += g;
                if (unknown[o] >= 0)
                    entries.emplace_back(row, unknown[o], -g);
                else
                    rhs[row] += g * problem.fixedHead[o];
            };
            link(r - 1, q);
            link(r + 1, q);
            link(r, q - 1);
            link(r, q + 1);
            entries.emplace_back(row, row, diagonal);
            rhs[row] += problem.source[c];
        }
    Eigen::SparseMatrix<double> a(n, n);
    a.setFromTriplets(entries.begin(), entries.end());

    FlowSolution s;
    Eigen::VectorXd x(n);
    if (solver == FlowSolver::cholesky) {
        FlowFactorisation own;
        FlowFactorisation::Factor& f = reuse ? *reuse->factor : *own.factor;
        // Zero conductances are stored as entries too, so a new conductivity field on the same
        // grid and fixed heads keeps the pattern, and only the numeric factorisation below is
        // repeated.
        if (f.size != a.rows() || f.nonZeros != a.nonZeros()) {
            f.ldlt.analyzePattern(a);
            f.size = a.rows();
            f.nonZeros = a.nonZeros();
        }
        f.ldlt.factorize(a);
        if (f.ldlt.info() != Eigen::Success) failCommand("the flow equations cannot be factorised");
        x = f.ldlt.solve(rhs);
    } else {
        Eigen::VectorXd x0 = Eigen::VectorXd::Zero(n);
        // A guess of any other length, the empty default included, is ignored and the iterations
        // start from zero.
        if (guess.size() == cells)
            for (std::size_t c = 0; c < cells; ++c)
                if (unknown[c] >= 0) x0[unknown[c]] = guess[c];
        Eigen::ConjugateGradient<Eigen::SparseMatrix<double>, Eigen::Lower | Eigen::Upper,
                                 Eigen::IncompleteCholesky<double>>
            cg;
        // Heads to about 1e-11 of their range: the velocities from their differences then hold
        // about eight digits even where the gradient is a hundredth of the mean one.
        cg.setTolerance(1e-11);
        cg.setMaxIterations(20000);
        cg.compute(a);
        x = cg.solveWithGuess(rhs, x0);
        s.iterations = int(cg.iterations());
        s.error = cg.error();
        if (cg.info() != Eigen::Success)
            failCommand("the flow equations did not converge in " + std::to_string(s.iterations) +
                        " iterations");
    }

    s.head.resize(cells);
    for (std::size_t c = 0; c < cells; ++c)
        s.head[c] = unknown[c] >= 0 ? x[unknown[c]] : problem.fixedHead[c];
    // Flow is positive towards the higher column or row. Conductivities 1 and 3 give a conductance
    // of 1.5, so heads 5 and 3 give a flow of 3. The conductance must be the one used in the
    // assembly, or the flows would not balance the sources.
    s.right.assign(cells, 0.0);
    s.front.assign(cells, 0.0);
    for (std::int32_t r = 0; r < nrow; ++r)
        for (std::int32_t q = 0; q < ncol; ++q) {
            std::size_t const c = cellOf(r, q);
            if (q + 1 < ncol) {
                std::size_t const o = cellOf(r, q + 1);
                s.right[c] =
                    interCellConductance(problem.conductivity[c], problem.conductivity[o]) *
                    (s.head[c] - s.head[o]);
            }
            if (r + 1 < nrow) {
                std::size_t const o = cellOf(r + 1, q);
                s.front[c] =
                    interCellConductance(problem.conductivity[c], problem.conductivity[o]) *
                    (s.head[c] - s.head[o]);
            }
        }
    return s;
}

}  // namespace velmor
