// The grid file given to a companion command, its kind told by content: the input is the file,
// written to a folder of this process. What gridFileKind says agrees with the reader that
// readModelGrid picks (a binary grid file for "GRID DIS", a DIS text otherwise, the
// unstructured kinds refused), and velmor-pathline's --grid reading (a binary grid file,
// BAS.DAT or a DIS file) gives the same dimensions where both read it. Every failure is one
// printable line naming the file. Grids of more than four million cells are passed over.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "model/model_grid.hpp"
#include "tracks/cell_grid.hpp"

namespace {

using namespace velmor;

}  // namespace

// The memory budget below the fuzzer's own limit on one allocation (4 GB), so that a grid too
// large for it is refused as the program refuses one too large for the machine.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velmor::setMemoryBudget(std::size_t(2) << 30);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    std::string_view const bytes(reinterpret_cast<char const*>(data), size);
    std::filesystem::path const file = fuzz::fuzzFolder("grid_kind") / "model.grid";
    std::ofstream(file, std::ios::binary) << bytes;
    GridFileKind const kind = gridFileKind(file);
    std::optional<CellGrid> cells;
    try {
        cells = readCellGrid(file);
        if (cells->nlay <= 0 || cells->nrow <= 0 || cells->ncol <= 0)
            fuzz::finding("a cell grid without cells");
        if (double(cells->nlay) * cells->nrow * cells->ncol > 4e6) return 0;
    } catch (Failure const& failed) {
        fuzz::expectOneLine(summary(failed), file.string());
    } catch (std::bad_alloc const&) {
    }
    if (!cells && kind == GridFileKind::text) return 0;  // possibly a huge dimension line
    try {
        ModelGrid const grid = readModelGrid(file);
        if (kind == GridFileKind::disv || kind == GridFileKind::disu)
            fuzz::finding("an unstructured grid file read as a structured grid");
        if (grid.binary != (kind == GridFileKind::dis))
            fuzz::finding("the grid read by the other kind's reader");
        if (cells &&
            (cells->nlay != grid.nlay || cells->nrow != grid.nrow || cells->ncol != grid.ncol) &&
            kind == GridFileKind::dis)
            fuzz::finding("the two readings of a binary grid file disagree");
    } catch (Failure const& failed) {
        fuzz::expectOneLine(summary(failed), file.string());
    } catch (std::bad_alloc const&) {
    }
    return 0;
}
