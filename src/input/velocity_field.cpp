#include "input/velocity_field.hpp"

#include "run/run_stop.hpp"

namespace velmor {

VelocityField readVelocityField(std::filesystem::path const&, GridGeometry const&, std::ostream&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
