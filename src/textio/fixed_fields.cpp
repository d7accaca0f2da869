#include "textio/fixed_fields.hpp"

#include "run/run_stop.hpp"

namespace velmor {

std::string_view fieldAt(std::string_view line, std::size_t first, std::size_t w) {
    if (first >= line.size()) return {};
    return line.substr(first, w);
}
std::optional<std::int32_t> readI4Field(std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::optional<std::int16_t> readI2Field(std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::optional<float> readF4Field(std::string_view, int) { stopRun("velmor: this step is not built yet", true); }
std::optional<double> readF8Field(std::string_view, int) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
