#include "map/geojson.hpp"

#include <cmath>

#include "map/markup.hpp"

namespace velmor {
namespace {

using Place = std::optional<WorldPlacement>;

// A model point, in world coordinates when the grid is placed.
std::string position(Place const& place, double x, double y) {
    if (place) {
        PlanePoint const w = place->world(x, y);
        x = w.x;
        y = w.y;
    }
    return "[" + jsonNumber(x) + "," + jsonNumber(y) + "]";
}

std::string ringText(Place const& place, Ring const& ring) {
    std::string text = "[";
    for (PlanePoint const& p : ring)
        text += (text.size() > 1 ? "," : "") + position(place, p.x, p.y);
    return text + "]";
}

std::string feature(std::string const& properties, std::string const& type,
                    std::string const& coordinates) {
    // The arguments go in unescaped, so properties must already be JSON members without their
    // braces, and coordinates a complete JSON array.
    return "{\"type\":\"Feature\",\"properties\":{" + properties + "},\"geometry\":{\"type\":\"" +
           type + "\",\"coordinates\":" + coordinates + "}}";
}

}  // namespace

std::string mapGeoJson(MapModel const& model, std::string const& crs) {
    Place const& place = model.placement;
    std::vector<std::string> features;
    for (MapParticle const& particle : model.particles) {
        Pathline const& path = particle.path;
        std::string properties =
            "\"particle\":" + std::to_string(path.particleId) + ",\"direction\":\"" +
            (particle.direction < 0 ? "backward" : "forward") +
            "\",\"points\":" + std::to_string(path.npoints) + ",\"result_file\":";
        properties += particle.hasBand ? "\"" + jsonText(particle.resultFile) + "\"" : "null";
        properties += ",\"validity\":";
        properties +=
            particle.validity.empty() ? "null" : "\"" + jsonText(particle.validity) + "\"";
        properties += ",\"half_width_last\":";
        properties +=
            particle.hasBand ? jsonNumber(2.0 * std::sqrt(particle.band.back().moment)) : "null";
        if (path.npoints == 1) {
            features.push_back(feature("\"kind\":\"path\"," + properties, "Point",
                                       position(place, path.pathX(1), path.pathY(1))));
        } else {
            std::string line = "[";
            for (std::int32_t k = 1; k <= path.npoints; ++k)
                line += (k > 1 ? "," : "") + position(place, path.pathX(k), path.pathY(k));
            features.push_back(
                feature("\"kind\":\"path\"," + properties, "LineString", line + "]"));
        }
        if (!particle.hasBand) continue;
        for (std::size_t level = 0; level < particle.outlines.size(); ++level) {
            BandOutline const& outline = particle.outlines[level];
            if (outline.polygons.empty()) continue;  // a band of no width
            std::string polygons;
            for (OutlinePolygon const& polygon : outline.polygons) {
                std::string rings = ringText(place, polygon.outer);
                for (Ring const& hole : polygon.holes) rings += "," + ringText(place, hole);
                polygons += (polygons.empty() ? "[" : "],[") + rings;
            }
            BandLevel const& drawn = model.levels[level];
            std::string const bandProperties =
                "\"kind\":\"band\"," + properties + ",\"level\":\"" +
                jsonText(drawn.fromFile ? std::string("2 sigma") : drawn.label) +
                "\",\"z\":" + jsonNumber(drawn.z) +
                ",\"cut_at_grid_edge\":" + (outline.clipped ? "true" : "false");
            if (outline.polygons.size() == 1)
                features.push_back(feature(bandProperties, "Polygon", polygons + "]"));
            else
                features.push_back(feature(bandProperties, "MultiPolygon", "[" + polygons + "]]"));
        }
    }
    std::vector<double> const columns = columnEdges(model), rows = rowEdges(model);
    for (Well const& well : model.wells) {
        double const x =
            midway(columns[std::size_t(well.column - 1)], columns[std::size_t(well.column)]);
        double const y = midway(rows[std::size_t(well.row - 1)], rows[std::size_t(well.row)]);
        std::string const properties =
            "\"kind\":\"well\",\"layer\":" + std::to_string(well.layer) +
            ",\"row\":" + std::to_string(well.row) + ",\"column\":" + std::to_string(well.column) +
            ",\"q\":" + (well.q ? jsonNumber(*well.q) : std::string("null"));
        features.push_back(feature(properties, "Point", position(place, x, y)));
    }
    for (BoundaryCell const& cell : model.boundaries) {
        double const x0 = columns[std::size_t(cell.column - 1)],
                     x1 = columns[std::size_t(cell.column)];
        double const y0 = rows[std::size_t(cell.row)], y1 = rows[std::size_t(cell.row - 1)];
        Ring const square = {
            {x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}};  // counter-clockwise
        std::string const properties = "\"kind\":\"" + boundaryName(cell.kind) +
                                       " cell\",\"layer\":" + std::to_string(cell.layer) +
                                       ",\"row\":" + std::to_string(cell.row) +
                                       ",\"column\":" + std::to_string(cell.column);
        features.push_back(feature(properties, "Polygon", "[" + ringText(place, square) + "]"));
    }
    std::string out = "{\"type\":\"FeatureCollection\",";
    // RFC 7946 readers take longitude and latitude; a GIS reads this older member, which names
    // the projected system the model's coordinates are in
    if (!crs.empty())
        out += "\"crs\":{\"type\":\"name\",\"properties\":{\"name\":\"urn:ogc:def:crs:EPSG::" +
               jsonText(crs) + "\"}},";
    out += "\"features\":[\n";
    for (std::size_t n = 0; n < features.size(); ++n)
        out += features[n] + (n + 1 < features.size() ? ",\n" : "\n");
    return out + "]}\n";
}

}  // namespace velmor
