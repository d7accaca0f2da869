// What every command meets at the file system's edge, run as a user runs it: a model file that is
// a named pipe, a file-size limit of 0, names that hold line ends and escapes.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "command_run.hpp"

namespace velmor {
namespace {

using namespace testing_support;

struct PipeCase {
    std::string_view name;
    std::string exe;
    std::vector<std::string> args;  // the pipe is "grid"
    std::string_view line;
};

class GridFileIsAPipe : public CommandFolder, public testing::WithParamInterface<PipeCase> {};

// The grid file is looked at before the others are read: a pipe there must not hold the command
// waiting for a writer that never comes (timeout ends a hung command with 124).
TEST_P(GridFileIsAPipe, EndsAtOnceWithTheRegularFileMessage) {
    PipeCase const& c = GetParam();
    ASSERT_EQ(mkfifo((work / "grid").c_str(), 0644), 0);
    std::vector<std::string> args{"20", c.exe};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandOutcome const out = runIn(work, "timeout", args);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, std::string(c.line) + "\n");
    EXPECT_EQ(out.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, GridFileIsAPipe,
    testing::Values(
        PipeCase{"VelocityDis", VELMOR_VELOCITY_EXE,
                 {"--budget", "model.cbc", "--dis", "grid", "--porosity", "0.3"},
                 "velmor-velocity: grid: it is a named pipe, not a regular file"},
        PipeCase{"VelocityGrb", VELMOR_VELOCITY_EXE,
                 {"--budget", "model.cbc", "--grb", "grid", "--porosity", "0.3"},
                 "velmor-velocity: grid: it is a named pipe, not a regular file"},
        PipeCase{"PathlineGrid", VELMOR_PATHLINE_EXE,
                 {"--grid", "grid", "model.pth"},
                 "velmor-pathline: grid: it is a named pipe, not a regular file"}),
    [](auto const& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velmor
