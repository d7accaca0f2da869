// The whole way from a flow model's and a tracker's own output to the map: the tracker's first
// example problem (MODFLOW-2005, MODPATH 7) through velmor-velocity and velmor-pathline, then a
// batch run of velmor over every particle with the defaults, then velmor-map.
#include <gtest/gtest.h>

#include <string>

#include "command_run.hpp"
#include "e2e/velmor_run.hpp"
#include "map/map_run.hpp"

namespace velmor {
namespace {

using namespace testing_support;

// Takes one scratch folder through four programs, each finding its input in the files left there
// by the one before. velmor-velocity turns the flow model's output into BAS.DAT, BCF.DAT and
// VELOCITY.DAT, velmor-pathline adds PATHLINE, velmor computes from these, and the map is drawn
// over the same folder. The stages therefore cannot change places, and an ASSERT after each one
// ends the test before a later program runs on incomplete input.
class ModelChain : public CommandFolder {};

TEST_F(ModelChain, TrackerExampleRunsFromModelOutputToTheMap) {
    fs::path const source = e2e::sharedFixture("mp7-ex1-mf2005");
    if (source.empty()) GTEST_SKIP() << "../shared is absent";
    for (auto const& file : fs::directory_iterator(source))
        fs::copy_file(file, work / file.path().filename());

    CommandOutcome const velocity =
        runIn(work, VELMOR_VELOCITY_EXE,
              {"--budget", "example_1.BUD", "--dis", "example_1.dis", "--heads", "example_1.hed",
               "--mpbas", "example_1.mpbas", "--grid-files"});
    ASSERT_EQ(velocity.status, 0) << velocity.err;
    EXPECT_EQ(velocity.out,
              "inflow to layer 1, period 1, step 1: 89 % recharge, 11 % the layer below\n"
              "BAS.DAT: 21 rows x 20 columns, layer 1, period 1, step 1\n"
              "BCF.DAT: 21 rows x 20 columns, layer 1, period 1, step 1\n"
              "VELOCITY.DAT: 21 rows x 20 columns, layer 1, period 1, step 1\n");

    CommandOutcome const pathline =
        runIn(work, VELMOR_PATHLINE_EXE, {"example_1a.pathline7", "--grid", "example_1.dis"});
    ASSERT_EQ(pathline.status, 0) << pathline.err;
    EXPECT_NE(pathline.out.find("Wrote PATHLINE: 21 particles, 636 points"), std::string::npos)
        << pathline.out;

    // Return at every prompt: each particle with the values DEFAULT_PARAMETER.DAT offers.
    std::string answers;
    for (int k = 0; k < 1 + 21 * 5 + 1; ++k) answers += "\n";
    writeFile(dir / "answers", answers);
    RunSettings settings;
    settings.input = dir / "answers";
    CommandOutcome const run = runIn(work, VELMOR_EXE, {}, settings);
    EXPECT_EQ(run.status, 0) << run.err;
    // The velocities are layer 1's, and every path descends through layers 1 to 3 to the well:
    // each particle is warned of it, and the run counts them.
    std::string errors = run.err;
    std::string const validity = e2e::takeValidityWarnings(errors);
    EXPECT_EQ(errors, "");
    std::size_t layerWarnings = 0;
    for (std::size_t at = 0; (at = validity.find("lie outside layer 1 of the velocities (the path "
                                                 "visits layers 1-3)",
                                                 at)) != std::string::npos;
         ++at)
        ++layerWarnings;
    EXPECT_EQ(layerWarnings, 21u) << validity;
    EXPECT_TRUE(
        validity.ends_with("velmor: warning: 21 of 21 particles have a validity warning: "
                           "their blocks in VELMOR.LST say which checks fired\n"))
        << validity;
    std::string const& transcript = run.out;
    EXPECT_NE(transcript.find("Number of points in trajectory 21:   55"), std::string::npos);
    EXPECT_TRUE(transcript.ends_with("  Press return to continue\n"));
    std::string const names = "123456789:;<=>?@ABCDE";  // the names offered to particles 1..21
    for (char c : names)
        EXPECT_TRUE(fs::exists(work / ("RESULT" + std::string(1, c) + ".DAT"))) << c;
    EXPECT_TRUE(readFile(work / "VELMOR.LST").ends_with("normal end\n"));

    MapOutcome const map =
        runMapOn(work, {"--wel", "example_1.wel", "--layer", "3", "--geojson", "BANDS.GEOJSON"});
    ASSERT_EQ(map.run.status, 0) << map.run.err;
    ASSERT_TRUE(map.svg);
    EXPECT_EQ(withClass(*map.svg, "path").size(), 21u);
    EXPECT_EQ(withClass(*map.svg, "band").size(), 21u);
    EXPECT_NE(map.run.out.find("1 well in layer 3"), std::string::npos) << map.run.out;
    std::optional<Json> const geo = parseJson(readFile(work / "BANDS.GEOJSON"));
    ASSERT_TRUE(geo);
    int wells = 0;
    for (Json const& feature : (*geo)["features"].array()) {
        if (feature["geometry"]["type"].string() != "Point") continue;
        ++wells;
        Json const& p = feature["properties"];
        EXPECT_EQ(p["layer"].number(), 3);
        EXPECT_EQ(p["row"].number(), 11);
        EXPECT_EQ(p["column"].number(), 10);
        EXPECT_EQ(p["q"].number(), -150000);
    }
    EXPECT_EQ(wells, 1);
    // 20 columns and 21 rows of 500 ft: every band a valid polygon holding its cross-sections
    EXPECT_EQ(expectValidBands(work, "BANDS.GEOJSON", 10000, 10500), 21u);
}

}  // namespace
}  // namespace velmor
