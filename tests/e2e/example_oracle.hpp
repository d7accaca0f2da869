#pragma once
// A second, plain evaluation of what velmor computes for a particle, written from the physics
// and the file layouts alone so that the expected files of the example model can be re-derived:
// the transverse stretching (VINT.DAT), the moment integral and the band (the result file),
// all in long double with straightforward loops. It shares no code with src/uncertainty/ and
// reads the model files itself.
#include <cstdint>
#include <filesystem>
#include <map>
#include <vector>

namespace velmor::oracle {

// The normalised transverse velocity covariance K(r) of an isotropic exponential Y field, in
// extended precision: the power series below r = 1, where the closed form cancels, and the
// closed form from there on.
long double transverseCovariance(long double r);

// The grid and the cell-by-cell velocities, row i and column j counted from 1.
struct Model {
    int ncol = 0, nrow = 0;
    std::vector<long double> delr, delc;                              // delr[j - 1], delc[i - 1]
    std::vector<long double> colCentre, rowCentre, colFace, rowFace;  // [(i - 1) * ncol + j - 1]
    long double at(std::vector<long double> const& block, int i, int j) const {
        return block[std::size_t((i - 1) * ncol + (j - 1))];
    }
};
// BAS.DAT's dimension line, DELR and DELC after their control records in BCF.DAT (the values
// follow in the file with the multiplier 1), and blocks 2, 3, 5 and 6 of VELOCITY.DAT.
Model readModel(std::filesystem::path const& dir);

struct Point {
    long double x, y, t;
    int column, row;
};
struct Particle {
    std::vector<Point> points;  // in file order
    int direction = 1;          // the sign of the file's last record
};
// PATHLINE's particles by number (its absolute value).
std::map<int, Particle> readPathlines(std::filesystem::path const& file);

// Per point k = 1..n (index k - 1): the path length from point 1 and the accumulated transverse
// stretching exponent.
struct Stretching {
    std::vector<long double> distance, logStretch;
};
Stretching transverseStretching(Particle const& particle, Model const& model);

// What one particle's pass was given: the variance and correlation length of Y as entered
// (4-byte reals) and the initial moment accepted at its prompt.
struct Parameters {
    float variance, lambda;
    long double initialMoment;
};
// The initial moment estimated at a stagnation point, c1 D^2 (variance)^0.66666 exp(-c2 D /
// lambda), rounded to the 4-byte real that the prompt offers: downstream of a well at (xw, yw)
// seen from the path's start (c1 = 1.1466, c2 = 1.36), or upstream at a distance w (0.01152,
// 0.05).
long double downstreamEstimate(float variance, float lambda, long double xw, long double yw,
                               Point const& start);
long double upstreamEstimate(float variance, float lambda, long double w);

// One line of the result file for each point k = 2..n: the point, the band's left and right
// edges and the total moment.
struct ResultLine {
    long double x, y, xLeft, yLeft, xRight, yRight, totalMoment;
};
std::vector<ResultLine> resultLines(Particle const& particle, Stretching const& stretching,
                                    Parameters const& parameters);

}  // namespace velmor::oracle
