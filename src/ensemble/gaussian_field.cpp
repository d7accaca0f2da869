#include "ensemble/gaussian_field.hpp"

#define EIGEN_DONT_PARALLELIZE  // one realisation a thread: the bits must not depend on a team
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <unsupported/Eigen/FFT>

#include "base/failure.hpp"

namespace velmor {
namespace {

using Complex = std::complex<double>;

// The two-dimensional transform of `data` (rows x columns, row-major) in place: every row,
// then every column.
void transform2d(std::vector<Complex>& data, std::int32_t rows, std::int32_t columns,
                 bool inverse) {
    Eigen::FFT<double> fft;
    std::vector<Complex> in(std::size_t(std::max(rows, columns))), out;
    std::size_t const nc = std::size_t(columns), nr = std::size_t(rows);
    auto run = [&](std::vector<Complex> const& src, std::vector<Complex>& dst) {
        if (inverse)
            fft.inv(dst, src);
        else
            fft.fwd(dst, src);
    };
    in.resize(nc);
    for (std::size_t r = 0; r < nr; ++r) {
        std::copy_n(data.begin() + std::ptrdiff_t(r * nc), nc, in.begin());
        run(in, out);
        std::copy_n(out.begin(), nc, data.begin() + std::ptrdiff_t(r * nc));
    }
    in.resize(nr);
    for (std::size_t c = 0; c < nc; ++c) {
        for (std::size_t r = 0; r < nr; ++r) in[r] = data[r * nc + c];
        run(in, out);
        for (std::size_t r = 0; r < nr; ++r) data[r * nc + c] = out[r];
    }
}

}  // namespace

std::int32_t fastTransformSize(std::int32_t n) {
    for (std::int32_t m = std::max(n, 1);; ++m) {
        std::int32_t r = m;
        for (std::int32_t p : {2, 3, 5})
            while (r % p == 0) r /= p;
        if (r == 1) return m;
    }
}

GaussianFieldGenerator::GaussianFieldGenerator(FieldGrid grid, double variance, double lambda)
    : grid_(grid) {
    if (grid.nrow < 1 || grid.ncol < 1) failCommand("the field's grid has no cells");
    mRow_ = fastTransformSize(2 * grid.nrow);
    mCol_ = fastTransformSize(2 * grid.ncol);
    for (int attempt = 0;; ++attempt) {
        std::size_t const cells = std::size_t(mRow_) * std::size_t(mCol_);
        std::vector<Complex> c(cells);
        for (std::int32_t r = 0; r < mRow_; ++r)
            for (std::int32_t q = 0; q < mCol_; ++q) {
                // lags wrap round the periodic grid: the covariance is even about each half
                double const dy = double(std::min(r, mRow_ - r)) * grid.cellSize;
                double const dx = double(std::min(q, mCol_ - q)) * grid.cellSize;
                c[std::size_t(r) * std::size_t(mCol_) + std::size_t(q)] =
                    variance * std::exp(-std::hypot(dx, dy) / lambda);
            }
        transform2d(c, mRow_, mCol_, false);
        double largest = 0.0, lowest = 0.0;
        for (Complex const& e : c) {
            largest = std::max(largest, e.real());
            lowest = std::min(lowest, e.real());
        }
        // Rounding leaves eigenvalues of about 1e-16 of the largest either side of 0.
        if (lowest >= -1e-10 * largest || variance == 0.0) {
            scale_.resize(cells);
            double const n = double(cells);
            for (std::size_t m = 0; m < cells; ++m)
                scale_[m] = std::sqrt(std::max(c[m].real(), 0.0) / n);
            clipped_ = largest > 0.0 && lowest < 0.0 ? -lowest / largest : 0.0;
            return;
        }
        if (attempt == 3)
            failCommand("no circulant embedding of " + std::to_string(mRow_) + " x " +
                        std::to_string(mCol_) + " cells has a covariance of this field");
        mRow_ = fastTransformSize(2 * mRow_);
        mCol_ = fastTransformSize(2 * mCol_);
    }
}

std::vector<double> GaussianFieldGenerator::field(RealisationStream& stream) const {
    std::size_t const cells = scale_.size();
    std::vector<Complex> w(cells);
    for (std::size_t m = 0; m < cells; ++m) {
        double const re = stream.normal();
        double const im = stream.normal();
        w[m] = Complex(re * scale_[m], im * scale_[m]);
    }
    transform2d(w, mRow_, mCol_, false);
    // The real part is one field of the covariance asked for (the imaginary part another,
    // independent of it, which is left: one field a realisation keeps each realisation's
    // stream its own).
    std::vector<double> y(std::size_t(grid_.nrow) * std::size_t(grid_.ncol));
    for (std::int32_t r = 0; r < grid_.nrow; ++r)
        for (std::int32_t q = 0; q < grid_.ncol; ++q)
            y[std::size_t(r) * std::size_t(grid_.ncol) + std::size_t(q)] =
                w[std::size_t(r) * std::size_t(mCol_) + std::size_t(q)].real();
    return y;
}

}  // namespace velmor
