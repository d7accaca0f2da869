#pragma once
// Stationary Gaussian fields of Y = ln K with the exponential covariance sigma^2 exp(-r / lambda)
// on a grid of square cells, made exactly by circulant embedding: the covariance of the grid's
// cell centres is the corner of a covariance on a larger periodic grid, whose eigenvalues a
// fast Fourier transform gives; a field is the transform of white noise scaled by their roots.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ensemble/realisation_stream.hpp"

namespace velmor {

struct FieldGrid {
    std::int32_t nrow = 0, ncol = 0;
    double cellSize = 1.0;  // the width of every (square) cell
};

class GaussianFieldGenerator {
public:
    // Sets up the embedding for fields of this variance and correlation length. The periodic grid
    // is at least twice the field's size each way (2, 3 and 5 its only factors); where some
    // eigenvalue is negative by more than rounding it doubles, at most three times, and then
    // fails (failCommand) rather than give a field whose covariance is not the one asked for.
    GaussianFieldGenerator(FieldGrid grid, double variance, double lambda);

    // One field, row 1 first, each row column 1 first, from the stream's normal deviates (two
    // per cell of the periodic grid, in its order).
    std::vector<double> field(RealisationStream& stream) const;

    FieldGrid grid() const { return grid_; }
    std::int32_t embeddingRows() const { return mRow_; }
    std::int32_t embeddingColumns() const { return mCol_; }
    // The most negative eigenvalue set to 0, relative to the largest (0 when none was).
    double clippedEigenvalue() const { return clipped_; }

private:
    FieldGrid grid_;
    std::int32_t mRow_ = 0, mCol_ = 0;
    std::vector<double> scale_;  // sqrt(eigenvalue / (mRow mCol)), row-major on the embedding
    double clipped_ = 0.0;
};

// The smallest number not below n whose only prime factors are 2, 3 and 5.
std::int32_t fastTransformSize(std::int32_t n);

}  // namespace velmor
