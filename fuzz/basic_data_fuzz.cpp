// The particle tracker's basic data file as velmor-velocity reads it. The first three bytes
// give the grid (1 to 3 layers, 1 to 4 rows and columns) and the fourth whether it is a MODFLOW
// 6 grid; the rest is the file's text, its OPEN/CLOSE names leading into a folder of this
// process. The read either gives arrays of the grid's sizes, or ends the command with one
// printable line naming the file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "model/basic_data_file.hpp"
#include "model/model_grid.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using namespace velmor;
    if (size < 4) return 0;
    ModelGrid grid;
    grid.nlay = 1 + data[0] % 3;
    grid.nrow = 1 + data[1] % 4;
    grid.ncol = 1 + data[2] % 4;
    grid.binary = data[3] % 2 == 1;
    grid.delr.assign(std::size_t(grid.ncol), 10.0);
    grid.delc.assign(std::size_t(grid.nrow), 10.0);
    grid.top.assign(grid.cellsPerLayer(), 0.0);
    grid.botm.assign(grid.cells(), -10.0);
    grid.layerTop.assign(grid.cells(), 0.0);
    std::string_view const text(reinterpret_cast<char const*>(data) + 4, size - 4);
    try {
        BasicData const b =
            parseBasicDataFile(text, fuzz::fuzzFolder("basic_data"), "f.mpbas", grid);
        if (b.modflow6 != grid.binary) fuzz::finding("the file read in the other model's form");
        if (b.porosity.size() != grid.cells()) fuzz::finding("POROSITY not of the grid's size");
        if (!b.modflow6 &&
            (b.ibound.size() != grid.cells() || b.laytyp.size() != std::size_t(grid.nlay)))
            fuzz::finding("IBOUND or LAYTYP not of the grid's size");
    } catch (Failure const& failed) {
        fuzz::expectOneLine(summary(failed), "f.mpbas");
    } catch (std::bad_alloc const&) {
    }
    return 0;
}
