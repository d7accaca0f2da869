#include "uncertainty/moment_integral.hpp"

#include "run/run_stop.hpp"

namespace velmor {

double transverseVelocityCovariance(double) { stopRun("velmor: this step is not built yet", true); }
double accumulateMoment(std::int32_t, double&, Pathline const&, StatisticalParameters const&, std::ostream&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
