#pragma once
// Particle paths through a field of face velocities by the semi-analytical cell-by-cell method:
// within a cell each velocity component varies linearly in its own direction between the
// cell's two faces, so the time to each face and the point of exit are exact, and a path is
// the chain of the points where it crosses a face.
#include <cstdint>
#include <vector>

#include "ensemble/flow_solver.hpp"

namespace velmor {

// The velocities on the faces of every cell, in the plan frame: x along the columns from the
// grid's left edge, y toward row 1 from its bottom edge (row nrow's lower edge).
struct FaceVelocities {
    FieldGrid grid;
    std::vector<double> left, rightFace, bottom, top;  // per cell, row 1 first; + is +x and +y
    std::vector<char> stops;                           // cells where a path ends (1)
};

// The velocities of a solved flow in a layer of unit thickness and porosity `porosity`; a path
// ends in the cells of `stops` (fixed heads, wells).
FaceVelocities faceVelocities(FlowSolution const& flow, FieldGrid grid, double porosity,
                              std::vector<char> stops);

struct TrackedPath {
    std::vector<double> x, y, time;
    std::vector<std::int32_t> row,
        column;           // 1-based, the cell left at each point (the start's own)
    double length = 0.0;  // the sum of its chords
};

// The path from (x, y) until it enters a cell that stops it, leaves the grid, comes to rest, or
// is `maxLength` long (its last piece then ends there exactly).
TrackedPath trackParticle(FaceVelocities const& v, double x, double y, double maxLength);

}  // namespace velmor
