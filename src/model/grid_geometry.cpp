#include "model/grid_geometry.hpp"

#include <optional>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "base/printable_text.hpp"
#include "base/text_words.hpp"
#include "model/bcf_arrays.hpp"
#include "model/binary_stream.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/free_form.hpp"
#include "textio/layout.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

constexpr std::string_view basFields[] = {"NLAY", "NROW", "NCOL", "NPER", "ITMUNI"};
constexpr std::string_view basLayout =
    "the line holds five integers in ten-column fields (5I10): NLAY in columns 1-10, NROW in "
    "11-20, NCOL in 21-30, NPER and ITMUNI";

// BAS.DAT: two heading lines, then NLAY, NROW, NCOL, NPER, ITMUNI in the layout 5I10.
BasDimensions readBas(std::filesystem::path const& dir) {
    std::string const basText = readModelFile(dir, ModelFile::bas);
    if (std::optional<std::string> const kind = binaryInputKind(basText, "BAS.DAT"))
        stopOnRead(ModelFile::bas, *kind);
    FreeFormReader in(basText);
    if (in.skipLine() != ReadStatus::ok) stopAtEndOfFile("BAS.DAT", "BAS.DAT is empty");
    if (in.skipLine() != ReadStatus::ok)
        stopAtEndOfFile("BAS.DAT", "BAS.DAT ends before line 2, a heading line");
    std::string_view line;
    if (in.takeLine(line) != ReadStatus::ok)
        stopAtEndOfFile("BAS.DAT",
                        "BAS.DAT ends before line 3, the dimension line (NLAY NROW "
                        "NCOL NPER ITMUNI)");
    auto field = [&](std::size_t k) {
        std::string_view const text = fieldAt(line, 10 * k, 10);
        std::optional<std::int32_t> const v = readI4Field(text);
        if (!v) {
            stopOnRead(ModelFile::bas,
                       {"line 3, columns " + std::to_string(10 * k + 1) + "-" +
                            std::to_string(10 * k + 10),
                        std::string(basFields[k])},
                       "'" + printable(trimmed(text, " ")) + "' is not an integer; " +
                           std::string(basLayout));
        }
        return *v;
    };
    BasDimensions d;
    d.nlay = field(0);
    d.nrow = field(1);
    d.ncol = field(2);
    field(3);  // NPER and ITMUNI are read as the layout has them, and not used
    field(4);
    d.dimensionLine = std::string(line);
    return d;
}

// A grid needs a layer, a row and a column at least: a count below 1 most often comes from a
// dimension line written free-form, whose numbers then share the first fields.
void checkDimensions(BasDimensions const& d, std::string const& line) {
    std::int32_t const values[] = {d.nlay, d.nrow, d.ncol};
    for (std::size_t k = 0; k < 3; ++k) {
        if (values[k] >= 1) continue;
        // The reason names the item itself, so the item is kept out of the place's text.
        stopOnRead(ModelFile::bas, {"line 3"},
                   std::string(basFields[k]) + " is " + std::to_string(values[k]) +
                       ", but a grid needs 1 at least; " + std::string(basLayout) + ", and '" +
                       printable(line) + "' read so gives NLAY " + std::to_string(d.nlay) +
                       ", NROW " + std::to_string(d.nrow) + ", NCOL " + std::to_string(d.ncol));
    }
}

// The plain reading: five records skipped as text, the column widths, one record skipped, the
// row widths, all free-form. Blank lines among the skipped records are passed over.
void readBcfPlain(std::string_view text, GridGeometry& grid) {
    FreeFormReader in(text);
    auto check = [&in](ReadStatus status, std::string const& what) {
        if (status == ReadStatus::error)
            stopOnRead(ModelFile::bcf, {"line " + std::to_string(in.lastItemLine()) + ", " + what},
                       "'" + printable(in.refusedItem(), 40) +
                           "' is not a number (the file is read without control records: five "
                           "records, DELR, one record, DELC)");
        if (status == ReadStatus::endOfFile)
            stopAtEndOfFile("BCF.DAT", "BCF.DAT ends in " + what +
                                           " (the file is read without control records: five "
                                           "records, DELR, one record, DELC)");
    };
    for (int k = 1; k <= 5; ++k) check(in.skipText(), "record " + std::to_string(k));
    std::size_t line = in.lineNumber();
    check(in.read({FreeTarget(grid.delr.values())}), "the " + std::to_string(grid.ncol) +
                                                         " column widths DELR begun on line " +
                                                         std::to_string(line));
    check(in.skipText(), "the record after DELR");
    line = in.lineNumber();
    check(in.read({FreeTarget(grid.delc.values())}), "the " + std::to_string(grid.nrow) +
                                                         " row widths DELC begun on line " +
                                                         std::to_string(line));
}

}  // namespace

BasDimensions readBasDimensions(std::filesystem::path const& dir) { return readBas(dir); }

GridGeometry sizedGrid(BasDimensions const& d) {
    checkDimensions(d, d.dimensionLine);
    GridGeometry grid;
    grid.nlay = d.nlay;
    grid.nrow = d.nrow;
    grid.ncol = d.ncol;
    grid.delr = OneBased<double>(grid.ncol);
    grid.delc = OneBased<double>(grid.nrow);
    return grid;
}

void readBcfWidths(std::string_view text, std::filesystem::path const& dir, GridGeometry& grid) {
    if (std::optional<std::string> const kind = binaryInputKind(text, "BCF.DAT"))
        stopOnRead(ModelFile::bcf, *kind);
    // The one decision on how this file is read. When every record in the place of a control
    // record is one, the file is read by them, wherever they put the widths (the model's own
    // files mostly give TRPY by its control record alone). Any other file is read by skipping
    // a fixed count of records, as this program always read it; a file that gives every array
    // by a control record and one line of values is read alike either way.
    if (!readBcfArrays(text, dir, grid.nlay, grid.delr.values(), grid.delc.values())) {
        grid.delr = OneBased<double>(grid.ncol);  // nothing of the walk may remain
        grid.delc = OneBased<double>(grid.nrow);
        readBcfPlain(text, grid);
    }
}

GridGeometry readGridGeometry(std::filesystem::path const& dir) {
    GridGeometry grid = sizedGrid(readBasDimensions(dir));
    readBcfWidths(readModelFile(dir, ModelFile::bcf), dir, grid);
    return grid;
}

}  // namespace velmor
