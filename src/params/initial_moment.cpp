#include "params/initial_moment.hpp"

#include "run/run_stop.hpp"

namespace velmor {

void fixInitialMoment(StatisticalParameters&, double, double, std::filesystem::path const&, Console&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
