#pragma once
// The assumptions of the band checked on one path, each with its figure: that the path stays in
// the layer of the velocities, that the plan flow has no sources along it, that the variance of
// ln K is small, that the path is sampled finely against the correlation length, that the band
// stays inside the active model, and where the statistics came from. The run's results do not
// depend on them: they say when a band cannot be trusted, in the particle's block of the
// listing and as warnings on standard error.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/one_based.hpp"
#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "model/grid_geometry.hpp"
#include "model/ibound.hpp"
#include "params/statistical_parameters.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {

// The thresholds above which a check fires; the README says why each stands where it does.
inline constexpr double sourceShareLimit = 0.1;    // of the accumulated stretching
inline constexpr double stretchingFloor = 0.05;    // the share is taken against at least this
inline constexpr double varianceLimit = 1.0;       // of ln K
inline constexpr double samplingErrorLimit = 0.1;  // relative error of the moment sum

// The layer of the velocities: VELOCITY.DAT's header says it, else the layer that most points
// of the path lie in. `first` < `last` for a field integrated over several layers.
struct VelocityLayers {
    std::int32_t first = 0, last = 0;
    bool fromHeader = false;
};

struct PathValidity {
    // one layer
    VelocityLayers layers;
    std::int32_t pointsInOtherLayers = 0;
    std::string layersVisited;  // "1", "1-3", "1, 3"
    // plan flow without sources
    // A path whose well end lies in a sink's cell (a well or drain takes the particle: the
    // divergence of that cell is negative; the last point of a forward path, the first of a
    // backward one) has that end's segment left out of the two integrals and of the share, and
    // reported on its own: there the sink shapes the flow by design.
    bool endsInSink = false;
    double divergence = 0.0;             // time integral of du/dx + dv/dy along the path
    double lastSegmentDivergence = 0.0;  // the part of the integral in the segment at the well end
    double stretching = 0.0;             // the accumulated stretching over the same points
    double sourceShare = 0.0;            // |divergence| / max(|stretching|, stretchingFloor)
    // small variance
    double variance = 0.0;
    // fine sampling
    double longestSegment = 0.0;
    std::int32_t longestSegmentEnd = 0;  // the point that ends it
    double lambda = 0.0;
    double samplingError = 0.0;  // estimated relative error of the moment sum
    // inside the model
    std::int32_t edgesOutside = 0;   // points at which an edge of the band leaves the grid
    std::int32_t edgesInactive = 0;  // points at which an edge lies in an inactive cell
    std::int32_t firstEdgeOut = 0;   // the first such point, 0 when none
    bool iboundRead = false;
    // the statistics' source
    ParameterSource varianceSource = ParameterSource::builtIn;
    ParameterSource lambdaSource = ParameterSource::builtIn;

    // The short names of the checks that fired, in the order above: layers, sources, variance,
    // sampling, grid, statistics.
    std::vector<std::string> fired;
};

// The checks of a path, its stretching `logStretch` integrated; `bands` are those its result
// file was written from, so that the band's edges are those of the file. `ibound` is the
// IBOUND of the velocities' layer, when BAS.DAT holds it.
PathValidity checkPath(Pathline const& path, OneBased<double> const& logStretch,
                       OneBased<BandPoint> const& bands, GridGeometry const& grid,
                       VelocityField const& velocity, StatisticalParameters const& parameters,
                       IboundLayer const& ibound, std::optional<VelocityLayers> headerLayers);

// The layer that most points of the path lie in (the lowest of equals), for a VELOCITY.DAT
// whose header does not say.
std::int32_t mostVisitedLayer(Pathline const& path);

// The particle's validity block for VELMOR.LST: one line per check with its figure, then the
// line "  validity                all checks hold" or "... 2 warnings (layers, sources)".
std::string validityBlock(PathValidity const& validity);

// One warning per check that fired, without the "velmor: warning: " that warn() adds: the
// particle, the figure, and what it means for the band; with the check's short name.
struct ValidityWarning {
    std::string check, text;
};
std::vector<ValidityWarning> validityWarnings(std::int32_t particleId,
                                              PathValidity const& validity);

}  // namespace velmor
