#pragma once
// A Failure as velmor shows it: the line that comes first, on the console (a fixed line) or on
// standard error, and the line that follows it on standard error, each as velmor writes it.
#include <string>
#include <vector>

#include "base/failure.hpp"

namespace velmor::testing_support {

struct ShownFailure {
    std::string line;
    bool onStandardError = false;
    std::string diagnostic = {};  // "" when nothing follows the line
};

inline ShownFailure shown(Failure const& failure) {
    ShownFailure out;
    std::vector<std::string> own = ownLines(failure);
    for (std::string& line : own) line = "velmor: " + line;
    out.line = fixedLine(failure);
    out.onStandardError = out.line.empty();
    if (out.onStandardError && !own.empty()) {
        out.line = own.front();
        own.erase(own.begin());
    }
    if (!own.empty()) out.diagnostic = own.front();
    return out;
}

}  // namespace velmor::testing_support
