#pragma once
// The line with which a companion command's step ends (failCommand), and the failure itself, for
// the unit tests.
#include <gtest/gtest.h>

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

// The Failure that `step` throws, its fields to be compared; an empty one, and the test failed,
// when it throws none.
template <class Step>
Failure caughtFailure(Step step) {
    try {
        step();
    } catch (Failure const& failed) {
        return failed;
    }
    ADD_FAILURE() << "no Failure was thrown";
    return {};
}

}  // namespace velmor::testing_support
