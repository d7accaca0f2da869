#include "tracks/track_file.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "base/failure.hpp"
#include "base/number_text.hpp"
#include "base/printable_text.hpp"
#include "textio/text_file.hpp"
#include "tracks/modpath5_pathlines.hpp"
#include "tracks/modpath6_pathlines.hpp"
#include "tracks/modpath7_pathlines.hpp"
#include "tracks/track_lines.hpp"

namespace velmor {
namespace {

// MODPATH 5 writes its binary file (ICMPCT = 2) as Fortran unformatted records: a four-byte
// record length, then the version text and TREF.
bool isUnformattedModpath(std::string_view text) {
    return text.size() > 12 && text.substr(4, 7) == "MODPATH";
}

// The edges of the cells along one direction: 0, w1, w1 + w2, ...
std::vector<double> edges(std::vector<double> const& widths) {
    std::vector<double> at(widths.size() + 1, 0.0);
    for (std::size_t k = 0; k < widths.size(); ++k) at[k + 1] = at[k] + widths[k];
    return at;
}

// The 1-based cell along `at` (increasing edges) that holds v, or 0 outside them all.
std::int32_t cellHolding(std::vector<double> const& at, double v) {
    if (!(v >= at.front() && v <= at.back())) return 0;
    auto const above = std::upper_bound(at.begin(), at.end(), v);
    return std::int32_t(
        std::min<std::ptrdiff_t>(above - at.begin(), std::ptrdiff_t(at.size() - 1)));
}

std::string shortest(double v) { return shortestText(v); }

}  // namespace

void checkPointsInTheirCells(TrackFile const& file, CellGrid const& grid, CellWidths const& widths,
                             std::string const& name) {
    if (widths.delr.size() != std::size_t(grid.ncol) ||
        widths.delc.size() != std::size_t(grid.nrow))
        return;
    std::vector<double> const x = edges(widths.delr);
    // y from the lower edge, so that row nrow is the first from 0 up
    std::vector<double> rowsUp(widths.delc.rbegin(), widths.delc.rend());
    std::vector<double> const y = edges(rowsUp);
    double const tolerance = 1e-6 * std::max(x.back(), y.back());
    for (TrackPoint const& p : file.points) {
        if (p.column < 1 || p.column > grid.ncol || p.row < 1 || p.row > grid.nrow) continue;
        std::size_t const j = std::size_t(p.column), up = std::size_t(grid.nrow - p.row + 1);
        bool const inside = p.x >= x[j - 1] - tolerance && p.x <= x[j] + tolerance &&
                            p.y >= y[up - 1] - tolerance && p.y <= y[up] + tolerance;
        if (inside) continue;
        std::int32_t const column = cellHolding(x, p.x), rowUp = cellHolding(y, p.y);
        std::string const where =
            column == 0 || rowUp == 0
                ? "lies outside this grid of " + shortest(x.back()) + " by " + shortest(y.back())
                : "lies in column " + std::to_string(column) + ", row " +
                      std::to_string(grid.nrow - rowUp + 1) + " of this grid";
        failCommand(name + " line " + std::to_string(p.line) + ": point (" + shortest(p.x) + ", " +
                    shortest(p.y) + ") " + where + ", but the record names column " +
                    std::to_string(p.column) + ", row " + std::to_string(p.row) +
                    ": the pathlines belong to another grid");
    }
}

TrackFile readTrackText(std::string const& name, std::string_view text,
                        TrackOptions const& options) {
    TrackLines lines(name, text);
    TrackFile file;
    std::string_view first;
    if (!lines.next(first)) lines.failAt(1, "the file is empty");
    RecordValues const words(first);
    if (isModpath5Header(first)) {
        readModpath5Pathlines(lines, first, options.grid, file);
    } else if (words.size() == 3 && words.text(0) == "MODPATH_PATHLINE_FILE" &&
               words.text(1) == "6" && words.text(2) == "0") {
        readModpath6Pathlines(lines, options, file);
    } else if (words.size() == 3 && words.text(0) == "MODPATH_PATHLINE_FILE" &&
               words.text(1) == "7" && (words.text(2) == "0" || words.text(2) == "2")) {
        readModpath7Pathlines(lines, words.text(2) == "2" ? 2 : 0, options, file);
    } else if (isUnformattedModpath(text)) {
        lines.failAt(1,
                     "a binary (unformatted) MODPATH pathline file is not supported; "
                     "have MODPATH write it as text");
    } else {
        lines.failAt(1, "not a pathline file of MODPATH 3 to 7: '" + printable(first, 60) + "'");
    }
    file.lines = lines.number();
    if (file.points.empty()) lines.fail("the file holds no pathline point");
    return file;
}

TrackFile readTrackFile(std::filesystem::path const& path, TrackOptions const& options) {
    InputText const input = readInputFile(path, path.filename().string());
    std::string const name = printable(path.string(), 1000);
    if (!input.text)
        failCommand(name + ": " +
                    (input.notRegular ? input.reason
                                      : "cannot be opened or read" +
                                            (input.reason.empty() ? "" : ": " + input.reason)));
    return readTrackText(name, *input.text, options);
}

}  // namespace velmor
