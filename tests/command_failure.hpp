#pragma once
// The line with which a companion command's step ends (failCommand), for the unit tests.
#include <string>

#include "base/run_stop.hpp"
#include "cli/command_line.hpp"

namespace velmor::testing_support {

// The message of the CommandFailed that `step` throws, or "no failure".
template <class Step>
std::string commandFailure(Step step) {
    try {
        step();
    } catch (CommandFailed const& failed) {
        return failed.message;
    }
    return "no failure";
}

}  // namespace velmor::testing_support
