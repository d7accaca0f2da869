#include "map/band_table.hpp"

#include <cmath>

#include "base/number_text.hpp"

namespace velmor {

std::string bandTable(MapModel const& model) {
    bool const placed = model.placement.has_value();
    std::string out = "particle,point,x,y,";
    if (placed) out += "world_x,world_y,";
    out += "time,distance,moment,sigma,left_x,left_y,right_x,right_y\n";
    for (MapParticle const& particle : model.particles) {
        Pathline const& path = particle.path;
        std::string const id = std::to_string(path.particleId) + ",";
        for (std::int32_t k = 1; k <= path.npoints; ++k) {
            double const x = path.pathX(k), y = path.pathY(k);
            out += id + std::to_string(k) + "," + shortestText(x) + "," + shortestText(y) + ",";
            if (placed) {
                PlanePoint const w = model.placement->world(x, y);
                out += shortestText(w.x) + "," + shortestText(w.y) + ",";
            }
            out += shortestText(path.pathTime(k)) + "," + shortestText(path.pathDistance(k));
            // the result file's line n holds point n + 1
            if (particle.hasBand && k >= 2 && std::size_t(k - 2) < particle.band.size()) {
                ResultLine const& line = particle.band[std::size_t(k - 2)];
                out += "," + shortestText(line.moment) + "," +
                       shortestText(std::sqrt(line.moment)) + "," + shortestText(line.xLeft) + "," +
                       shortestText(line.yLeft) + "," + shortestText(line.xRight) + "," +
                       shortestText(line.yRight);
            } else {
                out += ",,,,,,";
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace velmor
