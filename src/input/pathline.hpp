#pragma once
// The pathlines computed by the particle tracker, from PATHLINE: three header lines, then one
// ten-value record per point of any particle.
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/failure.hpp"
#include "base/one_based.hpp"
#include "model/grid_geometry.hpp"
#include "textio/free_form.hpp"

namespace velmor {

// One particle's path, points k = 1..npoints in file order.
struct Pathline {
    std::int32_t particleId = 0;
    std::int32_t npoints = 0;
    OneBased<double> pathX, pathY, pathTime;
    OneBased<double> pathDistance;  // cumulative path length, pathDistance(1) = 0
    OneBased<std::int32_t> pathRow, pathColumn, pathLayer;
    std::int32_t trackingDirection = 1;  // +1 forward, -1 backward
    double startX = 0.0, startY = 0.0;
};

struct PathlineCount {
    std::int32_t npoints = 0;      // points of the particle; 0 when it has none
    std::int32_t recordCount = 0;  // point records of all particles, read again when loading
};

// Everything the two passes over one text of PATHLINE can find, for every particle, from one
// parse: the counting pass (two values per record up to the end of the text) and the loading
// pass (ten values per record, as far as records can be read). The text is not kept.
class PathlineRecords {
public:
    explicit PathlineRecords(std::string_view text);

    // The counting pass for one particle: ends the run on a read error or an end of file in the
    // header records, and on a read error in the point records, each with a diagnostic naming
    // the line, the record and the value.
    PathlineCount count(std::int32_t particleId) const;
    // The loading pass of count.recordCount records into `path`, whose per-point arrays have
    // count.npoints elements; then the direction, start point and distances. Ends the run on a
    // read error or an end of file anywhere in the records it reads.
    void load(Pathline& path, std::int32_t particleId, PathlineCount count) const;
    // The sign of the particle's own last record among the count.recordCount records that load
    // reads: -1 when it is negative, +1 otherwise. A tracker writes one direction per run, and
    // load takes it from the file's last record; a file put together from several runs tells
    // each particle's own direction only here.
    std::int32_t ownDirection(std::int32_t particleId, PathlineCount count) const;

    // The particle numbers the file holds records of (|p|, ascending), for a diagnostic: at
    // most `shown` of them, then how many more.
    std::string heldParticles(std::size_t shown = 10) const;
    // The records of particles that a run which stops at the first number without records,
    // `firstMissing`, never uses: their count, and the lowest and highest such particle.
    struct Unused {
        std::int64_t records = 0;
        std::int64_t lowest = 0, highest = 0;
    };
    Unused unusedFrom(std::int32_t firstMissing) const;
    // Lines 2 and 3 that read as a whole point record (ten values on the line), which the
    // header reads take for headers: a file with fewer than three header lines.
    std::vector<std::size_t> const& pointsAmongHeaders() const { return pointsAmongHeaders_; }

private:
    struct Point {
        std::int32_t record;  // 1-based number of the record in the loading pass
        std::int32_t column, row, layer;
        double x, y, time;
    };
    // Counting pass.
    ReadStatus countHeader_ = ReadStatus::ok;
    bool countEndedInError_ = false;
    std::string countFailure_;  // the reason of a failure in the header or the records
    FilePlace countPlace_;      // where a record failed; none for the header
    std::int32_t recordCount_ = 0;
    std::unordered_map<std::int64_t, std::int32_t> countOf_;  // |p| -> records counted
    // Loading pass: records 1..loaded_ were read, record loaded_ + 1 ended in loadEnd_.
    ReadStatus loadHeader_ = ReadStatus::ok;
    ReadStatus loadEnd_ = ReadStatus::endOfFile;
    std::string loadFailure_;  // the reason of loadEnd_, or of a failure in the header
    FilePlace loadPlace_;      // where a record's item failed; none for its end or the header
    std::int32_t loaded_ = 0;
    std::vector<std::int32_t> particleOfRecord_;                     // p of each record read
    std::unordered_map<std::int64_t, std::vector<Point>> pointsOf_;  // |p| -> its points
    std::vector<std::size_t> pointsAmongHeaders_;
};

// A path of npoints points whose per-point arrays are all had, each with exactly npoints
// elements, zero.
Pathline sizedPathline(std::int32_t particleId, std::int32_t npoints);

// PATHLINE in one directory, read for one particle after the other. The file is opened, read
// and parsed once, at the first count, and that parse serves the counting and loading passes of
// every particle: a run of many particles costs one read of the file, and no pass of a later
// particle can see a file that changed under the run.
class PathlineFile {
public:
    explicit PathlineFile(std::filesystem::path dir);
    ~PathlineFile();
    PathlineFile(PathlineFile const&) = delete;
    PathlineFile& operator=(PathlineFile const&) = delete;

    // The counting pass: the particle's records counted.
    PathlineCount countPoints(std::int32_t particleId);
    // The loading pass, for a particle with points: the path with its direction, start point and
    // distances.
    Pathline load(std::int32_t particleId, PathlineCount count);
    // The parse of the file as it stands now, for what the passes do not tell.
    PathlineRecords const& records() { return open(); }

private:
    PathlineRecords const& open();  // the parse of the file, made at the first call
    // A file of another kind ends the run as a read of it would, after the count's console
    // notice: the open itself succeeded.
    void refuseOtherKind() const;
    std::filesystem::path path_;  // the folder
    std::unique_ptr<PathlineRecords> records_;
    std::string otherKind_;  // what the file is instead of pathlines; empty for pathlines
};

// Ends the run with one clear line when a coordinate or time of the path is not a finite
// number, when a point of the path lies in no cell of the grid, or when a width that a gradient
// of its cell divides by is not above 0; called as soon as the path is loaded.
void checkPathlineInGrid(Pathline const& path, GridGeometry const& grid);

}  // namespace velmor
