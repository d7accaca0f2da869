#include "input/grid_geometry.hpp"

#include "run/run_stop.hpp"

namespace velmor {

GridGeometry readGridGeometry(std::filesystem::path const&, std::ostream&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
