#pragma once
// How the band grows along each path: sigma against the distance travelled, as an SVG picture.
#include <string>

#include "map/map_model.hpp"

namespace velmor {

// A self-contained SVG 1.1 file `width` pixels wide: one line per particle with a band, sigma
// (the square root of the moment; the band's half-width is two sigma) against the distance
// along its path from its first point, all on one pair of axes so that the paths compare; the
// particles' colours as on the map, each line's number at its end up to 40 particles.
std::string profileSvg(MapModel const& model, int width, std::string const& unit);

}  // namespace velmor
