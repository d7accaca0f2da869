// The companions' first step, their arguments read into a request: it checks the options alone
// and leaves to the run whatever needs a model file, so that a model file that is missing or
// bad is told before a layer or a time step the grid or the budget decides.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "commands/map_command.hpp"
#include "commands/velocity_command.hpp"

namespace velmor {
namespace {

CommandArguments argumentsOf(std::vector<std::pair<std::string, std::string>> const& options) {
    CommandArguments arguments;
    for (auto const& [name, value] : options) arguments.add(name, value);
    return arguments;
}

TEST(VelocityRequest, CarriesTheFilesAndLeavesLayerAndStepToTheRun) {
    // None of these files exists: the request reads none of them.
    CommandArguments const arguments = argumentsOf({{"budget", "no/model.cbc"},
                                                    {"grb", "no/model.dis.grb"},
                                                    {"heads", "no/model.hds"},
                                                    {"porosity", "0.25"},
                                                    {"layer-type", "convertible"},
                                                    {"layer", "two"},
                                                    {"period", "1"},
                                                    {"step", "x"},
                                                    {"grid-files", ""}});
    std::ostringstream out;
    VelocityRequest const request = velocityRequest(arguments, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(request.budget, "no/model.cbc");
    EXPECT_EQ(request.grb, "no/model.dis.grb");
    EXPECT_FALSE(request.dis);
    EXPECT_EQ(request.heads, "no/model.hds");
    EXPECT_FALSE(request.mpbas);
    EXPECT_EQ(request.porosity, 0.25);
    EXPECT_EQ(request.convertible, true);
    EXPECT_EQ(request.layer, "two");
    EXPECT_EQ(request.period, "1");
    EXPECT_EQ(request.step, "x");
    EXPECT_TRUE(request.gridFiles);
    EXPECT_EQ(request.lengthUnit, "");

    // The run reads the grid before it tells what is wrong with --layer.
    try {
        runVelocity(request, out);
        FAIL() << "ran on files that do not exist";
    } catch (Failure const& failure) {
        EXPECT_NE(described(failure).find("no/model.dis.grb"), std::string::npos)
            << described(failure);
    }
}

TEST(MapRequest, CarriesThePictureTheOutputsAndWhatToRead) {
    CommandArguments const arguments = argumentsOf({{"out", "plan.svg"},
                                                    {"csv", "bands.csv"},
                                                    {"width", "800"},
                                                    {"crs", "epsg:32633"},
                                                    {"levels", "68,95"},
                                                    {"well", "1,2,3,-50"},
                                                    {"layer", "2"}});
    std::ostringstream out;
    MapCommandRequest const request = mapRequest(arguments, out);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(request.picture.width, 800);
    EXPECT_EQ(request.crs, "32633");
    std::vector<std::pair<std::string, std::string>> const outputs{{"out", "plan.svg"},
                                                                   {"csv", "bands.csv"}};
    EXPECT_EQ(request.outputs, outputs);
    EXPECT_EQ(request.model.layer, 2);
    ASSERT_EQ(request.model.wells.size(), 1u);
    // The widest band first, as they are drawn.
    ASSERT_EQ(request.model.levels.size(), 2u);
    EXPECT_EQ(request.model.levels.front().label, "95%");
    EXPECT_GT(request.model.levels.front().z, request.model.levels.back().z);
}

}  // namespace
}  // namespace velmor
