#pragma once
// The map as an SVG picture: the grid in the model's plan-view frame, the inactive and
// constant-head cells of one layer, the bands under all paths, the paths with their start
// points and arrows the way the water flows, the wells, a scale bar and a legend.
#include <string>
#include <string_view>

#include "map/map_model.hpp"

namespace velmor {

struct SvgOptions {
    int width = 1000;                  // of the whole picture, in pixels
    std::string unit = "model units";  // the length unit, as the scale bar and legend name it
    double timeMarks = 0;              // a mark on each path every this much time; 0: none
};

// The picture's width, at least the room the legend and a map need.
constexpr int minimumSvgWidth = 600;

// The colour of the n-th particle drawn (0 first), the same in every picture.
std::string_view particleColour(std::size_t n);

// A self-contained SVG 1.1 file (no scripts, fonts or images from elsewhere): groups with the
// classes grid, frame, labels, inactive, constant-head, band pN, wells, path pN, start,
// scalebar and legend; coordinates in pixels with at most two decimals; the same model gives
// the same bytes. options.width must be at least minimumSvgWidth. A grid too small for its
// scale to be held in a double ends the command (failCommand) rather than vanish from the picture.
std::string mapSvg(MapModel const& model, SvgOptions const& options);

}  // namespace velmor
