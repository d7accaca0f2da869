#include "textio/free_form.hpp"

#include "run/run_stop.hpp"

namespace velmor {

struct FreeFormReader::Item {};
ReadStatus FreeFormReader::read(std::span<FreeTarget const>) { stopRun("velmor: this step is not built yet", true); }
ReadStatus FreeFormReader::skipLine() { stopRun("velmor: this step is not built yet", true); }
ReadStatus FreeFormReader::skipText(std::size_t) { stopRun("velmor: this step is not built yet", true); }
ReadStatus FreeFormReader::takeLine(std::string_view&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
