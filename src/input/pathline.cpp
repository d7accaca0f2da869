#include "input/pathline.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <optional>
#include <ostream>
#include <string>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "model/binary_stream.hpp"
#include "textio/layout.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

// The three header records, each a text read that passes over blank lines. The end of the
// file among them is said in `failure`.
ReadStatus skipHeaders(FreeFormReader& reader, std::string& failure) {
    for (int n = 1; n <= 3; ++n) {
        ReadStatus const status = reader.skipText();
        if (status == ReadStatus::endOfFile)
            failure = "PATHLINE ends in header record " + std::to_string(n) +
                      ": the file holds fewer than three header records";
        if (status != ReadStatus::ok) return status;
    }
    return ReadStatus::ok;
}

// "PATHLINE line 57 (record 54): 'abc' is not a number": where the item that a read could not
// convert stands, and the reason.
FilePlace badItemPlace(FreeFormReader const& reader, std::int32_t record) {
    return {"line " + std::to_string(reader.lastItemLine()) + " (record " + std::to_string(record) +
            ")"};
}

std::string badItem(FreeFormReader const& reader) {
    std::string const item(reader.refusedItem());
    double number = 0.0;
    bool const isNumber = FreeFormReader(item).read({number}) == ReadStatus::ok;
    return "'" + printable(item) + "' is not " +
           (isNumber ? "an integer, as a particle number, column, row or layer must be"
                     : "a number");
}

std::size_t itemsOn(std::string_view text) { return words(text, itemSeparators).size(); }

// Whether `line` holds a whole point record: the ten values read from it alone.
bool isPointRecord(std::string_view line) {
    FreeFormReader reader(line);
    std::int32_t p = 0, column = 0, row = 0, layer = 0;
    double x = 0.0, y = 0.0, unused4 = 0.0, unused5 = 0.0, time = 0.0;
    std::int16_t unused10 = 0;
    return reader.read({p, x, y, unused4, unused5, time, column, row, layer, unused10}) ==
           ReadStatus::ok;
}

// The record lines the loading pass has read, followed as it goes: the number of the line where
// the next read starts, and the first line with fewer than ten values (but some), whose read ran
// on into the next line and so out of step with the lines.
struct RecordLines {
    std::size_t next = 0;
    std::size_t shortLine = 0, shortItems = 0;  // 0: none seen

    // The lines from `start` (a line start) to `end` (a line start, or the text's end after a
    // last line without its end) that one read took; `plain`: it took ten values from them, each
    // apart from the next by blanks or line ends, so a single line among them holds at least ten.
    void pass(std::string_view text, std::size_t start, std::size_t end, bool plain) {
        char const* const base = text.data();
        auto const* nl = static_cast<char const*>(std::memchr(base + start, '\n', end - start));
        if (plain && (nl == nullptr || nl == base + end - 1)) {  // the common record
            next += nl != nullptr ? 1 : 0;
            return;
        }
        while (start < end) {
            nl = static_cast<char const*>(std::memchr(base + start, '\n', end - start));
            // A last line without its end is where the next read starts: not one before it.
            if (nl == nullptr) return;
            std::size_t const lineEnd = std::size_t(nl - base);
            if (shortLine == 0) {
                std::size_t const items = itemsOn(text.substr(start, lineEnd - start));
                if (items > 0 && items < 10) {
                    shortLine = next;
                    shortItems = items;
                }
            }
            ++next;
            start = lineEnd + 1;
        }
    }
};

// The end of the file met by the ten-value read of `record`, begun at `start` on line
// `lines.next`: what the rest of the file held, and an earlier record line with fewer than ten
// values.
std::string endInRecord(std::string_view text, std::size_t start, RecordLines const& lines,
                        std::int32_t record) {
    std::string said = "PATHLINE ends in record " + std::to_string(record) + ", begun on line " +
                       std::to_string(lines.next) + ", which holds " +
                       std::to_string(itemsOn(text.substr(std::min(start, text.size())))) +
                       " of the ten values of a point record";
    if (lines.shortLine != 0)
        said += "; line " + std::to_string(lines.shortLine) + " holds " +
                std::to_string(lines.shortItems) +
                " values, and the read of a record whose line holds fewer than ten runs on into "
                "the next line";
    return said;
}

// |p| in 64 bits: the most negative 32-bit number has no 32-bit absolute value.
std::int64_t particleOf(std::int32_t p) { return std::abs(std::int64_t(p)); }

// The per-point arrays are counted in 32 bits; a file holding more records than that cannot be
// held in them.
void countOne(std::int32_t& n) {
    if (n == INT32_MAX) throw std::bad_alloc();
    ++n;
}

std::string pointName(Pathline const& path, std::int32_t k) {
    return "Point " + std::to_string(k) + " of particle " + std::to_string(path.particleId);
}

// The line on the console, and on standard error where the point and the grid come from.
[[noreturn]] void stopOutside(Pathline const& path, std::int32_t k, char const* what,
                              std::int32_t index, std::int32_t count, GridGeometry const& grid) {
    stopWithConsoleLine(
        pointName(path, k) + " lies outside the grid: " + what + " " + std::to_string(index) +
            " (the grid has " + std::to_string(count) + " " + what + (count == 1 ? ")" : "s)"),
        "PATHLINE places point " + std::to_string(k) + " of particle " +
            std::to_string(path.particleId) + " in column " + std::to_string(path.pathColumn(k)) +
            ", row " + std::to_string(path.pathRow(k)) + ", but the grid of BAS.DAT has " +
            std::to_string(grid.ncol) + " columns and " + std::to_string(grid.nrow) +
            " rows: the pathlines belong to another grid");
}

// The widths that the gradients of a cell at position n of `count` cells divide by, along one
// grid direction (`widths` are delr or delc): its own and those of its neighbours. Each must be
// a finite width above 0; then every sum the gradients divide by is above 0 as well.
void checkWidths(Pathline const& path, std::int32_t k, OneBased<double> const& widths,
                 std::int32_t n, std::int32_t count, char const* what) {
    auto check = [&](std::int32_t m) {
        double const w = widths(m);
        if (w > 0.0 && std::isfinite(w)) return;
        std::string const shown = significantText(w, 6);
        stopWithConsoleLine(pointName(path, k) + ": " + what + " " + std::to_string(m) +
                                " has a width of " + shown + "; a width must be above 0",
                            "BCF.DAT: the velocity gradients of the cell of point " +
                                std::to_string(k) + " of particle " +
                                std::to_string(path.particleId) +
                                " divide by a width that is not above 0");
    };
    check(n);
    if (count == 1) return;
    if (n > 1) check(n - 1);
    if (n < count) check(n + 1);
}

// A coordinate or time of the path that is not a finite number.
void checkFinite(Pathline const& path, std::int32_t k, double value, char const* what) {
    if (std::isfinite(value)) return;
    std::string const shown = significantText(value, 6);
    stopWithDiagnostic("PATHLINE, point " + std::to_string(k) + " of particle " +
                       std::to_string(path.particleId) + ": the " + what + " is " + shown +
                       ", not a finite number");
}

}  // namespace

PathlineRecords::PathlineRecords(std::string_view text) {
    {  // The counting pass: an integer and a number per record, up to the end of the text.
        FreeFormReader reader(text);
        countHeader_ = skipHeaders(reader, countFailure_);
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
                countPlace_ = badItemPlace(reader, recordCount_ + 1);
                countFailure_ = badItem(reader);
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
        loadHeader_ = skipHeaders(reader, loadFailure_);
        RecordLines lines{reader.lineNumber()};
        std::int32_t p = 0, column = 0, row = 0, layer = 0;
        double x = 0.0, y = 0.0, unused4 = 0.0, unused5 = 0.0, time = 0.0;
        std::int16_t unused10 = 0;
        std::int64_t lastParticle = -1;
        std::vector<Point>* lastPoints = nullptr;
        while (loadHeader_ == ReadStatus::ok) {
            std::size_t const start = reader.offset();
            ReadStatus const status =
                reader.read({p, x, y, unused4, unused5, time, column, row, layer, unused10});
            if (status != ReadStatus::ok) {
                loadEnd_ = status;
                if (status == ReadStatus::error) loadPlace_ = badItemPlace(reader, loaded_ + 1);
                loadFailure_ = status == ReadStatus::error
                                   ? badItem(reader)
                                   : endInRecord(text, start, lines, loaded_ + 1);
                break;
            }
            lines.pass(text, start, reader.offset(), reader.lastReadPlain());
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
    FreeFormReader lines(text);
    std::string_view line;
    for (std::size_t n = 1; n <= 3 && lines.takeLine(line) == ReadStatus::ok; ++n)
        if (n >= 2 && isPointRecord(line)) pointsAmongHeaders_.push_back(n);
}

namespace {

// A failure of a pass: the end of the file as the end-of-file diagnostic, an error as the
// fixed line, each with what `failure` says of it.
[[noreturn]] void stopInPass(ReadStatus status, FilePlace const& place,
                             std::string const& failure) {
    if (status == ReadStatus::endOfFile) stopAtEndOfFile("PATHLINE", place, failure);
    stopOnRead(ModelFile::pathline, place, failure);
}

}  // namespace

PathlineCount PathlineRecords::count(std::int32_t particleId) const {
    if (countHeader_ != ReadStatus::ok) stopInPass(countHeader_, {}, countFailure_);
    if (countEndedInError_) stopOnRead(ModelFile::pathline, countPlace_, countFailure_);
    auto const found = countOf_.find(particleOf(particleId));
    return {found == countOf_.end() ? 0 : found->second, recordCount_};
}

void PathlineRecords::load(Pathline& path, std::int32_t particleId, PathlineCount count) const {
    if (loadHeader_ != ReadStatus::ok) stopInPass(loadHeader_, {}, loadFailure_);
    std::int32_t const records = std::max(count.recordCount, 0);
    // The pass met its failure (an error or the end of the file) before its last record.
    if (records > loaded_) stopInPass(loadEnd_, loadPlace_, loadFailure_);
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

std::string PathlineRecords::heldParticles(std::size_t shown) const {
    std::vector<std::int64_t> particles;
    particles.reserve(countOf_.size());
    for (auto const& [particle, n] : countOf_) particles.push_back(particle);
    std::sort(particles.begin(), particles.end());
    std::string list;
    for (std::size_t k = 0; k < particles.size() && k < shown; ++k)
        list += (k == 0 ? "" : ", ") + std::to_string(particles[k]);
    if (particles.size() > shown)
        list += " and " + std::to_string(particles.size() - shown) + " more";
    return list;
}

PathlineRecords::Unused PathlineRecords::unusedFrom(std::int32_t firstMissing) const {
    Unused unused;
    for (auto const& [particle, n] : countOf_) {
        if (particle >= 1 && particle < firstMissing) continue;
        unused.lowest = unused.records == 0 ? particle : std::min(unused.lowest, particle);
        unused.highest = unused.records == 0 ? particle : std::max(unused.highest, particle);
        unused.records += n;
    }
    return unused;
}

std::int32_t PathlineRecords::ownDirection(std::int32_t particleId, PathlineCount count) const {
    std::int32_t const records = std::min(std::max(count.recordCount, 0), loaded_);
    std::int32_t last = 0;
    if (auto const found = pointsOf_.find(particleOf(particleId)); found != pointsOf_.end())
        for (Point const& point : found->second)
            if (point.record <= records) last = point.record;
    return last > 0 && particleOfRecord_[std::size_t(last - 1)] < 0 ? -1 : 1;
}

PathlineFile::PathlineFile(std::filesystem::path dir) : path_(std::move(dir)) {}
PathlineFile::~PathlineFile() = default;

namespace {

// A file of another kind given as PATHLINE, said with what to do about it: the tracker's own
// files go through velmor-pathline, the flow model's binary outputs through velmor-velocity.
// Empty for a text that may be pathlines.
std::string otherKindOf(std::string_view text) {
    std::string_view const first = firstLine(text);
    for (char const* version : {"6", "7"}) {
        if (first.starts_with("MODPATH_PATHLINE_FILE") &&
            trimmedLeft(first.substr(21), " ").starts_with(version))
            return "this is a MODPATH " + std::string(version) +
                   " file: convert it with velmor-pathline";
    }
    if (first.starts_with("MODPATH_ENDPOINT_FILE") || first.starts_with("MODPATH_TIMESERIES_FILE"))
        return "this is a MODPATH " +
               std::string(first.starts_with("MODPATH_ENDPOINT") ? "endpoint" : "time-series") +
               " file, not pathlines: velmor-pathline converts the tracker's pathline file";
    if (text.substr(0, 4096).find('\0') == std::string_view::npos) return {};
    // before the flow model's kinds: after its record length, the version reads as a label
    if (isUnformattedModpath(text))
        return "this is a binary MODPATH pathline file: have MODPATH write it as text, then "
               "convert it with velmor-pathline";
    BinaryKind const kind = binaryKindOf(text);
    if (kind != BinaryKind::other)
        return "this is " + binaryKindName(kind) + ", not the tracker's pathlines";
    return "a binary file, not the text of pathlines";
}

}  // namespace

PathlineRecords const& PathlineFile::open() {
    if (records_) return *records_;
    std::string text = readModelFile(path_, ModelFile::pathline);
    otherKind_ = otherKindOf(text);
    if (!otherKind_.empty()) text.clear();  // refused at the count, after its console notice
    records_ = std::make_unique<PathlineRecords>(text);
    std::vector<std::size_t> const& headerPoints = records_->pointsAmongHeaders();
    if (!headerPoints.empty()) {
        bool const both = headerPoints.size() > 1;
        warn("PATHLINE " +
             (both ? std::string("lines 2 and 3 read as whole point records")
                   : "line " + std::to_string(headerPoints.front()) +
                         " reads as a whole point record") +
             ": the file seems to have fewer than three header lines, and " +
             (both ? "those points were" : "that point was") + " taken as a header");
    }
    return *records_;
}

PathlineCount PathlineFile::countPoints(std::int32_t particleId) {
    PathlineRecords const& records = open();
    refuseOtherKind();
    return records.count(particleId);
}

void PathlineFile::refuseOtherKind() const {
    if (!otherKind_.empty()) stopOnRead(ModelFile::pathline, "PATHLINE: " + otherKind_);
}

Pathline sizedPathline(std::int32_t particleId, std::int32_t npoints) {
    Pathline path;
    path.particleId = particleId;
    path.npoints = npoints;
    path.pathX = OneBased<double>(npoints);
    path.pathY = OneBased<double>(npoints);
    path.pathTime = OneBased<double>(npoints);
    path.pathDistance = OneBased<double>(npoints);
    path.pathRow = OneBased<std::int32_t>(npoints);
    path.pathColumn = OneBased<std::int32_t>(npoints);
    path.pathLayer = OneBased<std::int32_t>(npoints);
    return path;
}

Pathline PathlineFile::load(std::int32_t particleId, PathlineCount count) {
    // The count sizes every per-point array exactly, once; the points are then copied in from
    // the parse of the file that the count already made.
    PathlineRecords const& records = open();
    refuseOtherKind();
    Pathline path = sizedPathline(particleId, count.npoints);
    records.load(path, particleId, count);
    return path;
}

void checkPathlineInGrid(Pathline const& path, GridGeometry const& grid) {
    for (std::int32_t k = 1; k <= path.npoints; ++k) {
        checkFinite(path, k, path.pathX(k), "x coordinate");
        checkFinite(path, k, path.pathY(k), "y coordinate");
        checkFinite(path, k, path.pathTime(k), "time");
    }
    // A path of one point takes no gradient at all, so its cell does not matter.
    if (path.npoints < 2) return;
    for (std::int32_t k = 1; k <= path.npoints; ++k) {
        std::int32_t const i = path.pathRow(k), j = path.pathColumn(k);
        if (i < 1 || i > grid.nrow) stopOutside(path, k, "row", i, grid.nrow, grid);
        if (j < 1 || j > grid.ncol) stopOutside(path, k, "column", j, grid.ncol, grid);
        checkWidths(path, k, grid.delr, j, grid.ncol, "column");
        checkWidths(path, k, grid.delc, i, grid.nrow, "row");
    }
}

}  // namespace velmor
