// The MODFLOW-2005 discretisation file: NLAY NROW NCOL NPER ITMUNI LENUNI, LAYCBD, then the
// arrays DELR, DELC, TOP and, layer by layer, the layer's bottom followed by the bottom of its
// confining bed where LAYCBD says there is one.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "base/memory_budget.hpp"
#include "base/printable_text.hpp"
#include "model/binary_stream.hpp"
#include "model/model_array.hpp"
#include "model/model_grid.hpp"
#include "model/model_text.hpp"

namespace velmor {

namespace {

// The arrays a grid holds so far, claimed from the memory budget until its file is read: each
// array is checked against what the budget has left, so that arrays that each fit the machine's
// memory, but not together, are refused before they are filled rather than the command killed
// while it fills them.
class HeldArrays {
public:
    HeldArrays() = default;
    HeldArrays(HeldArrays const&) = delete;
    HeldArrays& operator=(HeldArrays const&) = delete;
    ~HeldArrays() { detail::releaseMemory(bytes_); }
    // Values of 8 bytes just made; the budget had room for them when they were made.
    void hold(std::size_t values) {
        detail::claimMemory(values * sizeof(double));
        bytes_ += values * sizeof(double);
    }

private:
    std::size_t bytes_ = 0;
};

}  // namespace

ModelGrid parseDisFile(std::string_view text, std::filesystem::path const& dir,
                       std::string const& name) {
    auto fail = [&](std::string const& reason) { failCommand(name + ": " + printable(reason)); };
    // A budget or head file given in its place would otherwise be shown as its first line.
    if (std::optional<std::string> const kind = binaryContentKind(text))
        fail(*kind + ", not the text of a MODFLOW-2005 discretisation file");
    FreeFormReader in = afterComments(text, true);
    std::string_view line;
    if (in.takeLine(line) != ReadStatus::ok) fail("has no dimension line");
    std::vector<std::string_view> const words = velmor::words(line, itemSeparators);
    if (!words.empty() && (words[0] == "BEGIN" || words[0] == "begin"))
        fail(
            "a MODFLOW 6 input file (BEGIN blocks); give the binary grid file that the model "
            "writes (.dis.grb)");
    std::optional<std::int32_t> dims[6];
    for (std::size_t k = 0; k < 6 && k < words.size(); ++k)
        dims[k] = integerWord<std::int32_t>(words[k]);
    if (!dims[0] || !dims[1] || !dims[2] || !dims[3])
        fail("the dimension line '" + std::string(line.substr(0, 60)) +
             (line.size() > 60 ? "..." : "") + "' is not NLAY NROW NCOL NPER ITMUNI LENUNI");
    ModelGrid g;
    g.nlay = *dims[0];
    g.nrow = *dims[1];
    g.ncol = *dims[2];
    g.nper = *dims[3];
    g.itmuni = dims[4].value_or(0);
    g.lenuni = dims[5].value_or(0);
    if (g.nlay <= 0 || g.nrow <= 0 || g.ncol <= 0)
        fail("dimensions NLAY " + std::to_string(g.nlay) + ", NROW " + std::to_string(g.nrow) +
             ", NCOL " + std::to_string(g.ncol) + " are not a grid");

    // Every array is made only as the file comes to it, and then only as large as the file has
    // shown it can fill: a dimension line alone claims no memory.
    if (std::optional<ModelArrayRead> const missing = missingValues(in, std::size_t(g.nlay)))
        fail("line " + std::to_string(missing->line) + ", LAYCBD: its " + std::to_string(g.nlay) +
             " values cannot be read");
    // Every layer's bottom is an array with a control record of its own line, so a file holds
    // no more layers than lines, whatever LAYCBD's values have shown (a slash ends them early).
    if (std::size_t const lines = std::size_t(std::count(text.begin(), text.end(), '\n')) + 1;
        std::size_t(g.nlay) > lines)
        fail("NLAY " + std::to_string(g.nlay) +
             ": its layers' bottoms need as many arrays, and the " + "file has " +
             std::to_string(lines) + " lines");
    std::vector<double> laycbd;
    sizeArray(laycbd, std::size_t(g.nlay), "LAYCBD of " + name);
    ReadStatus const status = in.read({FreeTarget(std::span<double>(laycbd))});
    if (status != ReadStatus::ok)
        fail("line " + std::to_string(in.lastItemLine()) + ", LAYCBD: its " +
             std::to_string(g.nlay) + " values cannot be read");
    // The flow model sets the last layer's LAYCBD to 0 whatever the file says: nothing lies
    // below it, and the record after its bottom is the first stress period's.
    laycbd.back() = 0;

    std::size_t const perLayer = g.cellsPerLayer();
    HeldArrays held;
    readArrayOrFail(in, dir, g.delr, std::size_t(g.ncol), name, "DELR");
    readArrayOrFail(in, dir, g.delc, std::size_t(g.nrow), name, "DELC");
    requirePositiveWidths(g, name);
    readArrayOrFail(in, dir, g.top, perLayer, name, "TOP");
    held.hold(perLayer);
    std::vector<double> bottom, bed;  // a layer's bottom; the confining bed's under the last one
    bool underBed = false;
    for (std::int32_t k = 1; k <= g.nlay; ++k) {
        bool const bottomMade = bottom.empty();  // moved into BOTM after layer 1
        readArrayOrFail(in, dir, bottom, perLayer, name, "BOTM of layer " + std::to_string(k));
        if (bottomMade) held.hold(perLayer);
        // the top of layer k: the bottom of what lies above it
        std::string const layers = std::to_string(k) + " layers of " + name;
        sizeArray(g.layerTop, std::size_t(k) * perLayer, "the layer tops of " + layers);
        held.hold(perLayer);
        auto const topOf = g.layerTop.begin() + std::ptrdiff_t(std::size_t(k - 1) * perLayer);
        if (k == 1)
            std::copy(g.top.begin(), g.top.end(), topOf);
        else if (underBed)
            std::copy(bed.begin(), bed.end(), topOf);
        else
            std::copy(g.botm.end() - std::ptrdiff_t(perLayer), g.botm.end(), topOf);
        if (k == 1) {
            g.botm = std::move(bottom);
        } else {
            sizeArray(g.botm, std::size_t(k) * perLayer, "the layer bottoms of " + layers);
            held.hold(perLayer);
            std::copy(bottom.begin(), bottom.end(),
                      g.botm.begin() + std::ptrdiff_t(std::size_t(k - 1) * perLayer));
        }
        underBed = laycbd[std::size_t(k - 1)] != 0;
        if (underBed) {
            bool const bedMade = bed.empty();
            readArrayOrFail(in, dir, bed, perLayer, name,
                            "BOTM of the confining bed under layer " + std::to_string(k));
            if (bedMade) held.hold(perLayer);
        }
    }
    return g;
}

ModelGrid readDisFile(std::filesystem::path const& path) {
    return parseDisFile(readModelText(path), folderOf(path), path.string());
}

}  // namespace velmor
