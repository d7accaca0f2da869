#include "params/statistical_parameters.hpp"

#include "run/run_stop.hpp"

namespace velmor {

void fixStatisticalParameters(StatisticalParameters&, double, std::filesystem::path const&, Console&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
