#pragma once
// What a flow model's grid file says about the grid's place in the world and its length unit.
#include <filesystem>
#include <string>

#include "map/map_model.hpp"

namespace velmor {

struct GridFileFacts {
    std::string lengthUnit;                   // "feet", "meters", "centimeters"; empty when unsaid
    std::optional<WorldPlacement> placement;  // MODFLOW 6: XORIGIN, YORIGIN, ANGROT
};

// A MODFLOW 6 DIS file (its OPTIONS block: LENGTH_UNITS, XORIGIN, YORIGIN, ANGROT) or a
// MODFLOW-2005 DIS file (LENUNI, the sixth item of its first line). Ends the command when the
// file cannot be read or is neither.
GridFileFacts readGridFileFacts(std::filesystem::path const& file);

}  // namespace velmor
