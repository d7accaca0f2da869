#include "uncertainty/uncertainty_band.hpp"

#include "run/run_stop.hpp"

namespace velmor {

void writeResultFile(Pathline const&, StatisticalParameters const&, std::int32_t, std::filesystem::path const&, Console&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
