// A budget and a binary grid file left in their files and read a few layers at a time give the
// velocity file and the inflow line that the whole of them held in memory gives.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "command_failure.hpp"
#include "convert/inflow_shares.hpp"
#include "convert/velocity_from_budget.hpp"
#include "files/file_calls.hpp"
#include "model/budget_file.hpp"
#include "model/model_file_builder.hpp"
#include "model/model_grid.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using testing_support::GridFileContent;
using testing_support::ModelBytes;
using testing_support::writeFile;

struct StreamCase {
    std::string name;
    std::int32_t nlay, nrow, ncol;
    bool inactive;      // IDOMAIN 0 and -1 in some cells
    bool otherRecords;  // records of other kinds and of another step around the face flows
};

class StreamedFaceFlows : public testing_support::TestDirectory,
                          public testing::WithParamInterface<StreamCase> {};

// A flow for every connection or face, different everywhere, so that a value spread to the
// wrong face or read from the wrong place shows.
double flowOf(std::size_t k, double scale) {
    return scale * (std::sin(double(k) * 0.7) + 0.1 * double(k));
}

GridFileContent gridOf(StreamCase const& c) {
    GridFileContent g;
    g.nlay = c.nlay;
    g.nrow = c.nrow;
    g.ncol = c.ncol;
    std::size_t const perLayer = std::size_t(c.nrow * c.ncol),
                      cells = perLayer * std::size_t(c.nlay);
    for (std::int32_t j = 0; j < c.ncol; ++j) g.delr.push_back(10.0 + j);
    for (std::int32_t i = 0; i < c.nrow; ++i) g.delc.push_back(20.0 - i);
    g.top.assign(perLayer, 100.0);
    for (std::size_t n = 0; n < cells; ++n)
        g.botm.push_back(90.0 - 10.0 * double(n / perLayer) - double(n % 3));
    g.idomain.assign(cells, 1);
    if (c.inactive)
        for (std::size_t n = 0; n < cells; n += 4) g.idomain[n] = n % 8 == 0 ? 0 : -1;
    g.icelltype.assign(cells, 0);
    return g;
}

// The whole set of layers and each layer alone.
std::vector<std::pair<std::int32_t, std::int32_t>> windows(std::int32_t nlay) {
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (std::int32_t k = 1; k <= nlay; ++k) out.push_back({k, k});
    if (nlay > 1) out.push_back({1, nlay});
    if (nlay > 2) out.push_back({2, nlay});
    return out;
}

// VELOCITY.DAT and the inflow line of layers first..last, from flows of the whole grid or of
// the window only.
std::string velocityText(ModelGrid const& grid, BudgetFile const& budget, FaceFlows const& flows,
                         std::int32_t first, std::int32_t last) {
    std::vector<LayerCells> layers;
    for (std::int32_t k = first; k <= last; ++k) {
        LayerState state;
        state.layer = k;
        state.convertible.assign(grid.cellsPerLayer(), 0);
        state.porosity.assign(grid.cellsPerLayer(), 0.25);
        layers.push_back(layerCells(grid, {}, state));
    }
    std::optional<IntegratedLayers> sums;
    if (last > first) sums = integratedLayers(grid, flows, layers);
    LayerCells const& cells = sums ? sums->cells : layers.front();
    std::string text =
        inflowLine(inflowShares(budget, grid, {1, 2}, flows, first, last, cells.flowing), "here") +
        "\n";
    writeVelocityFile(grid, sums ? sums->flows : flows, cells, "first line",
                      [&](std::string_view piece) { text += piece; });
    return text;
}

TEST_P(StreamedFaceFlows, GiveTheTextOfTheWholeFiles) {
    StreamCase const& c = GetParam();
    GridFileContent const content = gridOf(c);
    std::string const gridBytes = testing_support::binaryGridFile(content);
    ModelGrid const whole = parseBinaryGridFile(gridBytes, "m.grb");
    writeFile(dir / "m.grb", gridBytes);
    ModelGrid const streamed = readBinaryGridFile(dir / "m.grb");
    ASSERT_TRUE(streamed.ia.empty());  // left in the file
    std::size_t const cells = whole.cells(), perLayer = whole.cellsPerLayer();

    // MODFLOW 6: FLOW-JA-FACE of step 2, among the records of other kinds and of step 1.
    ModelBytes mf6(8);
    std::int32_t const nja = std::int32_t(whole.ja.size());
    auto flowja = [&](double scale) {
        std::vector<double> v(whole.ja.size());
        for (std::size_t q = 0; q < v.size(); ++q) v[q] = flowOf(q, scale);
        return v;
    };
    std::vector<double> recharge(cells);
    for (std::size_t n = 0; n < cells; ++n) recharge[n] = n % 3 == 0 ? 0.5 * double(n % 5) : 0.0;
    if (c.otherRecords)
        mf6.compactHeader("    FLOW-JA-FACE", nja, 1, 1, 1, 1, 1).reals(flowja(-3.0));
    if (c.otherRecords)
        mf6.compactHeader("          STO-SS", std::int32_t(cells), 1, 1, 1, 2, 1).reals(recharge);
    mf6.compactHeader("    FLOW-JA-FACE", nja, 1, 1, 1, 2, 1).reals(flowja(1.0));
    // a list of each cell's recharge (MODFLOW 6's method 6), flow and one auxiliary
    mf6.compactHeader("             RCH", c.ncol, c.nrow, c.nlay, 6, 2, 1);
    mf6.text("GWF", 16).text("GWF", 16).text("GWF", 16).text("RCH", 16).int32(2).text("AUX", 16);
    mf6.int32(std::int32_t(cells));
    for (std::size_t n = 0; n < cells; ++n)
        mf6.int32(std::int32_t(n + 1)).int32(std::int32_t(n + 1)).real(recharge[n]).real(7.0);
    writeFile(dir / "m.bud", mf6.bytes());

    // MODFLOW-2005: the same faces as arrays of the whole grid, with a constant-head list.
    ModelBytes mf2005(4);
    std::vector<double> right(cells), front(cells), lower(cells);
    for (std::size_t n = 0; n < cells; ++n) {
        right[n] = double(float(flowOf(n, 2.0)));
        front[n] = double(float(flowOf(n + 1000, 1.5)));
        lower[n] = double(float(flowOf(n + 2000, 0.5)));
    }
    if (c.otherRecords)
        mf2005.compactHeader("   CONSTANT HEAD", c.ncol, c.nrow, c.nlay, 2, 2, 1)
            .int32(2)
            .int32(1)
            .real(4.0)
            .int32(std::int32_t(perLayer + 1))
            .real(1.0);
    mf2005.compactHeader(" FLOW RIGHT FACE", c.ncol, c.nrow, c.nlay, 1, 2, 1).reals(right);
    mf2005.compactHeader(" FLOW FRONT FACE", c.ncol, c.nrow, c.nlay, 1, 2, 1).reals(front);
    if (c.nlay > 1)
        mf2005.compactHeader(" FLOW LOWER FACE", c.ncol, c.nrow, c.nlay, 1, 2, 1).reals(lower);
    writeFile(dir / "m.cbc", mf2005.bytes());

    struct Budgets {
        std::string name;
        BudgetFile held, inFile;
    };
    std::vector<Budgets> const budgets{
        {"MODFLOW 6", parseBudgetFile(mf6.bytes(), "m.bud"), readBudgetFile(dir / "m.bud")},
        {"MODFLOW-2005", parseBudgetFile(mf2005.bytes(), "m.cbc"), readBudgetFile(dir / "m.cbc")}};
    for (Budgets const& b : budgets) {
        FaceFlows const all = faceFlowsOf(b.held, whole, {1, 2});
        for (auto const& [first, last] : windows(c.nlay)) {
            SCOPED_TRACE(b.name + ", layers " + std::to_string(first) + "-" + std::to_string(last));
            FaceFlows const part = faceFlowsOf(b.inFile, streamed, {1, 2}, first, last);
            EXPECT_EQ(part.right.size(), std::size_t(last - first + 1) * perLayer);
            EXPECT_EQ(velocityText(streamed, b.inFile, part, first, last),
                      velocityText(whole, b.held, all, first, last));
        }
    }
}

// The values are read after the walk, from a file that may fail or shrink meanwhile: either
// ends the command with the file's line, never with values that are not the file's.
class BudgetLeftInItsFile : public testing_support::TestDirectory {};

TEST_F(BudgetLeftInItsFile, AReadThatFailsOrFallsShortEndsTheCommand) {
    ModelBytes b(4);
    b.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1).reals({1, 2, 3, 4, 5, 6});
    b.compactHeader("FLOW FRONT FACE", 3, 2, 1, 1).reals({6, 5, 4, 3, 2, 1});
    writeFile(dir / "m.cbc", b.bytes());
    ModelGrid grid;
    grid.nlay = 1;
    grid.nrow = 2;
    grid.ncol = 3;
    std::string const name = (dir / "m.cbc").string();
    {
        BudgetFile const budget = readBudgetFile(dir / "m.cbc");
        static constexpr auto failing = [](int, void*, std::size_t, off_t) -> ssize_t {
            errno = EIO;
            return -1;
        };
        SwappedFileCall const pread(&FileCalls::pread, +failing);
        EXPECT_EQ(testing_support::commandFailure([&] {
                      faceFlowsOf(budget, grid, {1, 1});
                  }),
                  name + ": cannot be read: Input/output error");
    }
    BudgetFile const budget = readBudgetFile(dir / "m.cbc");
    writeFile(dir / "m.cbc", b.bytes().substr(0, 60));
    EXPECT_EQ(testing_support::commandFailure([&] {
                  faceFlowsOf(budget, grid, {1, 1});
              }),
              name + ": cannot be read: it grew shorter while read");
}

INSTANTIATE_TEST_SUITE_P(
    Grids, StreamedFaceFlows,
    testing::Values(StreamCase{"OneLayer", 1, 4, 5, false, false},
                    StreamCase{"SeveralLayers", 3, 3, 4, false, false},
                    StreamCase{"InactiveCells", 3, 4, 3, true, false},
                    StreamCase{"OtherRecordsAroundTheFlows", 4, 2, 3, true, true}),
    [](testing::TestParamInfo<StreamCase> const& param) { return param.param.name; });

}  // namespace
}  // namespace velmor
