/*
 * Walks a tracker's text line by line, turns each record into checked numbers, and works out or
 * checks the column, row and layer of a cell. The readers share one TrackLines, whose line count
 * places a fault; what is found wrong here ends the command through its failAt. A reader takes a
 * line, splits it into RecordValues, calls expect for the count and then converts the values one
 * by one. The values are views into the line, so they are used before the next one is taken.
 */
#include "tracks/track_lines.hpp"

#include <charconv>
#include <cmath>
#include <limits>

#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "textio/char_class.hpp"
#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

std::string quoted(std::string_view value) { return "('" + printable(value, 30) + "')"; }

// Callers count values from 0, messages from 1: k = 6 gives "value 7 ".
std::string valueName(std::size_t k) { return "value " + std::to_string(k + 1) + " "; }

// The tracking direction of a header: 1 forward, 2 backward.
std::int32_t directionOf(TrackLines const& at, std::int32_t code) {
    // The result takes the +1 / -1 form of TrackOptions::direction, so that readTrackHeader can
    // compare the two directly.
    if (code == 1) return 1;
    if (code == 2) return -1;
    at.fail("tracking direction " + std::to_string(code) +
            " is neither 1 (forward) nor 2 (backward)");
}

}  // namespace

bool TrackLines::next(std::string_view& line) {
    // After a last line without a line end, pos_ is one past the size, hence >= and not ==. Text
    // that ends in a line end gives no further empty line.
    if (pos_ >= text_.size()) {
        if (source_ == nullptr) return false;
        // Must be settled before text_ is replaced: a byte-order mark is dropped from the first
        // piece, not from later ones.
        bool const first = number_ == 0 && text_.empty();
        text_ = source_->next();  // whole lines: none runs on into the next piece
        pos_ = 0;
        // A UTF-8 byte-order mark, as some editors put before the first line, is no part of it.
        if (first && text_.starts_with(byteOrderMark)) pos_ = byteOrderMark.size();
        // An empty piece from the source is the end of the input.
        if (pos_ >= text_.size()) return false;
    }
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    line = withoutReturn(text_.substr(pos_, end - pos_));
    pos_ = end + 1;
    // Blank lines count too, so that the number in a message is the line's place in the file.
    ++number_;
    return true;
}

bool TrackLines::nextNonBlank(std::string_view& line) {
    while (next(line))
        if (!isBlankLine(line)) return true;
    return false;
}

// The line is a parameter because a fault may belong to another line than the last one taken, such
// as the missing line after the end of the file.
void TrackLines::failAt(std::int64_t line, std::string_view reason) const {
    failCommand(name_ + " line " + std::to_string(line) + ": " + std::string(reason));
}

void RecordValues::split(std::string_view line) { values_ = words(line, itemSeparators); }

// Called before the accessors below, which index the values without checking k.
void RecordValues::expect(TrackLines const& at, std::size_t count, std::string_view layout) const {
    if (values_.size() == count) return;
    at.fail(std::to_string(values_.size()) + (values_.size() == 1 ? " value" : " values") +
            " where " + std::string(layout) + " has " + std::to_string(count));
}

std::int64_t RecordValues::wide(TrackLines const& at, std::size_t k) const {
    std::optional<std::int64_t> const value = integerWord<std::int64_t>(values_[k]);
    if (!value) at.fail(valueName(k) + quoted(values_[k]) + " is not a whole number");
    return *value;
}

// Reads through wide() first, so "12x" is reported as not a whole number, while 3000000000 passes
// there and is refused here as too large.
std::int32_t RecordValues::integer(TrackLines const& at, std::size_t k) const {
    std::int64_t const value = wide(at, k);
    if (value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        at.fail(valueName(k) + quoted(values_[k]) + " is too large");
    return std::int32_t(value);
}

double RecordValues::real(TrackLines const& at, std::size_t k) const {
    // The tracker's E and D forms, and the exponent by its sign alone that Fortran writes for
    // three-digit exponents (0.1234567+100).
    std::optional<double> const value = readF8Field(values_[k], 0);
    // An infinity or NaN is refused too, so what real() returns is finite.
    if (!value || !std::isfinite(*value))
        at.fail(valueName(k) + quoted(values_[k]) + " is not a number");
    return *value;
}

// Line 2, "END HEADER" on line 3: the header both releases share after their first line.
void readTrackHeader(TrackLines& lines, std::size_t values, TrackOptions const& options,
                     TrackFile& file) {
    // Takes its lines with next(), not nextNonBlank(): a blank line in the header is a fault.
    // `values` is at least 2, as value 1, the reference time, is read regardless.
    std::string_view line;
    if (!lines.next(line)) lines.failAt(lines.number() + 1, "the file ends within its header");
    RecordValues const v(line);
    v.expect(lines, values, "the header line of the tracking direction");
    std::int32_t const code = v.integer(lines, 0);
    file.direction = directionOf(lines, code);
    if (options.direction && *options.direction != *file.direction)
        lines.fail(std::string("the file records ") + (code == 1 ? "forward" : "backward") +
                   " tracking (" + std::to_string(code) + "), --" +
                   (*options.direction > 0 ? "forward" : "backward") + " contradicts it");
    file.referenceTime = v.real(lines, 1);
    // They are converted all the same, so that a malformed one still ends the command.
    for (std::size_t k = 2; k < values; ++k) v.real(lines, k);  // origin and rotation: not used
    // This reuses `line`, and a source may replace the text behind it, so v has to be finished
    // with by now.
    if (!lines.next(line)) lines.failAt(lines.number() + 1, "the file ends within its header");
    RecordValues const end(line);
    if (end.size() != 2 || end.text(0) != "END" || end.text(1) != "HEADER")
        lines.fail("'END HEADER' expected, found '" + printable(line, 60) + "'");
}

void checkCell(TrackLines const& at, TrackPoint const& point, std::optional<CellGrid> const& grid) {
    auto check = [&](std::int32_t value, std::int32_t count, std::string const& what) {
        // Without a grid just the lower bound holds, and the count of 0 passed below goes unused.
        if (value >= 1 && (!grid || value <= count)) return;
        std::string reason = what + " " + std::to_string(value) + " lies outside the grid";
        if (grid) reason += " of " + std::to_string(count) + " " + what + (count == 1 ? "" : "s");
        at.fail(reason);
    };
    check(point.column, grid ? grid->ncol : 0, "column");
    check(point.row, grid ? grid->nrow : 0, "row");
    check(point.layer, grid ? grid->nlay : 0, "layer");
}

// Cells are numbered along the columns first, then the rows, then the layers. In a grid of 2
// layers, 3 rows and 4 columns, perLayer is 12; cell 18 gives n = 17, so layer 17 / 12 + 1 = 2,
// row 5 / 4 + 1 = 2 and column 17 % 4 + 1 = 2.
void decodeCell(TrackLines const& at, std::int64_t cell, CellGrid const& grid, TrackPoint& point) {
    // Widened before multiplying, as nrow * ncol can pass the 32-bit range.
    std::int64_t const perLayer = std::int64_t(grid.nrow) * grid.ncol;
    std::int64_t const cells = perLayer * grid.nlay;
    // Stands before the divisions: a grid with a dimension of 0 has no cells, so any number ends
    // here and not in a division by zero.
    if (cell < 1 || cell > cells)
        at.fail("cell number " + std::to_string(cell) + " lies outside the grid of " +
                std::to_string(grid.nlay) + " x " + std::to_string(grid.nrow) + " x " +
                std::to_string(grid.ncol) + " cells (an unstructured grid is not supported)");
    std::int64_t const n = cell - 1;
    point.layer = std::int32_t(n / perLayer + 1);
    point.row = std::int32_t(n % perLayer / grid.ncol + 1);
    // The layer need not be taken off first, because perLayer is a multiple of ncol.
    point.column = std::int32_t(n % grid.ncol + 1);
}

CellGrid const& gridForCells(TrackLines const& at, std::optional<CellGrid> const& grid,
                             std::string_view layout) {
    if (!grid)
        at.failAt(1, std::string(layout) +
                         " numbers cells: --grid is needed to give their columns, rows and layers");
    return *grid;
}

}  // namespace velmor
