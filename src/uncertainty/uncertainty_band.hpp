#pragma once
// The band of two standard deviations of transversal displacement on either side of the path,
// and the result file that lists it point by point.
#include <cstdint>
#include <filesystem>
#include <string>

#include "console/prompted_entry.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// The two edges of the band at point k, placed about the midpoint of the segment ending there,
// and the moment that sets its width.
struct BandPoint {
    double xLeft, yLeft, xRight, yRight;
    double totalMoment;  // M(k) + initialMoment, 0 when that is negative or NaN
};

// The band at point k (2 <= k <= npoints) for the moment integral M(k) = `moment`, which was
// formed from `momentSum`. A negative or NaN momentSum is reset to 0 here, so that the sum of
// later points grows from 0 again.
BandPoint uncertaintyBand(Pathline const& path, std::int32_t k, double moment, double& momentSum,
                          double initialMoment);

// "RESULT" + the character whose code is the low byte of resultNameChar + ".DAT", blank-padded
// to 20 characters.
std::string defaultResultFileName(std::int32_t resultNameChar);

// The file that the offer for particle `particleId` names when it is taken at the prompt (the
// run raises resultNameChar from 49 in step with the particles): RESULT1.DAT for particle 1,
// without the blanks that pad the prompt's text.
std::string offeredResultFile(std::int32_t particleId);

// Appends the result file's line for point k (without its line end): a blank and E17.10 for
// pathX(k), pathY(k), the band's four coordinates and its total moment, 120 characters.
void putResultLine(std::string& line, Pathline const& path, std::int32_t k, BandPoint const& band);

// Asks for the result file's name (default "RESULT" + the character resultNameChar + ".DAT"),
// then writes one line per point 2..npoints with the band and the moment, and the per-point
// console lines. A name that cannot be opened brings the prompt back with it as the default; a
// failure to write or close the file ends the run.
void writeResultFile(Pathline const& path, StatisticalParameters const& parameters,
                     std::int32_t resultNameChar, std::filesystem::path const& dir,
                     Console& console);

}  // namespace velmor
