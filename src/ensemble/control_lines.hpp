#pragma once
// The spread of the realisations' paths about the mean path: at each point of the mean path the
// line normal to it, where each realisation's path first crosses it, and the statistics of those
// signed offsets over the ensemble.
#include <cstdint>
#include <span>
#include <vector>

namespace velmor {

struct PlanPath {
    std::vector<double> x, y;
};

// The line through point k of the mean path, normal to the path's direction there: the chord
// between its neighbours, or the last segment at the last point (as velmor's band takes it).
struct ControlLine {
    double x = 0, y = 0;    // the mean path's point
    double ux = 0, uy = 0;  // the unit direction of the path; the offset is along (-uy, ux)
};
// One line per point of the mean path but the first (whose line no path crosses after its
// start); a point whose direction is no length (coinciding neighbours) gets direction (0, 0),
// which no path crosses.
std::vector<ControlLine> controlLines(PlanPath const& mean);

// The signed offset (to the left of the mean path positive) of the path's first crossing of
// each line in the direction of the flow within `reach` of the mean path, NaN where it never
// crosses so.
std::vector<double> firstCrossings(PlanPath const& path, std::vector<ControlLine> const& lines,
                                   double reach);

// The ensemble's statistics at one line.
struct LineStatistics {
    std::int64_t crossings = 0;
    double mean = 0.0;
    double variance = 0.0;       // about the mean, with crossings - 1 in the divisor (NaN below 2)
    double standardError = 0.0;  // of the variance, by batch means (NaN below two batches)
    double coverage = 0.0;       // the fraction within the band's half-width (NaN without one)
};

// The number of batches for `realisations` realisations: 20, or fewer so that a batch holds at
// least 10, and never fewer than 2.
std::int32_t batchCount(std::int64_t realisations);

// The statistics of line `line` from offsets[m][line] of realisation `numbers[m]`, m in the
// order the realisations are numbered: realisation k belongs to batch (k - 1) mod B, the
// batches' variances give the standard error of the variance; `halfWidth` is the band's.
LineStatistics lineStatistics(std::span<std::vector<double> const> offsets,
                              std::span<std::int64_t const> numbers, std::size_t line,
                              double halfWidth);

}  // namespace velmor
