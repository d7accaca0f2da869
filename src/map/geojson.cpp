/*
 * Builds the GeoJSON as plain string concatenation, collecting finished features in one vector so
 * that separators can be placed once their number is known. A particle's property text is made
 * once and shared by its path feature and its band polygon. The edges from columnEdges and
 * rowEdges put the wells into the same coordinates as the paths.
 */
#include "map/geojson.hpp"

#include <cmath>

#include "map/markup.hpp"

namespace velmor {
namespace {

std::string position(double x, double y) {
    return "[" + significantText(x) + "," + significantText(y) + "]";
}

std::string feature(std::string const& properties, std::string const& type,
                    std::string const& coordinates) {
    // The arguments go in unescaped, so properties must already be JSON members without their
    // braces, and coordinates a complete JSON array.
    return "{\"type\":\"Feature\",\"properties\":{" + properties + "},\"geometry\":{\"type\":\"" +
           type + "\",\"coordinates\":" + coordinates + "}}";
}

}  // namespace

std::string mapGeoJson(MapModel const& model) {
    std::vector<std::string> features;
    for (MapParticle const& particle : model.particles) {
        Pathline const& path = particle.path;
        // With one band line the ring would have only 3 positions (left, right, left again), and a
        // GeoJSON ring needs 4; two lines give 5.
        bool const polygon = particle.hasBand && particle.band.size() >= 2;
        std::string properties =
            "\"particle\":" + std::to_string(path.particleId) + ",\"direction\":\"" +
            (particle.direction < 0 ? "backward" : "forward") +
            "\",\"points\":" + std::to_string(path.npoints) + ",\"result_file\":";
        properties += particle.hasBand ? "\"" + jsonText(particle.resultFile) + "\"" : "null";
        properties += ",\"half_width_last\":";
        // band.back() needs a line to exist: hasBand means at least two points, and resultMismatch
        // has held the band to one line fewer than the points. A last moment of 9 gives 2 * 3 = 6.
        properties += particle.hasBand
                          ? significantText(2.0 * std::sqrt(particle.band.back().moment))
                          : "null";
        if (path.npoints == 1) {
            features.push_back(
                feature(properties, "Point", position(path.pathX(1), path.pathY(1))));
        } else {
            std::string line = "[";
            for (std::int32_t k = 1; k <= path.npoints; ++k)
                line += (k > 1 ? "," : "") + position(path.pathX(k), path.pathY(k));
            features.push_back(feature(properties, "LineString", line + "]"));
        }
        if (!polygon) continue;
        std::string ring = "[[";
        for (ResultLine const& r : particle.band)
            ring += (ring.size() > 2 ? "," : "") + position(r.xLeft, r.yLeft);
        for (auto r = particle.band.rbegin(); r != particle.band.rend(); ++r)
            ring += "," + position(r->xRight, r->yRight);
        ring += "," + position(particle.band.front().xLeft, particle.band.front().yLeft) + "]]";
        features.push_back(feature(properties, "Polygon", ring));
    }
    std::vector<double> const columns = columnEdges(model), rows = rowEdges(model);
    for (Well const& well : model.wells) {
        double const x =
            0.5 * (columns[std::size_t(well.column - 1)] + columns[std::size_t(well.column)]);
        // Cells count from 1 and edges from 0, so row 1 lies between rows[0] and rows[1]; edges 50
        // and 30 put the well at y = 40.
        double const y = 0.5 * (rows[std::size_t(well.row - 1)] + rows[std::size_t(well.row)]);
        std::string const properties =
            "\"layer\":" + std::to_string(well.layer) + ",\"row\":" + std::to_string(well.row) +
            ",\"column\":" + std::to_string(well.column) +
            ",\"q\":" + (well.q ? significantText(*well.q) : std::string("null"));
        features.push_back(feature(properties, "Point", position(x, y)));
    }
    std::string out = "{\"type\":\"FeatureCollection\",\"features\":[\n";
    for (std::size_t n = 0; n < features.size(); ++n)
        out += features[n] + (n + 1 < features.size() ? ",\n" : "\n");
    return out + "]}\n";
}

}  // namespace velmor
