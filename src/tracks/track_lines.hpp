#pragma once
// The lines of a tracker's text file and the values of its records, with the one form of a
// fault every reader of these files reports: "<file> line N: <reason>".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "textio/free_form.hpp"
#include "tracks/track_file.hpp"

namespace velmor {

class TrackLines {
public:
    TrackLines(std::string name, std::string_view text) : name_(std::move(name)), text_(text) {}
    // Lines taken piece by piece from `source`, which outlives them; a line given out stays
    // valid until the next is taken.
    TrackLines(std::string name, TextSource& source) : name_(std::move(name)), source_(&source) {}

    // The next line without its line end (and a carriage return before it); false at the end.
    bool next(std::string_view& line);
    // The next line that holds more than blanks; false at the end.
    bool nextNonBlank(std::string_view& line);
    std::int64_t number() const { return number_; }  // of the line last taken, from 1
    std::string const& name() const { return name_; }
    std::string_view piece() const { return text_; }  // the text, or the piece last taken

    // Ends the command: "<name> line <line>: <reason>".
    [[noreturn]] void failAt(std::int64_t line, std::string_view reason) const;
    [[noreturn]] void fail(std::string_view reason) const { failAt(number_, reason); }

private:
    std::string name_;
    std::string_view text_;
    TextSource* source_ = nullptr;
    std::size_t pos_ = 0;
    std::int64_t number_ = 0;
};

// The values of one record, split at blanks, tabs and commas. The count is told by the
// record's layout, so a glued pair of fields or a missing one is found at once.
class RecordValues {
public:
    RecordValues(std::string_view line) { split(line); }
    std::size_t size() const { return values_.size(); }
    std::string_view text(std::size_t k) const { return values_[k]; }

    // Ends the command unless the record holds exactly `count` values ("9 values where a
    // MODPATH 5.0 record has 10").
    void expect(TrackLines const& at, std::size_t count, std::string_view layout) const;
    // Value k (from 0) as a whole number, a 32-bit one, or a finite real; a value that is not
    // one ends the command: "value 7 ('****') is not a number".
    std::int64_t wide(TrackLines const& at, std::size_t k) const;
    std::int32_t integer(TrackLines const& at, std::size_t k) const;
    double real(TrackLines const& at, std::size_t k) const;

private:
    void split(std::string_view line);
    std::vector<std::string_view> values_;
};

// The header lines after the first in MODPATH 6 and 7: line 2 with the tracking direction
// (1 forward, 2 backward), the reference time and, in `values` > 2, further reals, then
// "END HEADER". A direction in `options` that differs from the file's ends the command.
void readTrackHeader(TrackLines& lines, std::size_t values, TrackOptions const& options,
                     TrackFile& file);

// A cell's column, row and layer checked against the grid (or, without one, against 1); a
// cell outside it ends the command at the line last taken.
void checkCell(TrackLines const& at, TrackPoint const& point, std::optional<CellGrid> const& grid);

// Cell number n of the grid as column, row and layer; a number outside 1..nlay*nrow*ncol ends
// the command, as the cells of an unstructured grid (or of another model) are not the grid's.
void decodeCell(TrackLines const& at, std::int64_t cell, CellGrid const& grid, TrackPoint& point);

// The grid a layout of cell numbers needs: ends the command at line 1 without it.
CellGrid const& gridForCells(TrackLines const& at, std::optional<CellGrid> const& grid,
                             std::string_view layout);

}  // namespace velmor
