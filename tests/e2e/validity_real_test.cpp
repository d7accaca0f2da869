// The checks of the band's assumptions on real models: the tracker's first example (three
// layers, recharge on layer 1, a well in layer 3) converted one layer at a time and as one
// integrated plan flow, and the Freyberg model's single recharged layer.
#include <gtest/gtest.h>

#include <string>

#include "command_run.hpp"
#include "e2e/velmor_run.hpp"

namespace velmor {
namespace {

using namespace testing_support;

class ValidityOfRealModels : public CommandFolder {
protected:
    // velmor over every particle of the folder's PATHLINE with one set of statistics; its
    // standard error.
    std::string velmorRun() {
        writeFile(work / "DEFAULT_PARAMETER.DAT", "0.5\n500\n0\n");
        RunSettings everyDefault;
        everyDefault.emptyAnswers = true;
        CommandOutcome const ran = runIn(work, VELMOR_EXE, {}, everyDefault);
        EXPECT_EQ(ran.status, 0) << ran.err;
        return ran.err;
    }
    static std::size_t count(std::string const& text, std::string const& what) {
        std::size_t n = 0;
        for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
        return n;
    }
};

// Layers 1 to 3 as one plan flow: the paths stay in it, so no particle is warned of layers;
// the recharge is still named, by velmor-velocity and in velmor's divergence check.
TEST_F(ValidityOfRealModels, TheTrackersExampleIntegratedOverItsLayersLeavesNoLayerWarning) {
    fs::path const source = e2e::sharedFixture("mp7-ex1-mf2005");
    if (source.empty()) GTEST_SKIP() << "../shared is absent";
    for (auto const& file : fs::directory_iterator(source))
        fs::copy_file(file, work / file.path().filename());
    CommandOutcome const velocity =
        runIn(work, VELMOR_VELOCITY_EXE,
              {"--budget", "example_1.BUD", "--dis", "example_1.dis", "--heads", "example_1.hed",
               "--mpbas", "example_1.mpbas", "--grid-files", "--layers", "1-3"});
    ASSERT_EQ(velocity.status, 0) << velocity.err;
    EXPECT_EQ(velocity.err,
              "velmor-velocity: warning: layers 1-3, period 1, step 1: 100 % of the inflow "
              "enters from recharge: the flow is not two-dimensional\n");
    EXPECT_TRUE(
        velocity.out.starts_with("inflow to layers 1-3, period 1, step 1: 100 % recharge\n"))
        << velocity.out;
    EXPECT_TRUE(readFile(work / "VELOCITY.DAT")
                    .starts_with("Velocity field from example_1.BUD layers 1-3 period 1 step 1 "
                                 "rows 21 columns 20 length feet time days - block 1 "))
        << readFile(work / "VELOCITY.DAT").substr(0, 200);
    CommandOutcome const pathline =
        runIn(work, VELMOR_PATHLINE_EXE, {"example_1a.pathline7", "--grid", "example_1.dis"});
    ASSERT_EQ(pathline.status, 0) << pathline.err;
    EXPECT_NE(pathline.out.find("Particle 1: input sequence number 1 (group 1, particle 1), 55 "
                                "points, layers 1-3\n"),
              std::string::npos);
    EXPECT_EQ(pathline.err,
              "velmor-pathline: warning: 21 of 21 particles change layer (layers 1-3): a band "
              "follows one layer's velocities; convert the velocities of those layers as one plan "
              "flow (velmor-velocity --layers 1-3)\n");

    std::string const errors = velmorRun();
    EXPECT_EQ(count(errors, "of the velocities"), 0u) << errors;
    EXPECT_GE(count(errors, "recharge, leakage or storage feeds the flow"), 10u) << errors;
    // the paths that pass beside the well before they reach it take its sink in their stretching
    EXPECT_NE(errors.find("particle 1: the plan divergence integrates to -5.18 along the path "
                          "beside a stretching of -0.706 (a share of 734 %): a well, a drain or "
                          "leakage draws from the flow"),
              std::string::npos)
        << errors;
    // particle 1 ends in the well's cell: its last segment is the sink's
    std::string const listing = readFile(work / "VELMOR.LST");
    EXPECT_NE(listing.find("  layers                  1-3 (the plan flow integrated over them)\n"),
              std::string::npos);
    EXPECT_NE(listing.find("  velocities of           layers 1-3 (VELOCITY.DAT's header)\n"
                           "  layers of the path      1-3, 0 points in other layers\n"),
              std::string::npos)
        << listing;
}

// Freyberg's one layer takes its water from recharge and rivers, next to none through its
// constant heads: said on the console, and warned.
TEST_F(ValidityOfRealModels, FreybergsLayerReportsItsBoundaryInflow) {
    fs::path const f = e2e::sharedFixture("mf6-freyberg");
    if (f.empty()) GTEST_SKIP() << "../shared is absent";
    CommandOutcome const out = runIn(
        work, VELMOR_VELOCITY_EXE,
        {"--budget", (f / "freyberg.cbc").string(), "--grb", (f / "freyberg.dis.grb").string(),
         "--heads", (f / "freyberg.hds").string(), "--porosity", "0.3"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out,
              "inflow to layer 1, period 1, step 1: 94 % recharge, 6 % rivers, 0.2 % constant "
              "heads\n"
              "VELOCITY.DAT: 40 rows x 20 columns, layer 1, period 1, step 1\n");
    EXPECT_EQ(out.err,
              "velmor-velocity: warning: layer 1, period 1, step 1: 100 % of the inflow enters "
              "from recharge and rivers: the flow is not two-dimensional\n");
}

// A transient step of the tracker's MODPATH 6 example: the storage of the step among the
// sources of the layer's water.
TEST_F(ValidityOfRealModels, ATransientStepNamesItsStorage) {
    fs::path const f = e2e::sharedFixture("mp6-example");
    if (f.empty()) GTEST_SKIP() << "../shared is absent";
    CommandOutcome const out =
        runIn(work, VELMOR_VELOCITY_EXE,
              {"--budget", (f / "example.bud").string(), "--dis", (f / "example.dis").string(),
               "--heads", (f / "example.hed").string(), "--mpbas", (f / "example.mpbas").string(),
               "--period", "2", "--step", "5"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_TRUE(
        out.out.starts_with("inflow to layer 1, period 2, step 5: 68 % recharge, 26 % the "
                            "layer below, 6 % storage\n"))
        << out.out;
    EXPECT_EQ(out.err,
              "velmor-velocity: warning: layer 1, period 2, step 5: 100 % of the inflow enters "
              "from recharge, the layer below and storage: the flow is not two-dimensional\n");
}

}  // namespace
}  // namespace velmor
