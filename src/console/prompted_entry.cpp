#include "console/prompted_entry.hpp"

#include "run/run_stop.hpp"

namespace velmor {

float R4INP(Console&, std::int32_t, std::int32_t&, std::string_view) { stopRun("velmor: this step is not built yet", true); }
float R4MOD(Console&, std::int32_t, std::int32_t&, float, std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::int32_t I4INP(Console&, std::int32_t, std::int32_t&, std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::int32_t I4MOD(Console&, std::int32_t, std::int32_t&, std::int32_t, std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::int32_t J4MOD(Console&, std::int32_t, std::int32_t&, std::int32_t, std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::int16_t I2INP(Console&, std::int16_t, std::int16_t&, std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::int16_t I2MOD(Console&, std::int16_t, std::int16_t&, std::int16_t, std::string_view) { stopRun("velmor: this step is not built yet", true); }
std::string CHARMOD(Console&, std::int32_t, std::int32_t&, std::string_view, std::string_view, std::size_t) { stopRun("velmor: this step is not built yet", true); }
std::size_t significantLength(std::string_view) { stopRun("velmor: this step is not built yet", true); }
void pauseForReturn(Console&) { stopRun("velmor: this step is not built yet", true); }

}  // namespace velmor
