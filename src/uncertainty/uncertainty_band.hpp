#pragma once
// The band of two standard deviations of transversal displacement on either side of the path,
// and the result file that lists it point by point.
#include <cstdint>
#include <filesystem>

#include "console/prompted_entry.hpp"
#include "input/pathline.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// Asks for the result file's name (default "RESULT" + the character resultNameChar + ".DAT"),
// then writes one line per point 2..npoints with the band and the moment, and the per-point
// console lines.
void writeResultFile(Pathline const& path, StatisticalParameters const& parameters,
                     std::int32_t resultNameChar, std::filesystem::path const& dir,
                     Console& console);

}  // namespace velmor
