#include "input/pathline.hpp"

#include <cmath>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "stop/run_stop.hpp"
#include "textio/layout.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

// The three header records, each a text read that passes over blank lines.
ReadStatus skipHeaders(FreeFormReader& reader) {
    for (int n = 0; n < 3; ++n) {
        ReadStatus const status = reader.skipText();
        if (status != ReadStatus::ok) return status;
    }
    return ReadStatus::ok;
}

// |p| in 64 bits: the most negative 32-bit number has no 32-bit absolute value.
std::int64_t particleOf(std::int32_t p) { return std::abs(std::int64_t(p)); }

// The per-point arrays are counted in 32 bits; a file holding more records than that cannot be
// held in them.
void countOne(std::int32_t& n) {
    if (n == INT32_MAX) throw std::bad_alloc();
    ++n;
}

}  // namespace

PathlineRecords::PathlineRecords(std::string_view text) {
    {  // The counting pass: an integer and a number per record, up to the end of the text.
        FreeFormReader reader(text);
        countHeader_ = skipHeaders(reader);
        // Kept across reads as a read statement keeps its variables: a null value (two commas)
        // leaves the previous record's value in place.
        std::int32_t p = 0;
        double discarded = 0.0;
        std::int64_t lastParticle = -1;
        std::int32_t* lastCount = nullptr;  // records of one particle usually stand together
        while (countHeader_ == ReadStatus::ok) {
            ReadStatus const status = reader.read({p, discarded});
            if (status == ReadStatus::endOfFile) break;  // the normal end of the count
            if (status == ReadStatus::error) {
                countEndedInError_ = true;
                break;
            }
            std::int64_t const particle = particleOf(p);
            if (lastCount == nullptr || particle != lastParticle) {
                lastCount = &countOf_[particle];  // stable: nodes of the map never move
                lastParticle = particle;
            }
            countOne(*lastCount);
            countOne(recordCount_);
        }
    }
    {  // The loading pass: ten values per record, as far as records can be read, so that a load
       // of any number of records finds its points, its last record and its failure here.
        FreeFormReader reader(text);
        loadHeader_ = skipHeaders(reader);
        std::int32_t p = 0, column = 0, row = 0, layer = 0;
        double x = 0.0, y = 0.0, unused4 = 0.0, unused5 = 0.0, time = 0.0;
        std::int16_t unused10 = 0;
        std::int64_t lastParticle = -1;
        std::vector<Point>* lastPoints = nullptr;
        while (loadHeader_ == ReadStatus::ok) {
            ReadStatus const status =
                reader.read({p, x, y, unused4, unused5, time, column, row, layer, unused10});
            if (status != ReadStatus::ok) {
                loadEnd_ = status;
                break;
            }
            countOne(loaded_);
            particleOfRecord_.push_back(p);
            std::int64_t const particle = particleOf(p);
            if (lastPoints == nullptr || particle != lastParticle) {
                lastPoints = &pointsOf_[particle];
                lastParticle = particle;
            }
            lastPoints->push_back(Point{loaded_, column, row, layer, x, y, time});
        }
    }
}

PathlineCount PathlineRecords::count(std::int32_t particleId) const {
    stopUnlessRead(countHeader_, ModelFile::pathline);
    if (countEndedInError_) stopOnRead(ModelFile::pathline);
    auto const found = countOf_.find(particleOf(particleId));
    return {found == countOf_.end() ? 0 : found->second, recordCount_};
}

void PathlineRecords::load(Pathline& path, std::int32_t particleId, PathlineCount count) const {
    stopUnlessRead(loadHeader_, ModelFile::pathline);
    std::int32_t const records = std::max(count.recordCount, 0);
    // The pass met its failure (an error or the end of the file) before its last record.
    if (records > loaded_) stopUnlessRead(loadEnd_, ModelFile::pathline);
    std::int32_t const capacity = path.pathX.size();  // at most npoints points are stored
    std::int32_t k = 0;
    if (auto const found = pointsOf_.find(particleOf(particleId)); found != pointsOf_.end()) {
        for (Point const& point : found->second) {
            if (point.record > records || k == capacity) break;
            ++k;
            path.pathX(k) = point.x;
            path.pathY(k) = point.y;
            path.pathTime(k) = point.time;
            path.pathColumn(k) = point.column;
            path.pathRow(k) = point.row;
            path.pathLayer(k) = point.layer;
        }
    }
    // The direction is the sign of the last record read, whichever particle it belongs to.
    // A particle number 0 there (or no record read at all) has no sign: forward is taken.
    std::int32_t const lastP = records > 0 ? particleOfRecord_[std::size_t(records - 1)] : 0;
    path.trackingDirection = lastP < 0 ? -1 : 1;
    if (capacity >= 1) {
        path.startX = path.pathX(1);
        path.startY = path.pathY(1);
        path.pathDistance(1) = 0.0;
    }
    for (std::int32_t n = 2; n <= capacity; ++n) {
        double const dx = path.pathX(n) - path.pathX(n - 1);
        double const dy = path.pathY(n) - path.pathY(n - 1);
        path.pathDistance(n) = std::sqrt(dx * dx + dy * dy) + path.pathDistance(n - 1);
    }
}

PathlineFile::PathlineFile(std::filesystem::path dir) : path_(std::move(dir)) {}
PathlineFile::~PathlineFile() = default;

PathlineRecords const& PathlineFile::open() {
    if (!records_) records_ = std::make_unique<PathlineRecords>(readModelFile(path_, ModelFile::pathline));
    return *records_;
}

PathlineCount PathlineFile::countPoints(std::int32_t particleId, std::ostream& console) {
    PathlineRecords const& records = open();
    console << " \n"
               "  Read file PATHLINE\n";
    return records.count(particleId);
}

Pathline startPathline(std::int32_t particleId, PathlineCount count, std::ostream& console) {
    // " ", then I3 and I5 after the text, then an empty line
    std::string line = "  Number of points in trajectory";
    putI(line, particleId, 3);
    line += ':';
    putI(line, count.npoints, 5);
    console << " \n" << line << "\n\n";
    // Counting first sizes every per-point array once, so nothing grows while points are read.
    return sizedPathline(particleId, count.npoints);
}

Pathline sizedPathline(std::int32_t particleId, std::int32_t npoints) {
    Pathline path;
    path.particleId = particleId;
    path.npoints = npoints;
    path.pathX = OneBased<double>(npoints);
    path.pathY = OneBased<double>(npoints);
    path.pathTime = OneBased<double>(npoints);
    path.pathDistance = OneBased<double>(npoints);
    path.logStretch = OneBased<double>(npoints);
    path.pathRow = OneBased<std::int32_t>(npoints);
    path.pathColumn = OneBased<std::int32_t>(npoints);
    path.pathLayer = OneBased<std::int32_t>(npoints);
    return path;
}

Pathline PathlineFile::load(std::int32_t particleId, PathlineCount count, std::ostream& console) {
    Pathline path = startPathline(particleId, count, console);
    open().load(path, particleId, count);
    return path;
}

}  // namespace velmor
