#include "textio/layout.hpp"

#include "run/run_stop.hpp"

namespace velmor {

void putI(std::string&, std::int64_t, int) { stopRun("velmor: this step is not built yet", true); }
void putF(std::string&, double, int, int) { stopRun("velmor: this step is not built yet", true); }
void putE(std::string&, double, int, int) { stopRun("velmor: this step is not built yet", true); }
void putG(std::string&, double, int, int) { stopRun("velmor: this step is not built yet", true); }
void putA(std::string& line, std::string_view text) { line += text; }
void putA(std::string&, std::string_view, int) { stopRun("velmor: this step is not built yet", true); }
void putTR(std::string& line, int n) { line.append(std::size_t(n), ' '); }
void putRight(std::string&, std::string_view, int) { stopRun("velmor: this step is not built yet", true); }
std::string freeFormLine(std::string_view text) { return ' ' + std::string(text); }

}  // namespace velmor
