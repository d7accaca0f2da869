#pragma once
// Where the water of a layer (or of layers A..B taken as one) comes from in one time step, from
// the budget's records: across the top and the bottom of the layers, from each boundary
// package, from storage. A plan flow without sources takes its water only through the grid's
// sides (constant heads there); every other inflow breaks the two-dimensional flow that the
// band's stretching follows.
#include <cstdint>
#include <string>
#include <vector>

#include "convert/velocity_from_budget.hpp"
#include "model/budget_file.hpp"
#include "model/model_grid.hpp"

namespace velmor {

struct InflowTerm {
    std::string name;   // "the layer above", "recharge", "constant heads", "storage", ...
    double flow = 0.0;  // into the active cells, summed over them (inflows only)
    bool plan = false;  // constant heads: inflow a plan flow may have at its sides
};

struct InflowShares {
    std::vector<InflowTerm> terms;  // those with inflow, largest first
    double total = 0.0;
    // The share of the inflow that no plan flow without sources has: all but constant heads.
    double notPlan() const;
};

// The inflow to the flowing cells (`flowing`, per cell of one layer) of layers first..last in
// `step`: the positive values of every record that is no flow between the cells of a layer,
// by package, and the flows across the top of `first` and the bottom of `last`.
InflowShares inflowShares(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step,
                          FaceFlows const& flows, std::int32_t first, std::int32_t last,
                          std::vector<char> const& flowing);

// Above this share of the inflow from outside the plan, velmor-velocity warns (as velmor warns
// of a plan divergence above a tenth of the stretching).
inline constexpr double notPlanInflowLimit = 0.1;

// "inflow to layer 1, period 1, step 1: 60 % recharge, 25 % constant heads, 15 % the layer
// below", or that the layer has no inflow but between its cells.
std::string inflowLine(InflowShares const& shares, std::string const& where);

// "layer 1, period 2, step 10: 64 % of the inflow enters from recharge and the layer below: the
// flow is not two-dimensional", or empty when the share stays within the limit.
std::string inflowWarning(InflowShares const& shares, std::string const& where);

}  // namespace velmor
