#pragma once
// The pathlines computed by the particle tracker, from PATHLINE: three header lines, then one
// ten-value record per point of any particle.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>

#include "input/one_based.hpp"

namespace velmor {

// One particle's path, points k = 1..npoints in file order.
struct Pathline {
    std::int32_t particleId = 0;
    std::int32_t npoints = 0;
    OneBased<double> pathX, pathY, pathTime;
    OneBased<double> pathDistance;  // cumulative path length, pathDistance(1) = 0
    OneBased<double> logStretch;    // filled by the transverse stretching, logStretch(1) = 0
    OneBased<std::int32_t> pathRow, pathColumn, pathLayer;
    std::int32_t trackingDirection = 1;  // +1 forward, -1 backward
    double startX = 0.0, startY = 0.0;
};

struct PathlineCount {
    std::int32_t npoints = 0;      // points of the particle; 0 when it has none
    std::int32_t recordCount = 0;  // point records of all particles, read again when loading
};

// PATHLINE in one directory, read for one particle after the other. Each count and each load
// opens the file as a pass of its own would, but the file is parsed once and the parse reused
// while its size and modification time stay the same, so that many particles cost about one
// parse of the file rather than two per particle.
class PathlineFile {
public:
    explicit PathlineFile(std::filesystem::path dir);
    ~PathlineFile();
    PathlineFile(PathlineFile const&) = delete;
    PathlineFile& operator=(PathlineFile const&) = delete;

    // The counting pass: writes " " and "  Read file PATHLINE", counts the particle's records.
    PathlineCount countPoints(std::int32_t particleId, std::ostream& console);
    // The loading pass, for a particle with points: writes the point-count report and returns
    // the path with its direction, start point and distances (logStretch created, zero).
    Pathline load(std::int32_t particleId, PathlineCount count, std::ostream& console);

private:
    struct Parse;
    std::filesystem::path path_;
    std::unique_ptr<Parse> parse_;
};

}  // namespace velmor
