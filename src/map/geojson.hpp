#pragma once
// The map's paths, bands and wells as GeoJSON (RFC 7946's layout) for a GIS, in the model's own
// coordinates and length unit.
#include <string>

#include "map/map_model.hpp"

namespace velmor {

// One FeatureCollection: per particle a LineString of its points (a Point when it has only
// one) and, when its result file gives a band of at least two lines, a Polygon of the band
// (the left edge in order, the right edge back, closed by the first vertex again); each with
// the properties particle, direction, points, result_file and half_width_last (null without a
// band); then every well drawn as a Point with layer, row, column and q (null when not given).
// Coordinates as read, in 17 significant digits; one feature to a line.
// With the grid placed (model.placement), every coordinate is in world units: the grid's
// corner added, turned by its rotation. `crs`, an EPSG code's number ("32633") or empty, is
// written as the collection's "crs" member, which GDAL and QGIS read to place the layer.
// Boundary cells of model.boundaries are Polygons of their own, kind "river cell", ...
std::string mapGeoJson(MapModel const& model, std::string const& crs = {});

}  // namespace velmor
