#include "convert/inflow_shares.hpp"

#include <gtest/gtest.h>

#include <string>

#include "model/model_file_builder.hpp"

namespace velmor {
namespace {

using testing_support::ModelBytes;

// Two layers of one row of two cells. Storage gives 1 to cell 1 of layer 1 (and takes 1 from
// cell 2) and 5 to each cell of layer 2; constant heads 3 into cell 1 and 2 out of cell 2;
// recharge 2 on each cell of layer 1; between the layers 1.5 flows down out of cell 1 and 1 up
// into cell 2. The flows between the cells of a layer are no inflow of the layer.
class InflowShares : public testing::Test {
protected:
    ModelGrid grid;
    FaceFlows flows{{7, 0, 7, 0}, {0, 0, 0, 0}, {1.5, -1, 0, 0}};
    BudgetFile budget;

    void SetUp() override {
        grid.nlay = 2;
        grid.nrow = 1;
        grid.ncol = 2;
        ModelBytes b(8);
        b.compactHeader("FLOW RIGHT FACE", 2, 1, 2, 1).reals({7, 0, 7, 0});
        b.compactHeader("STORAGE", 2, 1, 2, 1).reals({1, -1, 5, 5});
        b.compactHeader("CONSTANT HEAD", 2, 1, 2, 2).int32(2).int32(1).real(3).int32(2).real(-2);
        b.compactHeader("RECHARGE", 2, 1, 2, 3).ints({1, 1}).reals({2, 2});
        budget = parseBudgetFile(b.bytes(), "test.cbc");
    }
};

TEST_F(InflowShares, ComeFromEachPackageAndAcrossTheLayersTopAndBottom) {
    velmor::InflowShares const first = inflowShares(budget, grid, {1, 1}, flows, 1, 1, {1, 1});
    EXPECT_DOUBLE_EQ(first.total, 9.0);
    EXPECT_DOUBLE_EQ(first.notPlan(), 6.0 / 9.0);  // all but the constant heads
    EXPECT_EQ(inflowLine(first, "layer 1, period 1, step 1"),
              "inflow to layer 1, period 1, step 1: 44 % recharge, 33 % constant heads, 11 % "
              "storage, 11 % the layer below");
    EXPECT_EQ(inflowWarning(first, "layer 1, period 1, step 1"),
              "layer 1, period 1, step 1: 67 % of the inflow enters from recharge, storage and "
              "the layer below: the flow is not two-dimensional");

    velmor::InflowShares const second = inflowShares(budget, grid, {1, 1}, flows, 2, 2, {1, 1});
    EXPECT_EQ(inflowLine(second, "layer 2"),
              "inflow to layer 2: 87 % storage, 13 % the layer above");
    // both layers as one: the flows between them are inside it
    velmor::InflowShares const both = inflowShares(budget, grid, {1, 1}, flows, 1, 2, {1, 1});
    EXPECT_EQ(inflowLine(both, "layers 1-2"),
              "inflow to layers 1-2: 61 % storage, 22 % recharge, 17 % constant heads");
}

TEST_F(InflowShares, CountOnlyTheFlowingCellsAndStayQuietWithinTheLimit) {
    // cell 2 inactive: recharge 2, storage 1, constant heads 3
    velmor::InflowShares const active = inflowShares(budget, grid, {1, 1}, flows, 1, 1, {1, 0});
    EXPECT_DOUBLE_EQ(active.total, 6.0);
    velmor::InflowShares plan;
    plan.terms = {{"constant heads", 95.0, true}, {"recharge", 5.0, false}};
    plan.total = 100.0;
    EXPECT_EQ(inflowWarning(plan, "layer 1"), "");
    EXPECT_EQ(inflowLine({}, "layer 1"), "inflow to layer 1: none but between its cells");
}

}  // namespace
}  // namespace velmor
