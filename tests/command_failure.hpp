#pragma once
// The line with which a companion command's step ends (failCommand), for the unit tests.
#include <string>

#include "base/failure.hpp"
#include "cli/command_line.hpp"

namespace velmor::testing_support {

// The line of the Failure that `step` throws, as the command writes it after its name (the
// file, place and item before the reason when it has them), or "no failure".
template <class Step>
std::string commandFailure(Step step) {
    try {
        step();
    } catch (Failure const& failed) {
        return summary(failed);
    }
    return "no failure";
}

}  // namespace velmor::testing_support
