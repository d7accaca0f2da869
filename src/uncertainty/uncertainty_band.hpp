#pragma once
// The band of two standard deviations of transversal displacement on either side of the path,
// and the result file that lists it point by point.
#include <cstdint>
#include <filesystem>
#include <string>

#include "console/prompted_entry.hpp"
#include "base/one_based.hpp"
#include "input/result_file_name.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// The two edges of the band at point k, placed about the midpoint of the segment ending there,
// and the moment that sets its width.
struct BandPoint {
    double xLeft, yLeft, xRight, yRight;
    double totalMoment;  // M(k) + initialMoment, 0 when that is negative or NaN
};

// The band at point k (2 <= k <= npoints) for the moment integral M(k) = `moment`.
BandPoint uncertaintyBand(Pathline const& path, std::int32_t k, double moment,
                          double initialMoment);

// The running double sum of the moment integral along one path, point after point from 0. The
// one place where a sum that turned negative or NaN starts again from 0.
struct MomentSum {
    double value = 0.0;

    // Ends point k, whose terms `value` holds and whose M(k) was formed from it: a negative or
    // NaN sum is reset to 0, so that the sum of the points after it grows from 0 again.
    void endPoint() {
        if (!(value >= 0.0)) value = 0.0;
    }
    // Point k's terms added at once: returns the sum M(k) is formed from, and ends the point.
    double extend(double increment) {
        value += increment;
        double const sum = value;
        endPoint();
        return sum;
    }
};


// Appends the result file's line for point k (without its line end): a blank and E17.10 for
// pathX(k), pathY(k), the band's four coordinates and its total moment, 120 characters.
void putResultLine(std::string& line, Pathline const& path, std::int32_t k, BandPoint const& band);

// What a written result file holds at its end, for the run's listing.
struct ResultSummary {
    std::string fileName;        // as opened, without trailing blanks
    bool hasPoints = false;      // false for a path of one point: the file has no line
    double lastMoment = 0.0;     // the total moment at the last point
    double lastHalfWidth = 0.0;  // the band's half-width there, 2 sqrt(moment)
};

// Asks for the result file's name (default defaultResultFileName(path.particleId)), then
// writes one line per point 2..npoints with the band and the moment, and the per-point console
// lines; `increments` are momentIncrements(path, parameters), run through in the order of the
// points by a MomentSum. A name that cannot be opened brings the prompt back with it as the
// default, and says why on standard error, as it says of a name cut to 20 characters; a
// failure to write or close the file ends the run. The lines are formatted in blocks spread
// over the machine's cores and written in the order of the points.
ResultSummary writeResultFile(Pathline const& path, StatisticalParameters const& parameters,
                              OneBased<double> const& increments, std::filesystem::path const& dir,
                              Console& console);

}  // namespace velmor
