/*
 * Turns the face flows of one budget time step into the velocities of a layer and writes them as
 * the six blocks of VELOCITY.DAT. readFaceFlows fills a FaceFlows for a window of layers, either
 * from separate face arrays or from MODFLOW 6's connection flows, so that later steps need not
 * know the source. layerCells supplies thickness, porosity and the cells that flow, and
 * cellVelocities divides flows by areas and porosity. integratedLayers can first fold several
 * layers into one, in the same types, so that the velocity code serves both cases. The text goes
 * out through a callback in pieces.
 */
#include "convert/velocity_from_budget.hpp"

#include <algorithm>
#include <charconv>
#include <functional>
#include <string_view>
#include <utility>

#include "base/failure.hpp"

namespace velmor {
namespace {

std::string stepName(BudgetStep step) {
    return "period " + std::to_string(step.kper) + ", step " + std::to_string(step.kstp);
}

std::string dims(std::int64_t ncol, std::int64_t nrow, std::int64_t nlay) {
    return std::to_string(ncol) + " x " + std::to_string(nrow) + " x " + std::to_string(nlay);
}

// The layers a set of face flows holds: the sides of first..last, the lower faces from the
// layer above the first.
struct Window {
    std::int32_t first = 1, last = 1;
    // The velocity at a cell centre needs the flow through the cell's top, which is stored as the
    // lower face of the layer above. For layers 3..5 the lower faces therefore start at layer 2;
    // for a window from layer 1 there is nothing above to add.
    std::int32_t lowerFirst() const { return first > 1 ? first - 1 : 1; }
};

// A MODFLOW-2005 face-flow record checked against the grid; the values of layers from..last
// when `values`.
std::vector<double> gridFlows(BudgetFile const& budget, BudgetRecord const& r,
                              ModelGrid const& grid, bool values, std::int32_t from = 1,
                              std::int32_t last = 1) {
    std::string const where = budget.name + ": " + r.text + " of " + stepName({r.kper, r.kstp});
    if (!r.fullArray())
        failCommand(where + " is a list (IMETH " + std::to_string(r.imeth) +
                    "), not an array of the grid");
    // A compact budget marks its records with a negative NLAY, so only the magnitude is compared
    // with the grid. The value is widened before the sign is turned, since the smallest 32-bit
    // integer has no positive counterpart.
    std::int64_t const nlay = r.nlay < 0 ? -std::int64_t(r.nlay) : r.nlay;
    if (r.ncol != grid.ncol || r.nrow != grid.nrow || nlay != grid.nlay)
        failCommand(where + " is " + dims(r.ncol, r.nrow, nlay) +
                    " (columns x rows x layers) where the grid is " +
                    dims(grid.ncol, grid.nrow, grid.nlay));
    // A mere check ends here, before any value is read; `from` and `last` play no part in it.
    if (!values) return {};
    std::size_t const perLayer = grid.cellsPerLayer();
    // Offset and count are in values: layers 2..3 of a grid with 100 cells per layer start at 100
    // and take 200.
    return budgetValues(budget, r, std::size_t(from - 1) * perLayer,
                        std::size_t(last - from + 1) * perLayer);
}

// The connections are either held in memory (`ia`, `ja`) or left in their source and read through
// `connections`; an empty `ia` means the second.
bool hasConnections(ModelGrid const& grid) { return !grid.ia.empty() || grid.connections; }
std::size_t connectionCount(ModelGrid const& grid) {
    return grid.ia.empty() ? grid.nja : grid.ja.size();
}

// MODFLOW 6 gives each connection's flow into the cell; the face flows leave it. The cells of
// the window's layers in order, their connections in order: IA, JA and FLOW-JA-FACE are each
// read forward once, over the window's part only. `nextIa` gives IA of the cells from the
// window's first on, `nextJa` JA from the first cell's first connection on, as `flowja` does.
template <class NextIa, class NextJa>
void spreadFlowJaFace(ModelGrid const& grid, Window window, NextIa nextIa, NextJa nextJa,
                      SourceStream& flowja, int real, FaceFlows& flows) {
    std::size_t const ncol = std::size_t(grid.ncol), perLayer = grid.cellsPerLayer();
    std::size_t const from = std::size_t(window.lowerFirst() - 1) * perLayer;
    std::size_t const to = std::size_t(window.last) * perLayer;
    // `q` is the 1-based number of the next connection. IA is read once here and once per cell
    // below, where each value ends one cell's connections and begins the next one's.
    std::int32_t q = nextIa();
    for (std::size_t n = from; n < to; ++n) {
        std::size_t const column = n % ncol, row = (n % perLayer) / ncol;
        // The layer above the window gives only its lower faces. Its cells lie before `sideFrom`,
        // and the unsigned difference used as an index for the sides would wrap around.
        bool const side = n >= flows.sideFrom;
        std::int32_t const end = nextIa();
        for (; q < end; ++q) {
            // JA and the flow are both read for every connection, even one that is then ignored;
            // skipping either read would pair all later flows with the wrong cells. JA counts
            // cells from 1, `m` from 0.
            std::size_t const m = std::size_t(nextJa() - 1);
            double const out = -flowja.real(real);
            // A face belongs to the cell on its left, back or upper side, so the cell's own entry
            // (m == n) and neighbours with lower numbers fall through all three cases. The column
            // and row tests settle grids one cell wide: with ncol = 1, n + 1 is the next row and
            // goes to `front`; with nrow = 1, n + ncol is the next layer and goes to `lower`.
            if (m == n + 1 && column + 1 < ncol) {
                if (side) flows.right[n - flows.sideFrom] = out;
            } else if (m == n + ncol && row + 1 < std::size_t(grid.nrow)) {
                if (side) flows.front[n - flows.sideFrom] = out;
            }
            // below, or further down past cells that are not part of the model (IDOMAIN -1)
            else if (m > n && (m - n) % perLayer == 0) {
                flows.lower[n - flows.lowerFrom] = out;
            }
        }
    }
}

void readFlowJaFace(BudgetFile const& budget, BudgetRecord const& record, ModelGrid const& grid,
                    Window window, FaceFlows& flows) {
    std::size_t const perLayer = grid.cellsPerLayer();
    std::size_t const from = std::size_t(window.lowerFirst() - 1) * perLayer;
    SourceStream flowja(budget.source);
    // Turns a 1-based connection number into a byte position: with 8-byte reals, connection 501
    // starts 4000 bytes into the record's values.
    auto const startFlows = [&](std::int32_t q) {
        flowja.seek(record.values + std::size_t(q - 1) * std::size_t(budget.realBytes));
    };
    if (!grid.ia.empty()) {
        // Both counters are advanced inside the callbacks. They start at the window's first cell
        // and at its first connection, the same one the flow stream has been moved to.
        std::size_t n = from, q = std::size_t(grid.ia[from] - 1);
        startFlows(grid.ia[from]);
        spreadFlowJaFace(
            grid, window, [&] { return grid.ia[n++]; }, [&] { return grid.ja[q++]; }, flowja,
            budget.realBytes, flows);
        return;
    }
    // IA and JA are read by turns, so each has a stream with its own position.
    SourceStream ia(grid.connections), ja(grid.connections);
    ia.seek(grid.iaAt + 4 * from);
    std::int32_t const firstConnection = ia.int32();
    // The first IA value was read only to find where JA and the flows begin. The stream goes back
    // to it because spreadFlowJaFace reads it again as its starting number.
    ia.seek(grid.iaAt + 4 * from);
    ja.seek(grid.jaAt + 4 * std::size_t(firstConnection - 1));
    startFlows(firstConnection);
    spreadFlowJaFace(
        grid, window, [&] { return ia.int32(); }, [&] { return ja.int32(); }, flowja,
        budget.realBytes, flows);
}

// The face flows of the window's layers, or with `values` false only the checks that they can
// be read.
FaceFlows readFaceFlows(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step,
                        bool values, Window window = {}) {
    // These point into `budget.records`. If a step holds the same record twice, the later one is
    // used.
    BudgetRecord const *right = nullptr, *front = nullptr, *lower = nullptr, *flowja = nullptr;
    for (BudgetRecord const& r : budget.records) {
        if (r.kper != step.kper || r.kstp != step.kstp) continue;
        if (r.text == "FLOW JA FACE")
            failCommand(budget.name +
                        ": FLOW JA FACE is the budget of an unstructured grid "
                        "(MODFLOW-USG), which is not supported: the velocity field needs rows "
                        "and columns");
        if (r.text == "FLOW RIGHT FACE") right = &r;
        if (r.text == "FLOW FRONT FACE") front = &r;
        if (r.text == "FLOW LOWER FACE") lower = &r;
        if (r.text == "FLOW-JA-FACE") flowja = &r;
    }
    FaceFlows flows;
    std::size_t const perLayer = grid.cellsPerLayer();
    // With 100 cells per layer and a window of layers 3..4, the sides hold 200 values from cell
    // 200 on and the lower faces 300 from cell 100 on. The two offsets turn cell numbers of the
    // whole grid into positions in these arrays.
    std::size_t const sides = std::size_t(window.last - window.first + 1) * perLayer;
    std::size_t const lowers = std::size_t(window.last - window.lowerFirst() + 1) * perLayer;
    flows.sideFrom = std::size_t(window.first - 1) * perLayer;
    flows.lowerFrom = std::size_t(window.lowerFirst() - 1) * perLayer;
    if (flowja) {
        if (!hasConnections(grid))
            failCommand(budget.name +
                        ": its flows are MODFLOW 6's FLOW-JA-FACE, whose "
                        "connections only the binary grid file gives (--grb)");
        // A list record counts as 0 values, so it is refused here together with an array of the
        // wrong length. A wrong length would mean that the flows do not match this grid's
        // connections.
        if (!flowja->fullArray() || flowja->fullArraySize() != connectionCount(grid))
            failCommand(budget.name + ": FLOW-JA-FACE of " + stepName(step) + " holds " +
                        std::to_string(flowja->fullArray() ? flowja->fullArraySize() : 0) +
                        " values where the grid's NJA is " + std::to_string(connectionCount(grid)));
        if (!values) return flows;
        // Only faces that have a connection are written later; those at the grid's edge or beside
        // a cell without one keep the zero set here.
        flows.right.assign(sides, 0.0);
        flows.front.assign(sides, 0.0);
        flows.lower.assign(lowers, 0.0);
        readFlowJaFace(budget, *flowja, grid, window, flows);
        return flows;
    }
    if (!right && !front && !lower)
        failCommand(budget.name +
                    ": no face-flow records (FLOW RIGHT FACE, FLOW FRONT FACE, "
                    "FLOW-JA-FACE) for " +
                    stepName(step));
    // The flow model writes no flows toward a column, row or layer that does not exist.
    if (!right && grid.ncol > 1)
        failCommand(budget.name + ": no FLOW RIGHT FACE record for " + stepName(step));
    if (!front && grid.nrow > 1)
        failCommand(budget.name + ": no FLOW FRONT FACE record for " + stepName(step));
    // Each record present is still checked for its form and dimensions, so that a caller can
    // refuse bad input before the costly read.
    if (!values) {
        for (BudgetRecord const* r : {right, front, lower})
            if (r) gridFlows(budget, *r, grid, false);
        return flows;
    }
    // A right or front record can be missing here only when the grid has a single column or row;
    // its flows are then zero.
    flows.right = right ? gridFlows(budget, *right, grid, true, window.first, window.last)
                        : std::vector<double>(sides);
    flows.front = front ? gridFlows(budget, *front, grid, true, window.first, window.last)
                        : std::vector<double>(sides);
    // Without this record `lower` stays empty, which the later steps take to mean no vertical
    // flow. They test for it before reading a lower face.
    if (lower)
        flows.lower = gridFlows(budget, *lower, grid, true, window.lowerFirst(), window.last);
    return flows;
}

}  // namespace

FaceFlows faceFlowsOf(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step) {
    return readFaceFlows(budget, grid, step, true, {1, grid.nlay});
}

// The layers count from 1 and need 1 <= first <= last <= NLAY, since offsets and array sizes are
// computed from them unchecked.
FaceFlows faceFlowsOf(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step,
                      std::int32_t first, std::int32_t last) {
    return readFaceFlows(budget, grid, step, true, {first, last});
}

// Ends the command through failCommand if the step's flows cannot be used; otherwise it has no
// effect, as the empty result is dropped.
void checkFaceFlows(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step) {
    readFaceFlows(budget, grid, step, false);
}

// `heads`, `porosity` and `convertible` are indexed within the layer (c), the grid's arrays and
// `ibound` over all layers (n). `heads` may be empty only if no cell of the layer is convertible.
LayerCells layerCells(ModelGrid const& grid, std::vector<std::int32_t> const& ibound,
                      LayerState state) {
    std::size_t const perLayer = grid.cellsPerLayer();
    std::size_t const base = std::size_t(state.layer - 1) * perLayer;
    // Heads stored as 4-byte reals carry a mark rounded to that precision: -999.99 comes back as
    // about -999.98999 and would not equal the double. The mark is therefore also compared after
    // the same rounding.
    auto marked = [&](double h) {
        for (double m : state.marks)
            if (h == m || (state.headBytes == 4 && h == double(float(m)))) return true;
        return false;
    };
    LayerCells cells;
    cells.layer = state.layer;
    cells.thickness.assign(perLayer, 0.0);
    cells.porosity = std::move(state.porosity);  // a layer of a large grid is held once
    cells.flowing.assign(perLayer, 0);
    for (std::size_t c = 0; c < perLayer; ++c) {
        std::size_t const n = base + c;
        bool const active =
            (grid.idomain.empty() || grid.idomain[n] > 0) &&
            (ibound.empty() || ibound[n] != 0) &&  // a negative one is constant head
            (state.heads.empty() || !marked(state.heads[c]));
        double const top = grid.layerTop[n], bottom = grid.botm[n];
        // A convertible cell is only as thick as its water: with top 20 and bottom 5, a head of 12
        // gives 7 and a head of 25 gives the full 15. A head below the bottom gives a negative
        // value, and the cell is then not flowing.
        double const b =
            state.convertible[c] ? std::min(state.heads[c], top) - bottom : top - bottom;
        // The thickness is stored even for inactive or dry cells, so it means something only where
        // `flowing` is set.
        cells.thickness[c] = b;
        cells.flowing[c] = active && b > 0.0;
    }
    return cells;
}

namespace {

// The six velocities of the cell at row i, column j of the layer (1-based), the block order of
// LayerVelocities; noVelocity in all six where the cell does not flow.
std::array<double, 6> cellVelocities(ModelGrid const& grid, FaceFlows const& flows,
                                     LayerCells const& cells, std::int32_t i, std::int32_t j) {
    // In `v`, elements 0 to 2 are the layer, column and row velocities at the centre, 3 to 5 the
    // same directions on the lower, right and front faces.
    std::array<double, 6> v;
    v.fill(noVelocity);
    std::int32_t const nrow = grid.nrow, ncol = grid.ncol;
    std::size_t const perLayer = grid.cellsPerLayer();
    std::size_t const c = std::size_t(i - 1) * std::size_t(ncol) + std::size_t(j - 1);
    if (!cells.flowing[c]) return v;
    auto bn = [&](std::size_t k) { return cells.thickness[k] * cells.porosity[k]; };
    // b n of the face shared with the neighbour at c2 (when there is one).
    auto faceBn = [&](bool inside, std::size_t c2) {
        // Between two flowing cells the face takes the mean of both: b n of 2 and 4 gives 3. At
        // the edge or beside a cell that does not flow it takes the cell's own. `inside` is tested
        // first because `c2` may lie outside the layer.
        return inside && cells.flowing[c2] ? (bn(c) + bn(c2)) / 2.0 : bn(c);
    };
    std::size_t const n = std::size_t(cells.layer - 1) * perLayer + c;
    double const delr = grid.delr[std::size_t(j - 1)], delc = grid.delc[std::size_t(i - 1)];
    double const b = cells.thickness[c], por = cells.porosity[c];
    double const frf = flows.rightAt(n), fff = flows.frontAt(n);
    // In the first column n - 1 would be the last cell of the row before, not a neighbour, so the
    // flow through that side is zero; the first row is treated alike.
    double const frfBefore = j > 1 ? flows.rightAt(n - 1) : 0.0;
    double const fffBefore = i > 1 ? flows.frontAt(n - std::size_t(ncol)) : 0.0;
    // The mean of the flows through the two opposite faces, divided by the area and the porosity:
    // flows 4 and 6 with delc 10, b 5 and porosity 0.2 give 10 / (2 * 10 * 5 * 0.2) = 0.5.
    v[1] = (frfBefore + frf) / (2.0 * delc * b * por);
    v[2] = (fffBefore + fff) / (2.0 * delr * b * por);
    v[4] = frf / (delc * faceBn(j < ncol, c + 1));
    v[5] = fff / (delr * faceBn(i < nrow, c + std::size_t(ncol)));
    double flfBefore = 0.0, flf = 0.0;
    if (!flows.lower.empty()) {
        flf = flows.lowerAt(n);
        flfBefore = cells.layer > 1 ? flows.lowerAt(n - perLayer) : 0.0;
    }
    // The area of a horizontal face is delr times delc, so the thickness does not enter the
    // vertical velocities. The lower face uses this cell's porosity alone, not a mean with the
    // cell below.
    v[0] = (flfBefore + flf) / (2.0 * delr * delc * por);
    v[3] = flf / (delr * delc * por);
    return v;
}

}  // namespace

LayerVelocities layerVelocities(ModelGrid const& grid, FaceFlows const& flows,
                                LayerCells const& cells) {
    LayerVelocities v{grid.nrow, grid.ncol, {}};
    for (std::vector<double>& block : v.blocks) block.assign(grid.cellsPerLayer(), noVelocity);
    // `c` runs along with i and j, row by row, the same order in which writeVelocityFile picks the
    // values out again.
    std::size_t c = 0;
    for (std::int32_t i = 1; i <= grid.nrow; ++i)
        for (std::int32_t j = 1; j <= grid.ncol; ++j, ++c) {
            std::array<double, 6> const cell = cellVelocities(grid, flows, cells, i, j);
            for (std::size_t b = 0; b < 6; ++b) v.blocks[b][c] = cell[b];
        }
    return v;
}

// `layers` must not be empty and must hold consecutive layers in ascending order, because only its
// first and last elements set the range of flows summed. `flows` must cover that range and the
// lower faces of the layer above it.
IntegratedLayers integratedLayers(ModelGrid const& grid, FaceFlows const& flows,
                                  std::vector<LayerCells> const& layers) {
    std::size_t const perLayer = grid.cellsPerLayer();
    std::int32_t const first = layers.front().layer, last = layers.back().layer;
    IntegratedLayers integrated;
    LayerCells& cells = integrated.cells;
    cells.layer = 2;  // the sums stand in layer 2 of the two-layer flows below
    cells.thickness.assign(perLayer, 0.0);
    cells.porosity.assign(perLayer, 0.0);
    cells.flowing.assign(perLayer, 0);
    std::vector<double> bn(perLayer, 0.0);
    for (LayerCells const& layer : layers)
        for (std::size_t c = 0; c < perLayer; ++c) {
            // One flowing layer is enough for the column of cells to flow; layers that do not flow
            // there add neither thickness nor porosity.
            if (!layer.flowing[c]) continue;
            cells.flowing[c] = 1;
            cells.thickness[c] += layer.thickness[c];
            bn[c] += layer.thickness[c] * layer.porosity[c];
        }
    // b n of the column of cells is the sum of the layers' b n, which the thickness-weighted
    // mean porosity gives back.
    for (std::size_t c = 0; c < perLayer; ++c)
        if (cells.flowing[c]) cells.porosity[c] = bn[c] / cells.thickness[c];
    FaceFlows& sums = integrated.flows;
    sums.right.assign(2 * perLayer, 0.0);
    sums.front.assign(2 * perLayer, 0.0);
    for (std::int32_t k = first; k <= last; ++k)
        for (std::size_t c = 0; c < perLayer; ++c) {
            std::size_t const n = std::size_t(k - 1) * perLayer + c;
            // The sums go to the second layer; the sides of the first stay zero, as it serves only
            // to carry the flow through the top.
            sums.right[perLayer + c] += flows.rightAt(n);
            sums.front[perLayer + c] += flows.frontAt(n);
        }
    if (!flows.lower.empty()) {
        sums.lower.assign(2 * perLayer, 0.0);
        for (std::size_t c = 0; c < perLayer; ++c) {
            // Flows between the summed layers are internal and left out. What remains is the flow
            // through the top, placed as the lower face of layer 1, and through the bottom of the
            // last layer. cellVelocities thus finds both where it looks for any layer 2. If the
            // range starts at the grid's top, the first stays zero.
            if (first > 1) sums.lower[c] = flows.lowerAt(std::size_t(first - 2) * perLayer + c);
            sums.lower[perLayer + c] = flows.lowerAt(std::size_t(last - 1) * perLayer + c);
        }
    }
    return integrated;
}

std::string exactE(double value) {
    char buf[40];
    // One digit before the point and 16 after it make 17 significant digits, enough for every
    // double to read back unchanged: 0.1 becomes 1.0000000000000001E-01. The longest such text has
    // 24 characters, well within the buffer.
    char* const end =
        std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 16).ptr;
    std::string text(buf, std::size_t(end - buf));
    for (char& c : text)
        if (c == 'e') c = 'E';
    return text;
}

std::string headingSafe(std::string text) {
    // Quotes, commas and slashes have a meaning of their own in Fortran's list-directed input.
    // Each byte is replaced singly, so the length stays the same: "a/b, c" becomes "a_b_ c", and a
    // two-byte UTF-8 letter becomes two underscores.
    for (char& c : text)
        if (c == '\'' || c == '"' || c == ',' || c == '/' || c == '\\' ||
            static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126)
            c = '_';
    return text;
}

namespace {

// VELOCITY.DAT with the value of block b at row i, column j (0-based) from `value`.
template <class Value>
void writeBlocks(std::int32_t nrow, std::int32_t ncol, std::string const& firstLine,
                 Value const& value, std::function<void(std::string_view)> const& write) {
    // The first block has no heading of its own here: `firstLine` stands above it.
    static constexpr std::string_view headings[6][2] = {
        {"", ""},
        {"Block 2", "Column direction velocity at the cell centres"},
        {"Block 3", "Row direction velocity at the cell centres"},
        {"Block 4", "Layer direction velocity on the lower cell faces (positive downward)"},
        {"Block 5", "Column direction velocity on the right cell faces"},
        {"Block 6", "Row direction velocity on the front cell faces"},
    };
    // Handed on in pieces of about a megabyte: the text of a large grid is never held whole.
    constexpr std::size_t piece = std::size_t(1) << 20;
    std::string text = firstLine + '\n';
    // The spare room lets the text pass the limit by a value or a block's headings without being
    // moved to a larger buffer.
    text.reserve(piece + 1024);
    for (std::size_t b = 0; b < 6; ++b) {
        if (b > 0) {
            text.append(headings[b][0]).append("\n");
            text.append(headings[b][1]).append("\n");
        }
        for (std::int32_t i = 0; i < nrow; ++i)
            for (std::int32_t j = 0; j < ncol; ++j) {
                text += ' ';
                text += exactE(value(b, i, j));
                // Ten values to a line, and each row starts a new one: 23 columns give lines of
                // 10, 10 and 3. A row that ends on a tenth value gets a single line break.
                if ((j + 1) % 10 == 0 || j + 1 == ncol) text += '\n';
                if (text.size() >= piece) {
                    // The piece is a view of `text`, which is cleared right afterwards, so the
                    // receiver must use or copy it before returning.
                    write(text);
                    text.clear();
                }
            }
    }
    write(text);
}

}  // namespace

void writeVelocityFile(LayerVelocities const& v, std::string const& firstLine,
                       std::function<void(std::string_view)> const& write) {
    auto const value = [&](std::size_t b, std::int32_t i, std::int32_t j) {
        return v.blocks[b][std::size_t(i) * std::size_t(v.ncol) + std::size_t(j)];
    };
    writeBlocks(v.nrow, v.ncol, firstLine, value, write);
}

void writeVelocityFile(ModelGrid const& grid, FaceFlows const& flows, LayerCells const& cells,
                       std::string const& firstLine,
                       std::function<void(std::string_view)> const& write) {
    // Each cell's six velocities are computed anew for each block: cheaper than the six
    // blocks of a large layer held at once, and far cheaper than formatting them.
    auto const value = [&](std::size_t b, std::int32_t i, std::int32_t j) {
        // writeBlocks counts rows and columns from 0, cellVelocities from 1. Since layerVelocities
        // uses the same function, both overloads write the same text for the same input.
        return cellVelocities(grid, flows, cells, i + 1, j + 1)[b];
    };
    writeBlocks(grid.nrow, grid.ncol, firstLine, value, write);
}

std::string velocityFileText(LayerVelocities const& v, std::string const& firstLine) {
    std::string text;
    writeVelocityFile(v, firstLine, [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace velmor
