/*
 * Turns the tracker's basic data text into a BasicData whose per-cell arrays run layer after
 * layer. One reader walks the text from front to back, so each item has to be consumed in file
 * order, wanted or not. The grid, read beforehand, sets both which items are expected and how many
 * values each array has. A failed read ends the command, so a caller gets no half-filled result.
 */
#include "model/basic_data_file.hpp"

#include <cmath>
#include <span>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "model/binary_stream.hpp"
#include "model/model_text.hpp"
#include "textio/free_form.hpp"

namespace velmor {
namespace {

// Codes arrive as reals and are rounded to the nearest integer: 0.9999999 gives 1 and -1.0 gives
// -1. A NaN or an infinity becomes 0, as lround has no defined result for them.
std::int32_t asCode(double v) { return std::isfinite(v) ? std::int32_t(std::lround(v)) : 0; }

}  // namespace

BasicData parseBasicDataFile(std::string_view text, std::filesystem::path const& dir,
                             std::string const& name, ModelGrid const& grid) {
    if (std::optional<std::string> const kind = binaryContentKind(text))
        failCommand(name + ": " + *kind + ", not the text of the tracker's basic data file");
    FreeFormReader in = afterComments(text, false);
    // Every failure of a read names the line where it stopped, and the form the grid asked
    // for: a file of the other model's form fails at once, and the grid file is why.
    auto fail = [&](std::string const& reason) {
        failCommand(name + " line " + std::to_string(in.lastItemLine()) + ": " + reason +
                    (grid.binary ? " (read as the basic data file of a MODFLOW 6 model, whose "
                                   "grid is a binary grid file)"
                                 : " (read as the basic data file of a MODFLOW-2005 model, "
                                   "whose grid is a DIS file)"));
    };
    BasicData data;
    data.modflow6 = grid.binary;
    if (!data.modflow6 && in.read({data.hnoflo, data.hdry}) != ReadStatus::ok)
        fail("HNOFLO and HDRY cannot be read");
    std::int32_t ifaceCount = 0;
    if (in.read({ifaceCount}) != ReadStatus::ok || ifaceCount < 0)
        fail("the count of default IFACE values cannot be read");
    // Neither the label nor its IFACE is kept: the pairs are read to bring the reader to the
    // arrays behind them. A label is taken as a whole line, so blanks in it do not split it into
    // items.
    for (std::int32_t k = 1; k <= ifaceCount; ++k) {
        std::string_view label;
        std::int32_t iface = 0;
        if (in.takeLine(label) != ReadStatus::ok || in.read({iface}) != ReadStatus::ok)
            fail("default IFACE " + std::to_string(k) + " of " + std::to_string(ifaceCount) +
                 " cannot be read");
    }
    std::size_t const perLayer = grid.cellsPerLayer();
    // The grid's counts were backed by its own file; these arrays still go through the budget,
    // as the grid's arrays are alive beside them.
    std::vector<double> values;
    // This one buffer serves the layers in turn, so each layer must be copied out before the next
    // read overwrites it.
    sizeArray(values, perLayer, "a layer's array of " + name);
    if (!data.modflow6) {
        std::vector<double> laytyp;
        sizeArray(laytyp, std::size_t(grid.nlay), "LAYTYP of " + name);
        if (in.read({FreeTarget(std::span<double>(laytyp))}) != ReadStatus::ok)
            fail("LAYTYP: its " + std::to_string(grid.nlay) + " values cannot be read");
        for (double v : laytyp) data.laytyp.push_back(asCode(v));
        requireMemory(grid.cells(), sizeof(std::int32_t), "IBOUND of " + name);
        data.ibound.reserve(grid.cells());
        for (std::int32_t k = 1; k <= grid.nlay; ++k) {
            readArrayOrFail(in, dir, values, name, "IBOUND of layer " + std::to_string(k));
            for (double v : values) data.ibound.push_back(asCode(v));
        }
    }
    requireMemory(grid.cells(), sizeof(double), "POROSITY of " + name);
    // Reserving the full size keeps the appends below from reallocating, which would hold old and
    // new storage at once. With 3 layers of 100 cells, layer 2 lands at indices 100 to 199.
    data.porosity.reserve(grid.cells());
    for (std::int32_t k = 1; k <= grid.nlay; ++k) {
        readArrayOrFail(in, dir, values, name, "POROSITY of layer " + std::to_string(k));
        data.porosity.insert(data.porosity.end(), values.begin(), values.end());
    }
    return data;
}

BasicData readBasicDataFile(std::filesystem::path const& path, ModelGrid const& grid) {
    return parseBasicDataFile(readModelText(path), folderOf(path), path.string(), grid);
}

}  // namespace velmor
