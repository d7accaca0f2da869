/*
 * Reads a pathline file of MODPATH 3 to 7, whole or streamed, and tells whether a point lies in
 * the cell its record names. readTrackText and streamTrackFile both wrap their input in TrackLines
 * and hand it to readTrackLines, which picks the reader for the layout from the first line.
 * CellPlacement stands apart: built from a grid and its widths, it turns a mismatch into a
 * message.
 */
#include "tracks/track_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/printable_text.hpp"
#include "model/binary_stream.hpp"
#include "model/model_text.hpp"
#include "textio/text_file.hpp"
#include "tracks/modpath5_pathlines.hpp"
#include "tracks/modpath6_pathlines.hpp"
#include "tracks/modpath7_pathlines.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {
namespace {

// The edges of the cells along one direction: 0, w1, w1 + w2, ...
std::vector<double> edges(std::vector<double> const& widths) {
    std::vector<double> at(widths.size() + 1, 0.0);
    for (std::size_t k = 0; k < widths.size(); ++k) at[k + 1] = at[k] + widths[k];
    return at;
}

// The 1-based cell along `at` (increasing edges) that holds v, or 0 outside them all.
std::int32_t cellHolding(std::vector<double> const& at, double v) {
    // Written as a negation so that a NaN, which fails both comparisons, also gives 0.
    if (!(v >= at.front() && v <= at.back())) return 0;
    // With edges 0, 10, 30, a v of 10 goes to cell 2, the one above the shared edge; for 30
    // upper_bound gives the end, index 3, and the minimum brings it back to cell 2.
    auto const above = std::upper_bound(at.begin(), at.end(), v);
    return std::int32_t(
        std::min<std::ptrdiff_t>(above - at.begin(), std::ptrdiff_t(at.size() - 1)));
}

std::string shortest(double v) { return shortestText(v); }

}  // namespace

CellPlacement::CellPlacement(CellGrid const& grid, CellWidths const& widths)
    : ncol_(grid.ncol), nrow_(grid.nrow) {
    // Widths that are absent or do not match the grid's dimensions leave known_ false, and
    // misplacement then reports nothing.
    known_ = widths.delr.size() == std::size_t(grid.ncol) &&
             widths.delc.size() == std::size_t(grid.nrow);
    if (!known_) return;
    x_ = edges(widths.delr);
    // y from the lower edge, so that row nrow is the first from 0 up
    std::vector<double> rowsUp(widths.delc.rbegin(), widths.delc.rend());
    y_ = edges(rowsUp);
    // Relative to the longer side: a grid of 1000 by 500 allows 0.001.
    tolerance_ = 1e-6 * std::max(x_.back(), y_.back());
}

std::optional<std::string> CellPlacement::misplacement(TrackPoint const& p) const {
    if (!known_) return std::nullopt;
    // Cells outside the grid are not judged here; letting them through would index x_ and y_ out
    // of range.
    if (p.column < 1 || p.column > ncol_ || p.row < 1 || p.row > nrow_) return std::nullopt;
    // Rows count downwards, y_ upwards: of 3 rows, row 1 is the third from below and lies between
    // y_[2] and y_[3].
    std::size_t const j = std::size_t(p.column), up = std::size_t(nrow_ - p.row + 1);
    bool const inside = p.x >= x_[j - 1] - tolerance_ && p.x <= x_[j] + tolerance_ &&
                        p.y >= y_[up - 1] - tolerance_ && p.y <= y_[up] + tolerance_;
    if (inside) return std::nullopt;
    // Found without the tolerance, which has already let pass the points that lie just over an
    // edge of their own cell.
    std::int32_t const column = cellHolding(x_, p.x), rowUp = cellHolding(y_, p.y);
    std::string const where =
        column == 0 || rowUp == 0
            ? "lies outside this grid of " + shortest(x_.back()) + " by " + shortest(y_.back())
            : "lies in column " + std::to_string(column) + ", row " +
                  std::to_string(nrow_ - rowUp + 1) + " of this grid";
    return "point (" + shortest(p.x) + ", " + shortest(p.y) + ") " + where +
           ", but the record names column " + std::to_string(p.column) + ", row " +
           std::to_string(p.row) + ": the pathlines belong to another grid";
}

namespace {

// The layout told by the first line (`head` is the text, or its first piece, from it on).
void readTrackLines(TrackLines& lines, std::string_view head, TrackOptions const& options,
                    TrackFile& file) {
    std::string_view first;
    if (!lines.next(first)) lines.failAt(1, "the file is empty");
    // Streamed input comes with an empty head; the piece is asked for only after the first line
    // has been read.
    if (head.empty()) head = lines.piece();
    RecordValues const words(first);
    if (isModpath5Header(first)) {
        readModpath5Pathlines(lines, first, options.grid, file);
    } else if (words.size() == 3 && words.text(0) == "MODPATH_PATHLINE_FILE" &&
               words.text(1) == "6" && words.text(2) == "0") {
        readModpath6Pathlines(lines, options, file);
    } else if (words.size() == 3 && words.text(0) == "MODPATH_PATHLINE_FILE" &&
               words.text(1) == "7" && (words.text(2) == "0" || words.text(2) == "2")) {
        readModpath7Pathlines(lines, words.text(2) == "2" ? 2 : 0, options, file);
    } else if (isUnformattedModpath(head)) {
        // Tried before the general binary test, so that a MODPATH binary gets the advice to write
        // text.
        lines.failAt(1,
                     "a binary (unformatted) MODPATH pathline file is not supported; "
                     "have MODPATH write it as text");
    } else if (std::optional<std::string> const kind = binaryContentKind(head)) {
        lines.failAt(1, *kind + ", not a pathline file of MODPATH 3 to 7");
    } else {
        lines.failAt(1, "not a pathline file of MODPATH 3 to 7: '" + printable(first, 60) + "'");
    }
    file.lines = lines.number();
    // A header without points ends here, as do MODPATH 7 pathlines that all announce 0 points.
    if (file.records == 0) lines.fail("the file holds no pathline point");
}

}  // namespace

TrackFile readTrackText(std::string const& name, std::string_view text,
                        TrackOptions const& options) {
    TrackLines lines(name, text);
    TrackFile file;
    readTrackLines(lines, text, options, file);
    return file;
}

TrackFile readTrackFile(std::filesystem::path const& path, TrackOptions const& options) {
    InputText const input = readInputFile(path, path.filename().string());
    std::string const name = printable(path.string(), 1000);
    if (!input.text) failCommand(name + ": " + unreadableReason(input));
    return readTrackText(name, *input.text, options);
}

void streamTrackFile(std::filesystem::path const& path, TrackOptions const& options,
                     TrackFile& file) {
    FileLines source(path);
    std::string const name = printable(path.string(), 1000);
    // The constructor has already read the first piece, so this covers a failed first read as well
    // as a failed open.
    if (!source.isOpen())
        failCommand(name + ": " +
                    (source.notRegular() ? source.reason()
                                         : "cannot be opened or read: " + source.reason()));
    TrackLines lines(name, source);
    readTrackLines(lines, {}, options, file);
    // FileLines treats a failed read as the end of the file, so the loops above can finish
    // normally on a partial text; without this test it would pass for the whole file.
    if (source.readError() != 0)
        failCommand(name + ": cannot be opened or read: " + source.reason());
}

}  // namespace velmor
