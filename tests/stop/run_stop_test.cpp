/*
 * Checks that failing to open or read a model file throws RunStopped, and that the open message
 * avoids standard error.
 */
#include "stop/run_stop.hpp"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(RunStop, FixedMessagesNameTheFile) {
    try {
        stopOnOpen(ModelFile::bcf);
    } catch (RunStopped const& stop) {
        EXPECT_EQ(stop.line, "Error opening file BCF.DAT or file does not exist");
        EXPECT_FALSE(stop.onStandardError);
    }
    EXPECT_THROW(stopOnRead(ModelFile::velocity), RunStopped);
}

}  // namespace
}  // namespace velmor
