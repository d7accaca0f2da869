#include "input/grid_geometry.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "input/bcf_arrays.hpp"
#include "stop/run_stop.hpp"
#include "textio/fixed_fields.hpp"
#include "textio/free_form.hpp"
#include "textio/layout.hpp"
#include "textio/text_file.hpp"

namespace velmor {
namespace {

struct Dimensions {
    std::int32_t nlay = 0, nrow = 0, ncol = 0;
};

// BAS.DAT: two heading lines, then NLAY, NROW, NCOL, NPER, ITMUNI in the layout 5I10.
Dimensions readBas(std::filesystem::path const& dir) {
    std::string const text = readModelFile(dir, ModelFile::bas);
    FreeFormReader in(text);
    stopUnlessRead(in.skipLine(), ModelFile::bas);
    stopUnlessRead(in.skipLine(), ModelFile::bas);
    std::string_view line;
    stopUnlessRead(in.takeLine(line), ModelFile::bas);
    auto field = [&](std::size_t k) {
        std::optional<std::int32_t> const v = readI4Field(fieldAt(line, 10 * k, 10));
        if (!v) stopOnRead(ModelFile::bas);
        return *v;
    };
    Dimensions d;
    d.nlay = field(0);
    d.nrow = field(1);
    d.ncol = field(2);
    field(3);  // NPER and ITMUNI are read as the layout has them, and not used
    field(4);
    return d;
}

void writeGridReport(std::ostream& console, GridGeometry const& grid) {
    console << "  Read file BAS.DAT\n\n";
    // "  Number of ...", I5
    auto line = [&](std::string_view label, std::int32_t n) {
        std::string text(label);
        putI(text, n, 5);
        console << text << '\n';
    };
    line("  Number of columns:", grid.ncol);
    line("  Number of rows:   ", grid.nrow);
    line("  Number of layers: ", grid.nlay);
}

// The plain reading: five records skipped as text, the column widths, one record skipped, the
// row widths, all free-form. Blank lines among the skipped records are passed over.
void readBcfPlain(std::string_view text, GridGeometry& grid) {
    FreeFormReader in(text);
    for (int k = 0; k < 5; ++k) stopUnlessRead(in.skipText(), ModelFile::bcf);
    stopUnlessRead(in.read({FreeTarget(grid.delr.values())}), ModelFile::bcf);
    stopUnlessRead(in.skipText(), ModelFile::bcf);
    stopUnlessRead(in.read({FreeTarget(grid.delc.values())}), ModelFile::bcf);
}

void readBcf(std::filesystem::path const& dir, GridGeometry& grid, std::ostream& console) {
    std::string const text = readModelFile(dir, ModelFile::bcf);
    console << " \n  Read file BCF.DAT\n";

    // The one decision on how this file is read. When every record in the place of a control
    // record is one, the file is read by them, wherever they put the widths (the model's own
    // files mostly give TRPY by its control record alone). Any other file is read by skipping
    // a fixed count of records, as this program always read it; a file that gives every array
    // by a control record and one line of values is read alike either way.
    BcfArraysOutcome const arrays =
        readBcfArrays(text, dir, grid.nlay, grid.delr.values(), grid.delc.values());
    if (!arrays.recognised) {
        grid.delr = OneBased<double>(grid.ncol);  // nothing of the walk may remain
        grid.delc = OneBased<double>(grid.nrow);
        readBcfPlain(text, grid);
        return;
    }
    if (!arrays.failure.empty()) stopRun(arrays.failure, false);
}

}  // namespace

GridGeometry readGridGeometry(std::filesystem::path const& dir, std::ostream& console) {
    Dimensions const d = readBas(dir);  // BAS.DAT is closed before anything is reported
    GridGeometry grid;
    grid.nlay = d.nlay;
    grid.nrow = d.nrow;
    grid.ncol = d.ncol;
    writeGridReport(console, grid);
    grid.delr = OneBased<double>(grid.ncol);
    grid.delc = OneBased<double>(grid.nrow);
    readBcf(dir, grid, console);
    return grid;
}

}  // namespace velmor
