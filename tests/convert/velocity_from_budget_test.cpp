#include "convert/velocity_from_budget.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "command_failure.hpp"
#include "input/velocity_field.hpp"
#include "input/velocity_provenance.hpp"
#include "model/model_file_builder.hpp"

namespace velmor {
namespace {

using testing_support::commandFailure;

using testing_support::ModelBytes;

// One layer of 2 rows and 3 columns of uneven widths. The flows, row by row: toward the next
// column and toward the next row; cell (2, 3) is inactive (flows into it test the faces of an
// active cell beside an inactive one, which take the active cell's own b n).
ModelGrid smallGrid(std::int32_t nlay = 1) {
    ModelGrid g;
    g.nlay = nlay;
    g.nrow = 2;
    g.ncol = 3;
    g.delr = {100, 200, 50};
    g.delc = {10, 40};
    return g;
}
std::vector<double> const frf = {6, 4, 0, 3, 0.75, 0};
std::vector<double> const fff = {2, -1, 0.5, 0, 0, 0};

LayerCells smallLayer() {
    LayerCells c;
    c.thickness = {10, 20, 5, 8, 4, 2};
    c.porosity = {0.1, 0.2, 0.25, 0.5, 0.3, 0.1};
    c.flowing = {1, 1, 1, 1, 1, 0};
    return c;  // b n: 1, 4, 1.25 / 4, 1.2, -
}

struct CellCase {
    std::string_view name;
    std::int32_t i, j;
    double vColCentre, vRowCentre, vColFace, vRowFace;  // worked out by hand from the rule
};

class VelocityRule : public testing::TestWithParam<CellCase> {};

TEST_P(VelocityRule, GivesTheCellsFourVelocities) {
    CellCase const& c = GetParam();
    FaceFlows const flows{frf, fff, {}};
    LayerVelocities const v = layerVelocities(smallGrid(), flows, smallLayer());
    std::size_t const at = std::size_t(c.i - 1) * 3 + std::size_t(c.j - 1);
    EXPECT_DOUBLE_EQ(v.blocks[1][at], c.vColCentre);
    EXPECT_DOUBLE_EQ(v.blocks[2][at], c.vRowCentre);
    EXPECT_DOUBLE_EQ(v.blocks[4][at], c.vColFace);
    EXPECT_DOUBLE_EQ(v.blocks[5][at], c.vRowFace);
    EXPECT_EQ(v.blocks[0][at],
              c.vColCentre == noVelocity ? noVelocity : 0.0);  // no flows between layers
}

INSTANTIATE_TEST_SUITE_P(
    SmallGrid, VelocityRule,
    testing::Values(
        // (0 + 6) / (2 10 1); (0 + 2) / (2 100 1); 6 / (10 (1 + 4)/2); 2 / (100 (1 + 4)/2)
        CellCase{"FirstCell", 1, 1, 0.3, 0.01, 0.24, 0.008},
        // (6 + 4) / (2 10 4); -1 / (2 200 4); 4 / (10 (4 + 1.25)/2); -1 / (200 (4 + 1.2)/2)
        CellCase{"Middle", 1, 2, 0.125, -0.000625, 4.0 / 26.25, -1.0 / 520.0},
        // last column: the right face lies on the grid's edge, the front face on the inactive
        // cell: both take the cell's own b n = 1.25
        CellCase{"BesideTheInactive", 1, 3, 0.16, 0.004, 0.0, 0.008},
        // (0 + 3) / (2 40 4); (2 + 0) / (2 100 4); 3 / (40 (4 + 1.2)/2); last row
        CellCase{"LastRow", 2, 1, 0.009375, 0.0025, 3.0 / 104.0, 0.0},
        // (3 + 0.75) / (2 40 1.2); -1 / (2 200 1.2); 0.75 / (40 1.2): own b n
        CellCase{"LeftOfTheInactive", 2, 2, 3.75 / 96.0, -1.0 / 480.0, 0.75 / 48.0, 0.0},
        CellCase{"Inactive", 2, 3, noVelocity, noVelocity, noVelocity, noVelocity}),
    [](auto const& row) { return std::string(row.param.name); });

TEST(VelocityRule, LayerDirectionTakesTheLowerFacesAboveAndBelow) {
    ModelGrid const g = smallGrid(2);
    FaceFlows flows{std::vector<double>(12, 0.0), std::vector<double>(12, 0.0),
                    std::vector<double>(12, 0.0)};
    flows.lower[0] = 30;  // layer 1, cell (1, 1), downward into layer 2
    flows.lower[6] = 10;  // layer 2, cell (1, 1), out through the model's bottom
    LayerCells cells = smallLayer();
    cells.layer = 2;
    LayerVelocities const v = layerVelocities(g, flows, cells);
    EXPECT_DOUBLE_EQ(v.blocks[0][0], (30.0 + 10.0) / (2 * 100 * 10 * 0.1));
    EXPECT_DOUBLE_EQ(v.blocks[3][0], 10.0 / (100 * 10 * 0.1));
}

// Two layers of one row of two columns (delr 10, delc 5) taken as one plan flow, worked by
// hand: layer 1 b 2, n 0.2 in both cells; layer 2 b 3, n 0.3 in column 1 and b 1, n 0.3 in
// column 2, so b n sums to 1.3 and 0.7; the flows toward column 2 are 4 in layer 1 and 6 in
// layer 2, 10 together. Face: 10 / (5 (1.3 + 0.7) / 2) = 2; centres 10 / (2 5 1.3) and
// 10 / (2 5 0.7). A cell dry in one layer keeps the b n of the other.
TEST(IntegratedLayers, SumTheFlowsAndTheThicknessTimesPorosityOfTheLayers) {
    ModelGrid g;
    g.nlay = 2;
    g.nrow = 1;
    g.ncol = 2;
    g.delr = {10, 10};
    g.delc = {5};
    FaceFlows const flows{{4, 0, 6, 0}, {0, 0, 0, 0}, {0.5, 0.25, 0, 0}};
    LayerCells top{1, {2, 2}, {0.2, 0.2}, {1, 1}}, bottom{2, {3, 1}, {0.3, 0.3}, {1, 1}};
    IntegratedLayers const both = integratedLayers(g, flows, {top, bottom});
    LayerVelocities const v = layerVelocities(g, both.flows, both.cells);
    EXPECT_DOUBLE_EQ(v.blocks[4][0], 2.0);
    EXPECT_DOUBLE_EQ(v.blocks[1][0], 10.0 / 13.0);
    EXPECT_DOUBLE_EQ(v.blocks[1][1], 10.0 / 7.0);
    EXPECT_DOUBLE_EQ(v.blocks[4][1], 0.0);
    // the flow out through the bottom of layer 2 (none) and, from above, none: layer 1 is the top
    EXPECT_DOUBLE_EQ(v.blocks[3][0], 0.0);

    bottom.flowing = {1, 0};  // column 2 dry in layer 2: b n 0.4 there
    IntegratedLayers const dry = integratedLayers(g, flows, {top, bottom});
    LayerVelocities const w = layerVelocities(g, dry.flows, dry.cells);
    EXPECT_DOUBLE_EQ(w.blocks[4][0], 10.0 / (5 * (1.3 + 0.4) / 2));
    EXPECT_DOUBLE_EQ(w.blocks[1][1], 10.0 / (2 * 5 * 0.4));
}

// Which cells flow, and how thick: convertible cells by the water table, never above the top;
// a head below the bottom is a dry cell; marks compared at the head file's precision; a
// negative IBOUND (constant head) is active.
TEST(LayerCellsRule, TellsThicknessAndWhichCellsFlow) {
    ModelGrid g = smallGrid();
    g.top.assign(6, 30.0);
    g.layerTop = g.top;
    g.botm.assign(6, 20.0);
    g.idomain = {1, 1, 1, 1, 1, 0};
    LayerState state;
    state.convertible = {1, 1, 1, 0, 0, 0};
    state.heads = {25, 35, 15, double(float(1e20)), 22, 22};
    state.headBytes = 4;
    state.marks = {1e20, 1e30};
    state.porosity.assign(6, 0.3);
    std::vector<std::int32_t> const ibound = {1, 1, 1, 1, -1, 1};
    LayerCells const cells = layerCells(g, ibound, state);
    EXPECT_EQ(cells.thickness, std::vector<double>({5, 10, -5, 10, 10, 10}));
    EXPECT_EQ(cells.flowing, std::vector<char>({1, 1, 0, 0, 1, 0}));
    EXPECT_EQ(layerCells(g, {0, 1, 1, 1, 1, 1}, state).flowing,
              std::vector<char>({0, 1, 0, 0, 1, 0}));
    state.headBytes = 8;  // 1e20 as a double is not the single-precision head
    EXPECT_EQ(layerCells(g, {}, state).flowing, std::vector<char>({1, 1, 0, 1, 1, 0}));
}

// The same flows as MODFLOW-2005 records and as MODFLOW 6's FLOW-JA-FACE, which gives each
// connection's flow into the cell.
TEST(FaceFlows, BothModelsGiveTheSameFlows) {
    ModelBytes old(4);
    old.compactHeader("   CONSTANT HEAD", 3, 2, 1, 2).int32(0);
    old.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1).reals(frf);
    old.compactHeader("FLOW FRONT FACE", 3, 2, 1, 1).reals(fff);
    BudgetFile const budget2005 = parseBudgetFile(old.bytes(), "m.cbc");
    FaceFlows const a = faceFlowsOf(budget2005, smallGrid(), {1, 1});
    EXPECT_EQ(a.right, frf);
    EXPECT_EQ(a.front, fff);
    EXPECT_TRUE(a.lower.empty());

    testing_support::GridFileContent const content =
        testing_support::oneLayerGrid({100, 200, 50}, {10, 40}, 10.0);
    ModelGrid const grid = parseBinaryGridFile(testing_support::binaryGridFile(content), "m.grb");
    std::vector<double> flowja;
    for (std::size_t n = 0; n < 6; ++n)
        for (std::int32_t q = grid.ia[n]; q < grid.ia[n + 1]; ++q) {
            std::size_t const m = std::size_t(grid.ja[std::size_t(q - 1)] - 1);
            double into = 0;
            if (m == n + 1) into = -frf[n];
            if (m + 1 == n) into = frf[m];
            if (m == n + 3) into = -fff[n];
            if (m == n - 3 && n >= 3) into = fff[m];
            flowja.push_back(into);
        }
    ModelBytes mf6(8);
    mf6.compactHeader("    FLOW-JA-FACE", std::int32_t(flowja.size()), 1, 1, 1).reals(flowja);
    FaceFlows const b = faceFlowsOf(parseBudgetFile(mf6.bytes(), "m.bud"), grid, {1, 1});
    EXPECT_EQ(b.right, frf);
    EXPECT_EQ(b.front, fff);

    EXPECT_EQ(commandFailure([&] {
                  faceFlowsOf(parseBudgetFile(mf6.bytes(), "m.bud"), smallGrid(), {1, 1});
              }),
              "m.bud: its flows are MODFLOW 6's FLOW-JA-FACE, whose connections only the binary "
              "grid file gives (--grb)");
    ModelBytes shorter(8);
    shorter.compactHeader("    FLOW-JA-FACE", 5, 1, 1, 1).reals({1, 2, 3, 4, 5});
    EXPECT_EQ(commandFailure([&] {
                  faceFlowsOf(parseBudgetFile(shorter.bytes(), "m.bud"), grid, {1, 1});
              }),
              "m.bud: FLOW-JA-FACE of period 1, step 1 holds 5 values where the grid's NJA is " +
                  std::to_string(grid.ja.size()));
}

TEST(FaceFlows, StepsWithoutThemAndUnstructuredBudgetsEndTheRun) {
    ModelBytes b(4);
    b.compactHeader("STORAGE", 3, 2, 1, 1).reals(frf);
    b.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1, 2, 1).reals(frf);
    BudgetFile const budget = parseBudgetFile(b.bytes(), "m.cbc");
    EXPECT_EQ(commandFailure([&] {
                  faceFlowsOf(budget, smallGrid(), {1, 1});
              }),
              "m.cbc: no face-flow records (FLOW RIGHT FACE, FLOW FRONT FACE, FLOW-JA-FACE) for "
              "period 1, step 1");
    EXPECT_EQ(commandFailure([&] {
                  faceFlowsOf(budget, smallGrid(), {1, 2});
              }),
              "m.cbc: no FLOW FRONT FACE record for period 1, step 2");
    ModelGrid wide = smallGrid();
    wide.ncol = 4;
    wide.delr.push_back(1);
    ModelBytes both(4);
    both.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1)
        .reals(frf)
        .compactHeader("FLOW FRONT FACE", 3, 2, 1, 1)
        .reals(fff);
    EXPECT_EQ(commandFailure([&] {
                  faceFlowsOf(parseBudgetFile(both.bytes(), "m.cbc"), wide, {1, 1});
              }),
              "m.cbc: FLOW RIGHT FACE of period 1, step 1 is 3 x 2 x 1 (columns x rows x layers) "
              "where the grid is 4 x 2 x 1");
    ModelBytes usg(4);
    usg.compactHeader("    FLOW JA FACE", 20, 1, 1, 1).reals(std::vector<double>(20, 1.0));
    EXPECT_EQ(commandFailure([&] {
                  faceFlowsOf(parseBudgetFile(usg.bytes(), "m.cbc"), smallGrid(), {1, 1});
              }),
              "m.cbc: FLOW JA FACE is the budget of an unstructured grid (MODFLOW-USG), which is "
              "not supported: the velocity field needs rows and columns");
}

// VELOCITY.DAT read back by velmor's own reader gives every computed value, bit for bit.
TEST(VelocityFileText, ReadsBackAsTheSameDoubles) {
    LayerVelocities v{2, 13, {}};
    double x = 1.0 / 3.0;
    for (auto& block : v.blocks)
        for (int k = 0; k < 26; ++k) block.push_back(x = -x * 1.7320508075688772 + 1e-300);
    v.blocks[1][5] = noVelocity;
    v.blocks[5][25] = 5e-324;  // the smallest double
    VelocityProvenance provenance;
    provenance.budget = "m, budget.cbc";
    provenance.layerFirst = provenance.layerLast = 1;
    provenance.period = provenance.step = 1;
    std::string const text = velocityFileText(v, provenanceLine(provenance));
    EXPECT_EQ(text.substr(0, text.find('\n')),
              "Velocity field from m__budget.cbc layer 1 period 1 step 1 - block 1 layer "
              "direction velocity at the cell centres (positive downward)");
    VelocityField field{GridArray<double>(2, 13), GridArray<double>(2, 13),
                        GridArray<double>(2, 13), GridArray<double>(2, 13)};
    GridArray<double> scratch(2, 13);
    parseVelocityField(text, field, scratch);
    GridArray<double> const* read[] = {nullptr, &field.vColCentre, &field.vRowCentre,
                                       nullptr, &field.vColFace,   &field.vRowFace};
    for (std::size_t b : {1u, 2u, 4u, 5u})
        for (std::size_t k = 0; k < 26; ++k) {
            double const expected = v.blocks[b][k] >= noDataLimit ? 0.0 : v.blocks[b][k];
            EXPECT_EQ(read[b]->values()[k], expected) << "block " << b + 1 << " value " << k;
        }
    EXPECT_EQ(scratch.values()[25], v.blocks[3][25]);  // block 4 is the last one in scratch
    // Each row on lines of its own: 13 values take a line of ten and one of three.
    std::size_t const block2 = text.find("Block 2\n");
    std::string const rows = text.substr(block2, text.find("Block 3\n") - block2);
    std::vector<std::size_t> valuesPerLine;
    for (std::size_t p = rows.find('\n', rows.find('\n') + 1) + 1; p < rows.size();) {
        std::size_t const end = rows.find('\n', p);
        std::string_view const line(rows.data() + p, end - p);
        valuesPerLine.push_back(std::size_t(std::count(line.begin(), line.end(), 'E')));
        p = end + 1;
    }
    EXPECT_EQ(valuesPerLine, (std::vector<std::size_t>{10, 3, 10, 3}));
    EXPECT_EQ(exactE(-0.0011045199702044498), "-1.1045199702044498E-03");
}

}  // namespace

// The file written as its values are computed is the file of the held blocks, byte for byte:
// layer 2 of two (flows from above and below), a row longer than a line of ten, a dry cell.
TEST(VelocityFileText, ComputedAsWrittenIsTheFileOfTheHeldBlocks) {
    ModelGrid g;
    g.nlay = 2;
    g.nrow = 2;
    g.ncol = 12;
    g.delr.assign(12, 10.0);
    g.delc = {5, 7};
    std::size_t const cells = 48, perLayer = 24;
    FaceFlows flows{std::vector<double>(cells), std::vector<double>(cells),
                    std::vector<double>(cells)};
    for (std::size_t n = 0; n < cells; ++n) {
        flows.right[n] = 1.0 + double(n) / 3.0;
        flows.front[n] = -0.5 * double(n);
        flows.lower[n] = 0.25 * double(n % 7);
    }
    LayerCells layer{2, std::vector<double>(perLayer, 3.0), std::vector<double>(perLayer, 0.3),
                     std::vector<char>(perLayer, 1)};
    layer.flowing[13] = 0;
    layer.thickness[5] = 1.5;
    std::string streamed;
    writeVelocityFile(g, flows, layer, "First line",
                      [&](std::string_view piece) { streamed += piece; });
    EXPECT_EQ(streamed, velocityFileText(layerVelocities(g, flows, layer), "First line"));
}

}  // namespace velmor
