#pragma once
// The initial second transversal moment of a particle: typed, read from DEFAULT_PARAMETER.DAT,
// or estimated at a stagnation point from the data stored there.
#include <cstdint>
#include <filesystem>

#include "console/prompted_entry.hpp"
#include "params/statistical_parameters.hpp"

namespace velmor {

// Shows the menu, asks for the type, reads or estimates the moment and offers it at the last
// prompt; the answer becomes parameters.initialMoment. (startX, startY) is the path's first
// point. The value in parameters.initialMoment on entry (the previous particle's) is what is
// offered when nothing can be read. Returns the type chosen at the "Type" prompt.
std::int32_t fixInitialMoment(StatisticalParameters& parameters, double startX, double startY,
                              std::filesystem::path const& dir, Console& console);

}  // namespace velmor
