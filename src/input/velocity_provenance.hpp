#pragma once
// Where a VELOCITY.DAT came from, as velmor-velocity writes it into the file's first line: the
// budget file, the layer (or the layers of a vertically integrated field), the stress period and
// time step, the grid's size, the model's units and its place in the world. velmor's reader of the
// velocities skips that line; the run's checks, the listing and the map read it back from here.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {

struct VelocityProvenance {
    std::string budget;  // the budget file's name, blanks and quotes made '_'
    std::int32_t layerFirst = 0,
                 layerLast = 0;  // equal for one layer; A..B for an integrated field
    std::int32_t period = 0, step = 0;
    std::int32_t nrow = 0, ncol = 0;      // 0 when the line does not say (older files)
    std::string lengthUnit, timeUnit;     // "feet", "meters", "days", ...; empty when unknown
    bool placed = false;                  // whether the origin and rotation below were given
    double xOrigin = 0.0, yOrigin = 0.0;  // the grid's lower-left corner in world units
    double rotation = 0.0;                // degrees counter-clockwise about that corner
};

// The whole first line of VELOCITY.DAT for `p`, without its newline, for example
// "Velocity field from ex01.cbc layer 1 period 1 step 1 rows 21 columns 20 length feet time days
// origin 0 0 rotation 0 - block 1 layer direction velocity at the cell centres (positive
// downward)". Fields that `p` leaves empty or 0 (rows and columns, units, the placement) are left
// out; an integrated field says "layers 1-3" where one layer says "layer 1".
std::string provenanceLine(VelocityProvenance const& p);

// The provenance of a first line of VELOCITY.DAT, or nothing unless the line has the form above
// (with layer or layers, period and step at least). Earlier files wrote
// "Velocity field from NAME layer K period P step S - block 1 ..." and read back too, even where
// the name holds blanks.
std::optional<VelocityProvenance> parseProvenanceLine(std::string_view line);

// Why a first line of VELOCITY.DAT that states its grid's rows and columns does not belong to
// BAS.DAT's grid of `nrow` x `ncol`: "VELOCITY.DAT was written for a grid of 21 rows x 20
// columns, but BAS.DAT's grid has 20 x 21: it belongs to another grid". Nothing when the line
// states no grid (an older file, any other title) or BAS.DAT's.
std::optional<std::string> provenanceGridMismatch(std::string_view firstLine, std::int32_t nrow,
                                                  std::int32_t ncol);

}  // namespace velmor
