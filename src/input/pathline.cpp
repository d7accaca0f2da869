#include "input/pathline.hpp"

#include "run/run_stop.hpp"

namespace velmor {

struct PathlineFile::Parse {};
PathlineFile::PathlineFile(std::filesystem::path dir) : path_(std::move(dir) / "PATHLINE") {}
PathlineFile::~PathlineFile() = default;
PathlineCount PathlineFile::countPoints(std::int32_t, std::ostream&) { stopRun("velmor: this step is not built yet", true); }
Pathline PathlineFile::load(std::int32_t, PathlineCount, std::ostream&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
