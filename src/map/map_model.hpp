#pragma once
// What the map draws, gathered from the working directory: the grid, the IBOUND of one layer,
// every particle's path with its band from its result file, and the wells of that layer.
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "input/pathline.hpp"
#include "input/velocity_provenance.hpp"
#include "map/band_outline.hpp"
#include "map/result_band.hpp"
#include "map/wells.hpp"
#include "model/grid_geometry.hpp"
#include "model/ibound.hpp"

namespace velmor {

// A confidence level of the band: the half-width is z times the square root of the moment.
struct BandLevel {
    double z = 2.0;
    std::string label;     // "\u00B12\u03C3", "95%"
    bool fromFile = true;  // the result file's own edges, two standard deviations
};

// Where the grid lies in the world: its lower-left corner and its rotation about it.
struct WorldPlacement {
    double x = 0.0, y = 0.0;  // in the model's length unit
    double rotation = 0.0;    // degrees counter-clockwise
    std::string from;         // what gave it: "VELOCITY.DAT", "--origin", "ex01_mf6.dis"
    // A model point (x, y) in world coordinates.
    PlanePoint world(double mx, double my) const;
};

// The boundary packages the map draws, besides the constant heads of IBOUND.
enum class BoundaryKind { constantHead, river, drain, generalHead };

struct BoundaryFile {
    BoundaryKind kind;
    std::string name;  // the file, relative to the working directory
};

struct BoundaryCell {
    BoundaryKind kind;
    std::int32_t layer = 0, row = 0, column = 0;
};

struct MapRequest {
    std::filesystem::path dir;                    // the working directory
    std::optional<std::int32_t> layer;            // whose IBOUND and wells are drawn
    std::optional<std::int32_t> period, step;     // whose wells and boundaries are drawn
    std::map<std::int32_t, std::string> results;  // result files named for particles
    std::vector<Well> wells;                      // given one by one
    std::string wellFile;                         // a flow model's well file, or empty
    std::vector<BoundaryFile> boundaryFiles;      // RIV, DRN, GHB, CHD files
    std::optional<WorldPlacement> placement;      // given, or else VELOCITY.DAT's
    std::string lengthUnit;                       // given; else VELOCITY.DAT's, or none
    std::vector<BandLevel> levels{BandLevel{}};   // widest first
};

struct MapParticle {
    Pathline path;
    std::int32_t direction = 1;  // +1 forward, -1 backward: the sign of its own records
    std::string resultFile;      // where its band comes from, or the name looked for in vain
    bool hasBand = false;
    std::vector<ResultLine> band;  // points 2..npoints, when hasBand
    // The band's outline at each level drawn, widest first, cut to the grid; empty without
    // a band.
    std::vector<BandOutline> outlines;
    bool clipped = false;  // whether the grid's edge cut its band
    std::string validity;  // VELMOR.LST's verdict on it ("all checks hold"), or empty
};

struct MapModel {
    GridGeometry grid;
    std::int32_t layer = 1, period = 1, step = 1;
    std::string layerFrom, periodFrom;  // "--layer", "VELOCITY.DAT", "the paths", "the default"
    std::optional<VelocityProvenance> provenance;  // VELOCITY.DAT's first line, when it says
    std::optional<WorldPlacement> placement;       // none: the GeoJSON is in model coordinates
    std::string lengthUnit;                        // "feet"; empty when nothing says
    std::vector<BandLevel> levels;
    std::vector<BoundaryCell> boundaries;    // of the period drawn, every layer
    std::vector<std::string> boundaryNotes;  // one line each for the console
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

// The outline of every band at every level of model.levels, cut to the grid (loadMapModel
// does this); a failure of the overlay ends the command.
void outlineBands(MapModel& model);

// The cross-sections of a particle's band at `level`: the result file's edges, or the same
// centres and directions with the level's half-width.
std::vector<CrossSection> crossSections(MapParticle const& particle, BandLevel const& level);

// The grid's extent with the origin given.
PlaneBox gridBox(MapModel const& model);

// The name of a boundary kind, as the legend and the GeoJSON say it ("river").
std::string boundaryName(BoundaryKind kind);

// The x of the column edges, left edge of column 1 first (ncol + 1 values), and the y of the
// row edges, top edge of row 1 first (nrow + 1 values, decreasing), in model coordinates: the
// grid's lower-left corner is (0, 0).
std::vector<double> columnEdges(MapModel const& model);
std::vector<double> rowEdges(MapModel const& model);

// The points of all paths that lie outside the grid (not on its edge).
std::int64_t pointsOutsideGrid(MapModel const& model);

}  // namespace velmor
