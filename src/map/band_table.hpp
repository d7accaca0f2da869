#pragma once
// The bands as numbers, one row per point of every path, for a spreadsheet or a script.
#include <string>

#include "map/map_model.hpp"

namespace velmor {

// A CSV table (RFC 4180, a header line, LF line ends): particle, point, x, y (model
// coordinates), world_x, world_y (when the model is placed), time, distance (along the path
// from its first point), moment, sigma (its square root), left_x, left_y, right_x, right_y
// (the result file's edges of two sigma). Point 1 and the points of a particle without a band
// leave the band's columns empty. Numbers in the shortest text that reads back to the same
// double.
std::string bandTable(MapModel const& model);

}  // namespace velmor
