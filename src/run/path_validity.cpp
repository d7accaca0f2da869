/*
 * Measures how far one particle's path and band keep to the assumptions behind the band: one
 * layer, plan flow without sources, small variance, fine sampling, edges inside the active grid
 * and statistics other than the built-in ones. checkPath fills a PathValidity with the figures and
 * appends the name of a failed check to its `fired` list. validityBlock and validityWarnings turn
 * that record into text without going back to the path. The names are plain strings that checkPath
 * and validityWarnings must spell alike, since a name without a branch there yields no warning.
 * Their order in `fired` is the order of the warnings.
 */
#include "run/path_validity.hpp"

#include <algorithm>
#include <cmath>
#include <map>

#include "base/number_text.hpp"
#include "uncertainty/moment_integral.hpp"
#include "uncertainty/sampling_error.hpp"
#include "uncertainty/transverse_stretching.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {
namespace {

// A figure for the listing: seven significant digits, as the listing's other numbers.
std::string exact(double value) { return significantText(value, 7); }

// A figure in a warning: three significant digits are all that a reader weighs.
std::string rough(double value) { return significantText(value, 3); }

// A share the checks weigh: a trace in two digits.
std::string percent(double share) { return percentText(share, 2); }

std::string layerRange(VelocityLayers const& layers) {
    return layers.first == layers.last
               ? "layer " + std::to_string(layers.first)
               : "layers " + std::to_string(layers.first) + "-" + std::to_string(layers.last);
}

// "1", "1-3" for a run of consecutive layers, "1, 3" otherwise.
std::string visited(std::map<std::int32_t, std::int32_t> const& count) {
    if (count.empty()) return "none";
    std::int32_t const low = count.begin()->first, high = count.rbegin()->first;
    // The keys are distinct and sorted, so they are consecutive exactly when their span equals
    // their number: layers 1, 2 and 3 span 3 and give "1-3", while 1 and 3 also span 3 but are two
    // keys and get listed. The 64-bit subtraction keeps far-apart layer numbers from overflowing.
    if (std::int64_t(high) - low + 1 == std::int64_t(count.size()))
        return low == high ? std::to_string(low) : std::to_string(low) + "-" + std::to_string(high);
    std::string text;
    for (auto const& [layer, points] : count)
        text += (text.empty() ? "" : ", ") + std::to_string(layer);
    return text;
}

// Two blanks and a label in 24 columns, as the particle's other lines in the listing.
std::string entry(std::string_view label, std::string_view value) {
    std::string line = "  " + std::string(label);
    // A label of up to 23 characters is padded so that its value starts in column 27; a longer one
    // still gets one blank before the value.
    line.resize(std::max<std::size_t>(line.size() + 1, 26), ' ');
    return line + std::string(value) + '\n';
}

// The cell (row, column) that a point of plan coordinates lies in, the origin at the lower
// left corner of the grid and row 1 at the top; nullopt outside the grid.
struct CellLocator {
    // Both hold one entry more than the grid has cells in their direction: widths 100 and 50 give
    // 0, 100, 150. index() searches them by bisection, so they must not decrease, which means no
    // negative width.
    std::vector<double> columnEdge, rowEdgeFromTop;  // cumulative widths, from 0
    double height = 0.0;

    explicit CellLocator(GridGeometry const& grid) {
        columnEdge.push_back(0.0);
        for (std::int32_t j = 1; j <= grid.ncol; ++j)
            columnEdge.push_back(columnEdge.back() + grid.delr(j));
        rowEdgeFromTop.push_back(0.0);
        for (std::int32_t i = 1; i <= grid.nrow; ++i)
            rowEdgeFromTop.push_back(rowEdgeFromTop.back() + grid.delc(i));
        height = rowEdgeFromTop.back();
    }
    static std::optional<std::int32_t> index(std::vector<double> const& edges, double at) {
        if (!(at >= edges.front() && at <= edges.back())) return std::nullopt;  // NaN too
        // The offset of the first edge beyond `at` is the cell's number counted from 1. With edges
        // 0, 100, 150, a point at 100 finds 150 at offset 2 and falls in cell 2. A point at 150
        // finds no edge beyond it, gets 3 and is clamped to 2, so the grid's outer edge still
        // counts as inside.
        auto const above = std::upper_bound(edges.begin(), edges.end(), at);
        std::int32_t const n = std::int32_t(above - edges.begin());
        return std::clamp<std::int32_t>(n, 1, std::int32_t(edges.size()) - 1);
    }
    std::optional<std::pair<std::int32_t, std::int32_t>> cell(double x, double y) const {
        std::optional<std::int32_t> const j = index(columnEdge, x);
        // y grows upward while rows are counted from the top, hence the flip: in a grid 150 high,
        // y = 120 lies 30 below the top edge.
        std::optional<std::int32_t> const i = index(rowEdgeFromTop, height - y);
        if (!i || !j) return std::nullopt;
        return std::pair{*i, *j};
    }
};

std::string points(std::int32_t n) { return std::to_string(n) + (n == 1 ? " point" : " points"); }

std::string_view sourceName(ParameterSource source) {
    switch (source) {
        case ParameterSource::builtIn:
            return "built-in default";
        case ParameterSource::parameterFile:
            return "DEFAULT_PARAMETER.DAT";
        case ParameterSource::typed:
            return "typed";
        case ParameterSource::given:
            return "given on the command line";
    }
    // Reached only by a value that is none of the enumerators; without a default label, a compiler
    // can warn when a new source lacks its case.
    return "";
}

bool anyBuiltIn(PathValidity const& v) {
    return v.varianceSource == ParameterSource::builtIn ||
           v.lambdaSource == ParameterSource::builtIn;
}

}  // namespace

// Layers come out of the map in rising order and only a strictly larger count replaces the best,
// so a tie goes to the lowest layer: four points in layer 1 and four in layer 2 give 1. A path
// without points gives 0.
std::int32_t mostVisitedLayer(Pathline const& path) {
    std::map<std::int32_t, std::int32_t> count;
    for (std::int32_t k = 1; k <= path.npoints; ++k) ++count[path.pathLayer(k)];
    std::int32_t best = 0, most = 0;
    for (auto const& [layer, points] : count)
        if (points > most) best = layer, most = points;
    return best;
}

// `logStretch` and `bands` must belong to this same path, as they are read by its point numbers. A
// path of fewer than two points has no segment and no band: its divergence, stretching, longest
// segment and edge counts keep their initial values.
PathValidity checkPath(Pathline const& path, OneBased<double> const& logStretch,
                       OneBased<BandPoint> const& bands, GridGeometry const& grid,
                       VelocityField const& velocity, StatisticalParameters const& parameters,
                       IboundLayer const& ibound, std::optional<VelocityLayers> headerLayers) {
    PathValidity v;
    std::int32_t const n = path.npoints;

    // One layer: PATHLINE's layer column against the layer (or layers) of the velocities.
    if (headerLayers) {
        v.layers = *headerLayers;
        v.layers.fromHeader = true;
    } else {
        v.layers.first = v.layers.last = mostVisitedLayer(path);
    }
    std::map<std::int32_t, std::int32_t> layerCount;
    for (std::int32_t k = 1; k <= n; ++k) {
        std::int32_t const layer = path.pathLayer(k);
        ++layerCount[layer];
        // Both ends of the range belong to the velocities' layers, so with layers 2-3 a point in 1
        // or 4 is counted and one in 3 is not.
        if (layer < v.layers.first || layer > v.layers.last) ++v.pointsInOtherLayers;
    }
    v.layersVisited = visited(layerCount);
    if (v.pointsInOtherLayers > 0) v.fired.push_back("layers");

    // Plan flow without sources: the divergence beside the stretching it is part of.
    if (n >= 2) {
        // A running integral by point number, so the part between two points is the difference of
        // their values.
        OneBased<double> const divergence = integratePlanDivergence(path, grid, velocity);
        // The well's end of the path: the last point when tracked forward, the first when
        // tracked backward from it.
        bool const forward = path.trackingDirection >= 0;
        std::int32_t const wellEnd = forward ? n : 1;
        CellGradients const g =
            cellGradients(path.pathRow(wellEnd), path.pathColumn(wellEnd), grid, velocity);
        // Negative divergence in the cell at the well's end means that water leaves the plan flow
        // there. Three points are required so that at least one segment remains once the one at
        // the sink is left out.
        v.endsInSink = n >= 3 && g.dudx + g.dvdy < 0.0;
        // With 10 points and a sink at the end, a forward path is weighed over points 1 to 9 and a
        // backward one over 2 to 10. Without this cut the well itself would count as a source term
        // along the path.
        std::int32_t const from = v.endsInSink && !forward ? 2 : 1;
        std::int32_t const to = v.endsInSink && forward ? n - 1 : n;
        v.divergence = divergence(to) - divergence(from);
        // The segment at the well's end, kept apart for the listing. The backward case takes
        // divergence(2) whole, which relies on the integral starting from 0 at point 1.
        v.lastSegmentDivergence = forward ? divergence(n) - divergence(n - 1) : divergence(2);
        // Taken between the same two points as the divergence, or the share below would compare
        // different stretches of the path.
        v.stretching = logStretch(to) - logStretch(from);
    }
    // The signs are dropped, so gains and losses of water weigh alike. The floor keeps a path that
    // hardly stretches from dividing by a value near 0.
    v.sourceShare = std::fabs(v.divergence) / std::max(std::fabs(v.stretching), stretchingFloor);
    if (v.sourceShare > sourceShareLimit) v.fired.push_back("sources");

    // Small variance.
    v.variance = parameters.variance();
    if (v.variance > varianceLimit) v.fired.push_back("variance");

    // Fine sampling: the longest segment, and what a straight path so sampled would make of
    // the moment sum.
    v.lambda = parameters.lambda();
    // The strict comparison keeps the first of several equally long segments, named by the point
    // at its end.
    for (std::int32_t k = 2; k <= n; ++k) {
        double const h = std::fabs(path.pathDistance(k) - path.pathDistance(k - 1));
        if (h > v.longestSegment) v.longestSegment = h, v.longestSegmentEnd = k;
    }
    double const length = n >= 1 ? std::fabs(path.pathDistance(n)) : 0.0;
    // Without a positive correlation length the check is skipped and "sampling" cannot fire;
    // validityWarnings relies on this when it divides by lambda.
    if (v.lambda > 0.0) {
        v.samplingError = samplingRelativeError(v.longestSegment, length, v.lambda);
        if (v.samplingError > samplingErrorLimit) v.fired.push_back("sampling");
    }

    // Inside the model: the band's edges as the result file has them.
    v.iboundRead = ibound.read();
    // Built once before the loop, since it adds up all the column and row widths.
    CellLocator const locator(grid);
    for (std::int32_t k = 2; k <= n; ++k) {
        BandPoint const& band = bands(k);
        // The flags collect both edges of the band, so a point counts once even when its left and
        // right edges are both out.
        bool outside = false, inactive = false;
        for (auto const& [x, y] :
             {std::pair{band.xLeft, band.yLeft}, std::pair{band.xRight, band.yRight}}) {
            auto const cell = locator.cell(x, y);
            if (!cell)
                outside = true;
            else if (v.iboundRead && ibound.values(cell->first, cell->second) == 0)
                inactive = true;
        }
        v.edgesOutside += outside ? 1 : 0;
        // Outside takes precedence: a point with one edge off the grid and the other in an
        // inactive cell adds to edgesOutside alone, so the two counts never share a point.
        v.edgesInactive += inactive && !outside ? 1 : 0;
        // 0 stands for no such point, which is unambiguous because k starts at 2.
        if ((outside || inactive) && v.firstEdgeOut == 0) v.firstEdgeOut = k;
    }
    if (v.firstEdgeOut != 0) v.fired.push_back("grid");

    // The statistics' source.
    v.varianceSource = parameters.varianceSource;
    v.lambdaSource = parameters.lambdaSource;
    if (n >= 2 && anyBuiltIn(v)) v.fired.push_back("statistics");
    return v;
}

// The figures are listed whether or not their check fired, so a reader can see how near a limit a
// path came; the last line gives the verdict.
std::string validityBlock(PathValidity const& v) {
    std::string block;
    block += entry("velocities of",
                   layerRange(v.layers) + (v.layers.fromHeader ? " (VELOCITY.DAT's header)"
                                                               : " (most points of the path)"));
    block +=
        entry("layers of the path", v.layersVisited + ", " + std::to_string(v.pointsInOtherLayers) +
                                        " points in other layers");
    block +=
        entry("plan divergence",
              exact(v.divergence) + (v.endsInSink ? " (time integral but for the segment in the "
                                                    "sink's cell at the path's end, which adds " +
                                                        exact(v.lastSegmentDivergence) + ")"
                                                  : " (time integral along the path)"));
    block += entry("stretching", exact(v.stretching));
    block += entry("divergence share",
                   percent(v.sourceShare) + " (limit " + percent(sourceShareLimit) + ")");
    block += entry("small variance", exact(v.variance) + " (limit " + exact(varianceLimit) + ")");
    // The ratio is formed only with a positive lambda: a segment of 50 with a correlation length
    // of 100 is 0.5 correlation lengths.
    block += entry(
        "longest segment",
        exact(v.longestSegment) +
            (v.lambda > 0.0 ? " (" + exact(v.longestSegment / v.lambda) + " correlation lengths)"
                            : std::string(" (no correlation length above 0 to measure it by)")));
    block += entry("sampling error",
                   v.lambda > 0.0 ? percent(v.samplingError) + " of the moment sum (limit " +
                                        percent(samplingErrorLimit) + ")"
                                  : std::string("not estimated without a correlation length"));
    // With one point outside, three in inactive cells and the first of them at point 12, this
    // reads "1 point outside the grid, 3 in inactive cells, the first at point 12".
    std::string inside = points(v.edgesOutside) + " outside the grid";
    inside += v.iboundRead ? ", " + std::to_string(v.edgesInactive) + " in inactive cells"
                           : " (BAS.DAT gives no IBOUND to check the cells)";
    if (v.firstEdgeOut != 0) inside += ", the first at point " + std::to_string(v.firstEdgeOut);
    block += entry("band edges", inside);
    std::string statistics = "variance " + std::string(sourceName(v.varianceSource)) +
                             ", correlation length " + std::string(sourceName(v.lambdaSource));
    // These values are fixed text, as they are in the "statistics" warning; a changed default has
    // to be changed in both places.
    if (v.varianceSource == ParameterSource::builtIn && v.lambdaSource == ParameterSource::builtIn)
        statistics += " (0.5 and a tenth of the path length)";
    else if (v.varianceSource == ParameterSource::builtIn)
        statistics += " (0.5)";
    else if (v.lambdaSource == ParameterSource::builtIn)
        statistics += " (a tenth of the path length)";
    block += entry("statistics from", statistics);
    if (v.fired.empty()) return block + entry("validity", "all checks hold");
    std::string names;
    for (std::string const& name : v.fired) names += (names.empty() ? "" : ", ") + name;
    // Two failed checks read, for instance, "2 warnings (layers, grid)".
    return block + entry("validity", std::to_string(v.fired.size()) +
                                         (v.fired.size() == 1 ? " warning (" : " warnings (") +
                                         names + ")");
}

// Takes the checks in the order they fired and pairs the text with the check's name, so a caller
// can tell the kinds apart without parsing the sentence.
std::vector<ValidityWarning> validityWarnings(std::int32_t particleId, PathValidity const& v) {
    std::string const particle = "particle " + std::to_string(particleId) + ": ";
    std::vector<ValidityWarning> warnings;
    for (std::string const& name : v.fired) {
        std::vector<std::string> lines;
        if (name == "layers") {
            // visited() writes several layers as "1-3" or "1, 3", so a hyphen or a comma in its
            // text selects the plural "layers".
            lines.push_back(
                particle + points(v.pointsInOtherLayers) +
                (v.pointsInOtherLayers == 1 ? " lies" : " lie") + " outside " +
                layerRange(v.layers) + " of the velocities (the path visits " +
                (v.layersVisited.find_first_of("-,") == std::string::npos ? "layer " : "layers ") +
                v.layersVisited + "): its band was computed with velocities of a layer it leaves");
        } else if (name == "sources") {
            // The sign of the divergence picks the cause named: above 0 the plan flow gains water
            // along the path, below 0 it loses some.
            lines.push_back(
                particle + "the plan divergence integrates to " + rough(v.divergence) +
                " along the path beside a stretching of " + rough(v.stretching) + " (a share of " +
                percent(v.sourceShare) + "): " +
                (v.divergence > 0.0 ? "recharge, leakage or storage feeds the flow"
                                    : "a well, a drain or leakage draws from the flow") +
                ", and that share of the band's growth comes from it, not from a plan flow");
        } else if (name == "variance") {
            lines.push_back(particle + "the variance of ln K is " + rough(v.variance) + ", above " +
                            rough(varianceLimit) +
                            ": first-order theory is tested only up to about 1; at 2 "
                            "velmor-ensemble's Monte Carlo runs find the true variance up to 27 % "
                            "above the band's moment within 5 correlation lengths (36 % beyond), "
                            "and above 2 the band may be far from the true spread");
        } else if (name == "sampling") {
            // The division needs no guard here, because "sampling" fires only when lambda is above
            // 0.
            lines.push_back(particle + "the longest segment, " + rough(v.longestSegment) +
                            " (to point " + std::to_string(v.longestSegmentEnd) + "), is " +
                            rough(v.longestSegment / v.lambda) +
                            " correlation lengths: a path so sampled makes the moment sum about " +
                            percent(v.samplingError) + " too large; track with shorter steps");
        } else if (name == "grid") {
            // "grid" fires only when some point was counted in one of the two sums, so at least
            // one phrase is added and the sentence is never left without its verb.
            std::string where;
            if (v.edgesOutside > 0) where = "leave the grid at " + points(v.edgesOutside);
            if (v.edgesInactive > 0)
                where += (where.empty() ? "" : " and ") + std::string("lie in inactive cells at ") +
                         points(v.edgesInactive);
            lines.push_back(particle + "the band's edges " + where + " (the first is point " +
                            std::to_string(v.firstEdgeOut) +
                            "): there the band spreads where the model has no aquifer");
        } else if (name == "statistics") {
            // At least one source is built in whenever "statistics" fires, so the parentheses are
            // never empty; with both, the two phrases are joined by "and".
            std::string which;
            if (v.varianceSource == ParameterSource::builtIn) which = "the variance 0.5";
            if (v.lambdaSource == ParameterSource::builtIn)
                which += (which.empty() ? "" : " and ") +
                         std::string("the correlation length a tenth of the path, ") +
                         rough(v.lambda);
            lines.push_back(particle + "the statistics are built-in defaults (" + which +
                            "): the bands of particles are not comparable; give the values in "
                            "DEFAULT_PARAMETER.DAT");
        }
        for (std::string& line : lines) warnings.push_back({name, std::move(line)});
    }
    return warnings;
}

}  // namespace velmor
