#include "uncertainty/transverse_stretching.hpp"

#include "run/run_stop.hpp"

namespace velmor {

double directionAngle(double, double) { stopRun("velmor: this step is not built yet", true); }
double threePointSlope(double, double, double, double, double, double) { stopRun("velmor: this step is not built yet", true); }
void checkPathlineInGrid(Pathline const&, GridGeometry const&) { stopRun("velmor: this step is not built yet", true); }
void integrateTransverseStretching(Pathline&, GridGeometry const&, VelocityField const&, std::filesystem::path const&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
