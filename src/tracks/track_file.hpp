#pragma once
// A pathline file of the particle tracker, MODPATH 3 to 7, read into one form: the particles
// it names and their points in file order, each point with its cell as column, row and layer.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tracks/cell_grid.hpp"

namespace velmor {

// A particle as the input names it. `id` orders the particles (the particle number of
// MODPATH 3 to 6, the sequence number of MODPATH 7), `group` tells apart equal ids of
// different groups; `name` says it on the console ("particle 7 (group 2)").
struct TrackedParticle {
    std::int64_t id = 0, group = 0;
    std::string name;
};

struct TrackPoint {
    std::int32_t particle = 0;  // index into TrackFile::particles
    std::int32_t column = 0, row = 0, layer = 0;
    std::int32_t timeStep = 0;  // the cumulative time step (MODPATH 7: within its period)
    double x = 0.0, y = 0.0, localZ = 0.0, z = 0.0, time = 0.0;
    std::int64_t line = 0;  // where the record stands in the input
};

struct TrackFile {
    std::string version;                    // "MODPATH 5.0", "MODPATH 7.2"
    std::optional<std::int32_t> direction;  // +1 forward, -1 backward, when the file says
    double referenceTime = 0.0;
    std::int64_t lines = 0;  // lines of the input
    std::vector<TrackedParticle> particles;
    std::vector<TrackPoint> points;  // in file order, unless `sink` takes them
    std::int64_t records = 0;        // points read
    // Where a reader puts each point when set, in place of `points`: a file read in passes
    // keeps only the points of the pass.
    std::function<void(TrackPoint const&)> sink;

    void add(TrackPoint const& point) {
        ++records;
        if (sink)
            sink(point);
        else
            points.push_back(point);
    }

    // The index of the particle (id, group), added with `name` at its first record.
    template <class Name>
    std::int32_t particleIndex(std::int64_t id, std::int64_t group, Name&& name) {
        auto const [it, added] = index_.try_emplace({id, group}, std::int32_t(particles.size()));
        if (added) particles.push_back({id, group, name()});
        return it->second;
    }

private:
    struct KeyHash {
        std::size_t operator()(std::pair<std::int64_t, std::int64_t> const& k) const {
            // in unsigned arithmetic, which wraps where a signed product of large ids overflows
            return std::hash<std::uint64_t>()(std::uint64_t(k.first) * 1000003u +
                                              std::uint64_t(k.second));
        }
    };
    std::unordered_map<std::pair<std::int64_t, std::int64_t>, std::int32_t, KeyHash> index_;
};

// What the user tells about the file: the grid, which decodes cell numbers and bounds the
// columns, rows and layers, and the tracking direction (+1, -1), which a file that records
// its own must agree with.
struct TrackOptions {
    std::optional<CellGrid> grid;
    std::optional<std::int32_t> direction;
};

// Reads a pathline file, its layout told by its first line. A layout of cell numbers without
// a grid, a direction the file contradicts, and every fault of the file end the command
// (failCommand) with "<name> line N: <reason>".
TrackFile readTrackFile(std::filesystem::path const& path, TrackOptions const& options);
// The same over a text in memory, `name` standing for the file in the messages.
TrackFile readTrackText(std::string const& name, std::string_view text,
                        TrackOptions const& options);

// Reads the file at `path` piece by piece, every point going to `file.sink` (set by the
// caller), so that memory holds a piece of the text and not the file; faults end the command as
// readTrackFile's do. A file read again gives its particles the same indices.
void streamTrackFile(std::filesystem::path const& path, TrackOptions const& options,
                     TrackFile& file);

// The places of points in the cells of a grid: a point's x, y (the tracker's model coordinates,
// from the grid's lower-left corner) against the cell its record names, within a part per
// million of the grid's extent, which tells the pathlines of another grid.
class CellPlacement {
public:
    CellPlacement(CellGrid const& grid, CellWidths const& widths);
    // Why the point does not lie in the cell its record names ("point (x, y) lies in column
    // a, row b of this grid, but ..."), or nothing when it does or nothing can be checked.
    std::optional<std::string> misplacement(TrackPoint const& point) const;

private:
    std::int32_t ncol_ = 0, nrow_ = 0;
    bool known_ = false;
    std::vector<double> x_, y_;
    double tolerance_ = 0.0;
};

}  // namespace velmor
