#pragma once
// What the map draws, gathered from the working directory: the grid, the IBOUND of one layer,
// every particle's path with its band from its result file, and the wells of that layer.
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "model/grid_geometry.hpp"
#include "model/ibound.hpp"
#include "input/pathline.hpp"
#include "map/result_band.hpp"
#include "map/wells.hpp"

namespace velmor {

struct MapRequest {
    std::filesystem::path dir;                    // the working directory
    std::int32_t layer = 1;                       // whose IBOUND and wells are drawn
    std::map<std::int32_t, std::string> results;  // result files named for particles
    std::vector<Well> wells;                      // given one by one
    std::string wellFile;                         // a flow model's well file, or empty
    double originX = 0.0, originY = 0.0;          // the grid's lower-left corner
};

struct MapParticle {
    Pathline path;
    std::int32_t direction = 1;  // +1 forward, -1 backward: the sign of its own records
    std::string resultFile;      // where its band comes from, or the name looked for in vain
    bool hasBand = false;
    std::vector<ResultLine> band;  // points 2..npoints, when hasBand
};

struct MapModel {
    GridGeometry grid;
    std::int32_t layer = 1;
    double originX = 0.0, originY = 0.0;
    IboundLayer ibound;
    std::vector<MapParticle> particles;  // particles 1, 2, ... up to the first without records
    std::vector<Well> wells;             // those of the layer drawn
    std::int32_t otherLayerWells = 0;    // wells given or listed in other layers
    std::int32_t recordsNotDrawn = 0;    // records of particles after the first gap
    std::vector<std::string> filesRead;  // in the order read, for the picture's title
};

// Reads everything the map needs from request.dir, as velmor reads the same files, without
// its console text. Bad input ends the command (failCommand, or a Failure from the model
// readers): BAS.DAT, BCF.DAT or PATHLINE unreadable, a grid without cells or with a width
// that is not positive, a layer out of range, no particle 1, a point that is not finite, a
// result file named but missing, unreadable or belonging to another path, a well outside the
// grid.
MapModel loadMapModel(MapRequest const& request);

// The x of the column edges, left edge of column 1 first (ncol + 1 values), and the y of the
// row edges, top edge of row 1 first (nrow + 1 values, decreasing), with the origin given.
std::vector<double> columnEdges(MapModel const& model);
std::vector<double> rowEdges(MapModel const& model);

// The points of all paths that lie outside the grid (not on its edge).
std::int64_t pointsOutsideGrid(MapModel const& model);

}  // namespace velmor
