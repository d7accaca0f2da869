/*
 * Builds lines normal to a mean path, finds the signed offset at which a path first crosses each
 * of them, and reduces the offsets of many paths at one line to a mean, a variance with its
 * standard error, and a coverage fraction. The order of the lines from controlLines carries
 * through: a line's index there is its index in the result of firstCrossings and the `line` that
 * lineStatistics takes. NaN marks a line without a crossing, and the statistics leave it out.
 */
#include "ensemble/control_lines.hpp"

#include <cmath>
#include <cstddef>
#include <limits>

namespace velmor {

std::vector<ControlLine> controlLines(PlanPath const& mean) {
    std::size_t const n = mean.x.size();
    std::vector<ControlLine> lines;
    for (std::size_t k = 1; k < n; ++k) {
        std::size_t const before = k - 1, after = k + 1 < n ? k + 1 : k;
        double const dx = mean.x[after] - mean.x[before], dy = mean.y[after] - mean.y[before];
        double const length = std::hypot(dx, dy);
        ControlLine line{mean.x[k], mean.y[k], 0.0, 0.0};
        if (length > 1e-10) {
            line.ux = dx / length;
            line.uy = dy / length;
        }
        // Point k lands at index k - 1, even when its direction stays (0, 0), so indices keep
        // matching the mean path's points.
        lines.push_back(line);
    }
    return lines;
}

std::vector<double> firstCrossings(PlanPath const& path, std::vector<ControlLine> const& lines,
                                   double reach) {
    std::vector<double> offsets(lines.size(), std::numeric_limits<double>::quiet_NaN());
    std::size_t const n = path.x.size();
    for (std::size_t l = 0; l < lines.size(); ++l) {
        ControlLine const& c = lines[l];
        if (c.ux == 0.0 && c.uy == 0.0) continue;
        auto along = [&](std::size_t m) {
            return (path.x[m] - c.x) * c.ux + (path.y[m] - c.y) * c.uy;
        };
        auto across = [&](std::size_t m) {
            return (path.y[m] - c.y) * c.ux - (path.x[m] - c.x) * c.uy;
        };
        double a0 = n > 0 ? along(0) : 0.0;
        for (std::size_t m = 1; m < n; ++m) {
            double const a1 = along(m);
            // A path that starts on the line (a0 = 0) has not crossed it, and a vertex lying
            // exactly on it counts once, with the segment that arrives there.
            if (a0 < 0.0 && a1 >= 0.0) {
                // The test above keeps the divisor below zero. With a0 = -2 and a1 = 6, f is 0.25,
                // so across values 1 and 5 give the offset 2.
                double const f = a0 / (a0 - a1);
                double const offset = across(m - 1) + (across(m) - across(m - 1)) * f;
                // A crossing farther out than `reach` does not end the search; a later one may
                // still count.
                if (std::fabs(offset) <= reach) {
                    offsets[l] = offset;
                    break;
                }
            }
            a0 = a1;
        }
    }
    return offsets;
}

std::int32_t batchCount(std::int64_t realisations) {
    // 45 realisations give 4 batches, 12 give 2 and 500 give 20.
    std::int64_t const b = realisations / 10;
    return std::int32_t(b < 2 ? 2 : b > 20 ? 20 : b);
}

LineStatistics lineStatistics(std::span<std::vector<double> const> offsets,
                              std::span<std::int64_t const> numbers, std::size_t line,
                              double halfWidth) {
    double const nan = std::numeric_limits<double>::quiet_NaN();
    LineStatistics s;
    std::int32_t const batches = batchCount(std::int64_t(numbers.size()));
    std::size_t const nb = std::size_t(batches);
    std::vector<double> sumSquares(nb, 0.0);
    std::vector<std::int64_t> count(nb, 0);
    double total = 0.0;
    std::int64_t inside = 0;
    // Two passes, in the order of the realisations: the mean, then the squares about it.
    for (std::size_t m = 0; m < numbers.size(); ++m) {
        double const x = offsets[m][line];
        if (std::isnan(x)) continue;
        ++s.crossings;
        total += x;
        if (std::fabs(x) <= halfWidth) ++inside;
    }
    if (s.crossings == 0) return {0, nan, nan, nan, nan};
    s.mean = total / double(s.crossings);
    s.coverage = halfWidth >= 0.0 ? double(inside) / double(s.crossings) : nan;
    double squares = 0.0;
    for (std::size_t m = 0; m < numbers.size(); ++m) {
        double const x = offsets[m][line];
        if (std::isnan(x)) continue;
        double const d = x - s.mean;
        squares += d * d;
        // The batch follows the realisation's number, which must be at least 1, not its position
        // m.
        std::size_t const b = std::size_t((numbers[m] - 1) % batches);
        sumSquares[b] += d * d;
        ++count[b];
    }
    s.variance = s.crossings > 1 ? squares / double(s.crossings - 1) : nan;
    // The batches' variances about the whole mean scatter about the variance as independent
    // estimates of it: their spread over sqrt(B) is its standard error.
    double bSum = 0.0, bSquares = 0.0;
    std::int32_t used = 0;
    std::vector<double> v(nb, nan);
    for (std::size_t b = 0; b < nb; ++b)
        if (count[b] > 1) {
            v[b] = sumSquares[b] / double(count[b] - 1);
            bSum += v[b];
            ++used;
        }
    if (used < 2) {
        s.standardError = nan;
        return s;
    }
    double const bMean = bSum / double(used);
    for (double x : v)
        if (!std::isnan(x)) bSquares += (x - bMean) * (x - bMean);
    // Batch variances 4 and 6 have mean 5 and squares summing to 2, so the result is sqrt(2 / 1 /
    // 2) = 1.
    s.standardError = std::sqrt(bSquares / double(used - 1) / double(used));
    return s;
}

}  // namespace velmor
