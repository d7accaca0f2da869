// velmor-route on the tracker's first example: the whole way in one command, into a folder of
// its own, with the same files as the steps run one by one, and a sweep of the variance.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "command_run.hpp"
#include "e2e/velmor_run.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandOutcome;
using testing_support::readFile;

// A writable copy of a model folder, as a modeller's own would be.
class RouteRun : public testing_support::CommandFolder {
protected:
    fs::path const model = dir / "model";
    fs::path pathline;  // the tracker's output of the same model

    void SetUp() override {
        CommandFolder::SetUp();
        fs::path const from = e2e::sharedFixture("mp7-ex1-mf6-model");
        fs::path const tracked = e2e::sharedFixture("mp7-ex1-mf2005");
        if (from.empty() || tracked.empty()) GTEST_SKIP() << "../shared is absent";
        fs::create_directories(model);
        for (auto const& entry : fs::directory_iterator(from)) {
            fs::copy_file(entry.path(), model / entry.path().filename());
            fs::permissions(model / entry.path().filename(), fs::perms::owner_write,
                            fs::perm_options::add);
        }
        pathline = tracked / "example_1a.pathline7";
    }

    CommandOutcome route(std::vector<std::string> args) {
        std::vector<std::string> all{"--sim",      (model / "mfsim.nam").string(),
                                     "--mpsim",    (model / "ex01a_mf6.mpsim").string(),
                                     "--pathline", pathline.string(),
                                     "--layer",    "3"};
        all.insert(all.end(), args.begin(), args.end());
        return testing_support::runIn(work, VELMOR_ROUTE_EXE, all);
    }

    // Every file of a folder with its text, subfolders left out.
    std::vector<std::pair<std::string, std::string>> filesOf(fs::path const& folder) {
        std::vector<std::pair<std::string, std::string>> found;
        for (auto const& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                found.emplace_back(entry.path().filename().string(), readFile(entry.path()));
        std::sort(found.begin(), found.end());
        return found;
    }
};

// One line per step, each with its time; the files of every step in velmor-out/ beside the
// model's files, which stay as they were; the results those of velmor run on the route's own
// converted files, with the same statistics.
TEST_F(RouteRun, WritesEveryStepsFilesInAFolderOfItsOwn) {
    auto const modelBefore = filesOf(model);
    CommandOutcome const out = route({"--variance", "0.5", "--correlation-length", "1000"});
    ASSERT_EQ(out.status, 0) << out.err;
    // each step's line ends with its warnings, when it has any (the checks of the other
    // commands say what they find), and its time
    std::string const end = "(, \\d+ warnings? \\(in ROUTE\\.LOG\\))? \\(\\d+\\.\\d\\d s\\)\n";
    std::regex const lines(
        "velocities: VELOCITY\\.DAT: 21 rows x 20 columns, layer 3, period 1, step 1" + end +
        "pathlines: Wrote PATHLINE: 21 particles, 636 points \\(17 repeated points dropped\\)" +
        end + "bands \\(variance 0\\.5, correlation length 1000\\): 21 particles, VELMOR\\.LST" +
        end + "map: BANDS\\.SVG, BANDS\\.GEOJSON, BANDS\\.CSV, PROFILE\\.SVG" + end +
        "Wrote .*/model/velmor-out\n");
    EXPECT_TRUE(std::regex_match(out.out, lines)) << out.out;
    EXPECT_EQ(out.err, "");

    fs::path const written = model / "velmor-out";
    for (char const* file :
         {"VELOCITY.DAT", "BAS.DAT", "BCF.DAT", "PATHLINE", "VELMOR.LST", "RESULT1.DAT",
          "RESULTE.DAT", "BANDS.SVG", "BANDS.GEOJSON", "BANDS.CSV", "PROFILE.SVG", "ROUTE.LOG"})
        EXPECT_TRUE(fs::exists(written / file)) << file;
    EXPECT_EQ(filesOf(model), modelBefore);  // the model's own files only read
    std::string const log = readFile(written / "ROUTE.LOG");
    EXPECT_NE(
        log.find("budget file: " + (model / "ex01_mf6.bud").string() + " (ex01_mf6.oc line 2)\n"),
        std::string::npos);
    EXPECT_NE(log.find("1 well in layer 3\n"), std::string::npos);  // from the name file's WEL

    fs::path const alone = dir / "alone";
    fs::create_directories(alone);
    for (char const* file : {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE"})
        fs::copy_file(written / file, alone / file);
    CommandOutcome const velmor = testing_support::runIn(
        alone, VELMOR_EXE, {"--variance", "0.5", "--correlation-length", "1000"});
    ASSERT_EQ(velmor.status, 0);
    for (char const* file : {"RESULT1.DAT", "RESULTE.DAT", "VINT.DAT"})
        EXPECT_EQ(readFile(written / file), readFile(alone / file)) << file;
}

// Two variances: a subfolder each, whose files are those of a route run with that variance
// alone, and one profile with a line for each. Run in the model's folder with the names as a
// modeller types them there.
TEST_F(RouteRun, ASweepRunsEachVarianceInItsOwnFolderAndDrawsThemInOneProfile) {
    CommandOutcome const sweep =
        testing_support::runIn(model, VELMOR_ROUTE_EXE,
                               {"--sim", "mfsim.nam", "--mpsim", "ex01a_mf6.mpsim", "--pathline",
                                pathline.string(), "--layer", "3", "--variance", "0.5,2",
                                "--correlation-length", "1000", "--out", "../work/sweep"});
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    CommandOutcome const single =
        route({"--variance", "2", "--correlation-length", "1000", "--out", "single"});
    ASSERT_EQ(single.status, 0) << single.err;
    std::vector<std::pair<std::string, std::string>> swept = filesOf(work / "sweep" / "variance-2");
    std::vector<std::pair<std::string, std::string>> alone = filesOf(work / "single");
    auto const drop = [](auto& files, std::vector<std::string> const& names) {
        std::erase_if(files, [&](auto const& f) {
            return std::find(names.begin(), names.end(), f.first) != names.end();
        });
    };
    // the listing holds the date and the folder; the log is the route's
    drop(swept, {"VELMOR.LST"});
    drop(alone, {"VELMOR.LST", "ROUTE.LOG"});
    EXPECT_EQ(swept, alone);
    EXPECT_TRUE(fs::exists(work / "sweep" / "variance-0.5" / "RESULT1.DAT"));
    std::string const profile = readFile(work / "sweep" / "PROFILE.SVG");
    EXPECT_NE(profile.find("class=\"profile c1\""), std::string::npos);
    EXPECT_NE(profile.find("class=\"profile c2\""), std::string::npos);
    EXPECT_EQ(profile.find("class=\"profile c3\""), std::string::npos);
    EXPECT_NE(profile.find(">variance 2, correlation length 1000<"), std::string::npos);
}

// A step that fails ends the route with its message and status, before the later steps.
TEST_F(RouteRun, AFailingStepEndsTheRouteWithItsMessage) {
    fs::remove(model / "ex01_mf6.bud");
    CommandOutcome const out = route({});
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err,
              "velmor-route: velmor-velocity: ex01_mf6.oc line 2: the budget file ex01_mf6.bud "
              "is missing\n");
    EXPECT_FALSE(fs::exists(model / "velmor-out" / "VELOCITY.DAT"));

    CommandOutcome const inModel = route({"--out", model.string()});
    EXPECT_EQ(inModel.status, 1);
    EXPECT_EQ(inModel.err,
              "velmor-route: --out " + model.string() +
                  ": the model's own folder; the route writes in a folder of its own\n");
}

// The companion commands' conventions: --help and --version answer, an unknown option or no
// model at all is one usage line and status 2, and nothing is run.
TEST_F(RouteRun, HelpVersionAndAnUnknownOption) {
    CommandOutcome const help = testing_support::runIn(work, VELMOR_ROUTE_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: velmor-route (--sim FILE")) << help.out;
    CommandOutcome const version = testing_support::runIn(work, VELMOR_ROUTE_EXE, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.starts_with("velmor-route "));
    CommandOutcome const unknown =
        testing_support::runIn(work, VELMOR_ROUTE_EXE, {"--varience", "1"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(unknown.err.starts_with("velmor-route: unknown option '--varience'; usage: "))
        << unknown.err;
    CommandOutcome const bare = testing_support::runIn(work, VELMOR_ROUTE_EXE, {});
    EXPECT_EQ(bare.status, 2);
    EXPECT_TRUE(bare.err.starts_with("velmor-route: option '--sim' is required; usage: "))
        << bare.err;
    EXPECT_TRUE(fs::is_empty(work));
}

}  // namespace
}  // namespace velmor
