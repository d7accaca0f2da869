/*
 * Adds up the water that enters a range of layers in one time step and says where it comes from.
 * inflowShares gives each budget record of the step a source name, sums its positive cell values
 * under that name and adds the flows across the top and bottom of the range. The result holds the
 * sums, largest first, and their total. notPlan, inflowLine and inflowWarning only read that
 * result, and each tests the total, directly or through notPlan, before dividing by it.
 */
#include "convert/inflow_shares.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>

#include "base/number_text.hpp"

namespace velmor {
namespace {

// The flows between cells, and MODFLOW 6's data records, which are no inflow of their own.
bool betweenCells(std::string const& text) {
    return text == "FLOW RIGHT FACE" || text == "FLOW FRONT FACE" || text == "FLOW LOWER FACE" ||
           text == "FLOW-JA-FACE" || text == "FLOW JA FACE" || text.starts_with("DATA-");
}

// What a record's inflow is called, and whether a plan flow may have it.
InflowTerm termOf(std::string const& text) {
    if (text == "CONSTANT HEAD" || text == "CHD") return {"constant heads", 0.0, true};
    if (text == "STORAGE" || text.starts_with("STO-")) return {"storage", 0.0, false};
    if (text == "RECHARGE" || text == "RCH" || text == "RCHA" || text == "UZF-GWRCH")
        return {"recharge", 0.0, false};
    if (text == "WELLS" || text == "WEL" || text == "MNW2" || text == "MAW")
        return {"wells", 0.0, false};
    if (text == "RIVER LEAKAGE" || text == "RIV") return {"rivers", 0.0, false};
    if (text == "DRAINS" || text == "DRN") return {"drains", 0.0, false};
    if (text == "HEAD DEP BOUNDS" || text == "GHB")
        return {"head-dependent boundaries", 0.0, false};
    if (text == "ET" || text == "EVT" || text == "EVTA") return {"evapotranspiration", 0.0, false};
    // A record text with no case above keeps its own name in lower case and counts as outside the
    // plan: "LAK" becomes "lak".
    std::string name = text;
    for (char& c : name) c = char(std::tolower(static_cast<unsigned char>(c)));
    return {name, 0.0, false};
}

// A share of the inflow (never negative: only inflows are summed), a trace in one digit.
std::string percent(double share) { return percentText(share, 1); }

}  // namespace

// Without inflow the share is 0 instead of 0/0; the negated comparison catches a NaN total too.
double InflowShares::notPlan() const {
    if (!(total > 0.0)) return 0.0;
    double flow = 0.0;
    for (InflowTerm const& term : terms)
        if (!term.plan) flow += term.flow;
    return flow / total;
}

InflowShares inflowShares(BudgetFile const& budget, ModelGrid const& grid, BudgetStep step,
                          FaceFlows const& flows, std::int32_t first, std::int32_t last,
                          std::vector<char> const& flowing) {
    std::size_t const perLayer = grid.cellsPerLayer();
    std::map<std::string, InflowTerm> byName;
    // Drops outflow, zero and NaN. Records that map to one name share an entry: with 3 from WEL
    // and 2 from MNW2, "wells" holds 5. Outflow in one record is not set against inflow in
    // another.
    auto inflow = [&](InflowTerm term, double q) {
        if (!(q > 0.0)) return;
        auto [at, inserted] = byName.try_emplace(term.name, term);
        at->second.flow += q;
    };
    for (BudgetRecord const& r : budget.records) {
        if (r.kper != step.kper || r.kstp != step.kstp || betweenCells(r.text)) continue;
        InflowTerm const term = termOf(r.text);
        // The layers' cells only, which of a large grid are all that is held.
        std::size_t const from = std::size_t(first - 1) * perLayer;
        std::vector<double> const q = budgetCellFlows(budget, r, grid.cells(), perLayer, from,
                                                      std::size_t(last - first + 1) * perLayer);
        for (std::int32_t k = first; k <= last; ++k)
            for (std::size_t c = 0; c < perLayer; ++c)
                if (flowing[c]) inflow(term, q[std::size_t(k - 1) * perLayer + c - from]);
    }
    // Across the top of the first layer (downward flow out of the layer above) and the bottom
    // of the last one (upward flow out of the layer below).
    if (!flows.lower.empty())
        for (std::size_t c = 0; c < perLayer; ++c) {
            if (!flowing[c]) continue;
            // The top of `first` is the lower face of the layer before it, hence first - 2 from 0;
            // `flows` must hold that layer too.
            if (first > 1)
                inflow({"the layer above", 0.0, false},
                       flows.lowerAt(std::size_t(first - 2) * perLayer + c));
            // Lower-face flow is positive downward, so the sign is turned to count upward flow as
            // inflow.
            if (last < grid.nlay)
                inflow({"the layer below", 0.0, false},
                       -flows.lowerAt(std::size_t(last - 1) * perLayer + c));
        }
    InflowShares shares;
    for (auto& [name, term] : byName) {
        shares.total += term.flow;
        shares.terms.push_back(term);
    }
    // The map yields the terms by name and the sort is stable, so equal flows stay in alphabetical
    // order and the text is the same on each run.
    std::stable_sort(shares.terms.begin(), shares.terms.end(),
                     [](InflowTerm const& a, InflowTerm const& b) { return a.flow > b.flow; });
    return shares;
}

std::string inflowLine(InflowShares const& shares, std::string const& where) {
    std::string line = "inflow to " + where + ": ";
    if (!(shares.total > 0.0)) return line + "none but between its cells";
    std::string parts;
    for (InflowTerm const& term : shares.terms)
        parts += (parts.empty() ? "" : ", ") + percent(term.flow / shares.total) + " " + term.name;
    return line + parts;
}

std::string inflowWarning(InflowShares const& shares, std::string const& where) {
    double const share = shares.notPlan();
    // A share exactly at the limit gives no warning, nor does a total of zero, for which notPlan
    // is 0.
    if (!(share > notPlanInflowLimit)) return {};
    std::vector<std::string> names;
    // Sources below half a percent are not named, though the share printed still includes them.
    for (InflowTerm const& term : shares.terms)
        if (!term.plan && term.flow / shares.total >= 0.005) names.push_back(term.name);
    std::string list;
    // Three names are joined as "a, b and c", two as "a and b".
    for (std::size_t k = 0; k < names.size(); ++k)
        list += (k == 0 ? "" : k + 1 == names.size() ? " and " : ", ") + names[k];
    return where + ": " + percent(share) + " of the inflow enters from " + list +
           ": the flow is not two-dimensional";
}

}  // namespace velmor
