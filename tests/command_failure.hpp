#pragma once
// The line with which a companion command's step ends (failCommand), for the unit tests.
#include <string>

#include "base/failure.hpp"
#include "cli/command_line.hpp"

namespace velmor::testing_support {

// The message of the Failure that `step` throws, or "no failure".
template <class Step>
std::string commandFailure(Step step) {
    try {
        step();
    } catch (Failure const& failed) {
        return failed.reason;
    }
    return "no failure";
}

}  // namespace velmor::testing_support
