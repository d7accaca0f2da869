// The companion commands led by the model's name files: the files found and said, one line
// each, the same outputs as with every file named by hand, and the faults a name file can hold
// (a file listed but missing, a grid the program does not take).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_run.hpp"
#include "e2e/velmor_run.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandOutcome;
using testing_support::readFile;
using testing_support::writeFile;

// Every line but the first (the provenance header, which may say more when a name file gives
// the units).
std::string withoutHeader(std::string const& text) { return text.substr(text.find('\n')); }

class NameFileRun : public testing_support::CommandFolder {
protected:
    fs::path const byHand = dir / "by-hand";
    void SetUp() override {
        CommandFolder::SetUp();
        fs::create_directories(byHand);
    }
    CommandOutcome velocity(fs::path const& in, std::vector<std::string> const& args) {
        return testing_support::runIn(in, VELMOR_VELOCITY_EXE, args);
    }
    // The three files velmor-velocity writes, the same by name file as by hand.
    void expectSameOutputs() {
        EXPECT_EQ(withoutHeader(readFile(work / "VELOCITY.DAT")),
                  withoutHeader(readFile(byHand / "VELOCITY.DAT")));
        for (char const* file : {"BAS.DAT", "BCF.DAT"})
            EXPECT_EQ(readFile(work / file), readFile(byHand / file)) << file;
    }
    // A copy of a model folder to change, every file writable.
    fs::path copyOf(fs::path const& model) {
        fs::path const copy = dir / "model";
        fs::create_directories(copy);
        for (auto const& entry : fs::directory_iterator(model)) {
            fs::copy_file(entry.path(), copy / entry.path().filename());
            fs::permissions(copy / entry.path().filename(), fs::perms::owner_write,
                            fs::perm_options::add);
        }
        return copy;
    }
};

TEST_F(NameFileRun, Modflow6SimulationFindsEveryFileAndWritesWhatTheFilesByHandGive) {
    fs::path const m = e2e::sharedFixture("mp7-ex1-mf6-model");
    if (m.empty()) GTEST_SKIP() << "../shared is absent";
    std::string const mpbas = (m / "ex01_mf6.mpbas").string();
    CommandOutcome const hand = velocity(
        byHand, {"--budget", (m / "ex01_mf6.bud").string(), "--grb",
                 (m / "ex01_mf6.dis.grb").string(), "--heads", (m / "ex01_mf6.hed").string(),
                 "--mpbas", mpbas, "--layer", "3", "--grid-files"});
    ASSERT_EQ(hand.status, 0) << hand.err;
    CommandOutcome const out = velocity(work, {"--sim", (m / "mfsim.nam").string(), "--mpbas",
                                               mpbas, "--layer", "3", "--grid-files"});
    ASSERT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.err, hand.err);  // layer 3 takes its water from layer 2: the same warning
    std::string const f = m.string() + "/";
    EXPECT_EQ(out.out, "time discretisation file: " + f +
                           "ex01_mf6.tdis (mfsim.nam line 5)\n"
                           "model name file (ex01_mf6): " +
                           f +
                           "ex01_mf6.nam (mfsim.nam line 9)\n"
                           "discretisation file: " +
                           f +
                           "ex01_mf6.dis (ex01_mf6.nam line 6)\n"
                           "binary grid file: " +
                           f +
                           "ex01_mf6.dis.grb (beside the DIS file of ex01_mf6.nam "
                           "line 6)\n"
                           "cell types (NPF; ICELLTYPE read from the binary grid file): " +
                           f +
                           "ex01_mf6.npf (ex01_mf6.nam line 8)\n"
                           "output control file: " +
                           f +
                           "ex01_mf6.oc (ex01_mf6.nam line 9)\n"
                           "budget file: " +
                           f +
                           "ex01_mf6.bud (ex01_mf6.oc line 2)\n"
                           "head file: " +
                           f +
                           "ex01_mf6.hed (ex01_mf6.oc line 3)\n"
                           "well file (WEL): " +
                           f +
                           "ex01_mf6.wel (ex01_mf6.nam line 10)\n"
                           "river file (RIV): " +
                           f + "ex01_mf6.riv (ex01_mf6.nam line 12)\n" + hand.out);
    expectSameOutputs();
}

// The name file spells the files in capitals where the folder holds them in lower case, as a
// model made on Windows does; the budget and head files are found by their unit numbers.
TEST_F(NameFileRun, Modflow2005NameFileFindsFilesByUnitWhateverTheirLetterCase) {
    fs::path const m = e2e::sharedFixture("mp7-ex1-mf2005-model");
    if (m.empty()) GTEST_SKIP() << "../shared is absent";
    std::string const mpbas = (m / "ex01_mf2005.mpbas").string();
    CommandOutcome const hand = velocity(
        byHand, {"--budget", (m / "ex01_mf2005.BUD").string(), "--dis",
                 (m / "ex01_mf2005.dis").string(), "--heads", (m / "ex01_mf2005.hed").string(),
                 "--mpbas", mpbas, "--layer", "3", "--grid-files"});
    ASSERT_EQ(hand.status, 0) << hand.err;
    CommandOutcome const out = velocity(work, {"--nam", (m / "ex01_mf2005.nam").string(), "--mpbas",
                                               mpbas, "--layer", "3", "--grid-files"});
    ASSERT_EQ(out.status, 0) << out.err;
    std::string const f = m.string() + "/";
    for (std::string const& line :
         {"discretisation file: " + f + "ex01_mf2005.dis (ex01_mf2005.nam line 2)\n",
          "basic package file (BAS6): " + f + "ex01_mf2005.ba6 (ex01_mf2005.nam line 3)\n",
          "flow package file (LPF): " + f + "ex01_mf2005.lpf (ex01_mf2005.nam line 9)\n",
          "budget file (unit 53): " + f + "ex01_mf2005.BUD (ex01_mf2005.nam line 11)\n",
          "head file (unit 50): " + f + "ex01_mf2005.hed (ex01_mf2005.nam line 10)\n",
          "well file (WEL): " + f + "ex01_mf2005.wel (ex01_mf2005.nam line 4)\n"})
        EXPECT_NE(out.out.find(line), std::string::npos) << line << out.out;
    EXPECT_TRUE(out.out.ends_with(hand.out)) << out.out;
    expectSameOutputs();
}

// A file given on the command line stands in for the one the name file lists, which is then
// not needed, so its absence is no fault; a file that is needed and absent is named with the
// line that lists it, and nothing is written.
TEST_F(NameFileRun, AnOptionOverridesAListedFileAndAMissingOneIsNamedByItsLine) {
    fs::path const from = e2e::sharedFixture("mp7-ex1-mf6-model");
    if (from.empty()) GTEST_SKIP() << "../shared is absent";
    fs::path const m = copyOf(from);
    fs::rename(m / "ex01_mf6.bud", m / "moved.bud");
    std::vector<std::string> const args{
        "--sim", (m / "mfsim.nam").string(), "--porosity", "0.1", "--layer", "3"};
    CommandOutcome const missing = velocity(work, args);
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "velmor-velocity: ex01_mf6.oc line 2: the budget file ex01_mf6.bud is missing\n");
    EXPECT_FALSE(fs::exists(work / "VELOCITY.DAT"));

    std::vector<std::string> overridden = args;
    overridden.insert(overridden.end(), {"--budget", (m / "moved.bud").string()});
    CommandOutcome const out = velocity(work, overridden);
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_NE(out.out.find("budget file: " + (m / "ex01_mf6.bud").string() +
                           " (ex01_mf6.oc line 2), missing; --budget given instead\n"),
              std::string::npos)
        << out.out;
    EXPECT_TRUE(fs::exists(work / "VELOCITY.DAT"));
}

// The tracker's simulation file names the pathline file and, through its name file, the grid.
// Neither model folder holds the tracker's output: the pathline file of the same model's
// earlier release stands in for it, given as INPUT, and without it the missing file is named.
TEST_F(NameFileRun, TrackerSimulationGivesTheGridAndNamesAMissingPathlineFile) {
    fs::path const m = e2e::sharedFixture("mp7-ex1-mf6-model");
    fs::path const tracked = e2e::sharedFixture("mp7-ex1-mf2005");
    if (m.empty() || tracked.empty()) GTEST_SKIP() << "../shared is absent";
    std::string const mpsim = (m / "ex01a_mf6.mpsim").string();
    std::string const input = (tracked / "example_1a.pathline7").string();
    CommandOutcome const hand = testing_support::runIn(
        byHand, VELMOR_PATHLINE_EXE, {input, "--grid", (m / "ex01_mf6.dis.grb").string()});
    ASSERT_EQ(hand.status, 0) << hand.err;
    CommandOutcome const out =
        testing_support::runIn(work, VELMOR_PATHLINE_EXE, {"--mpsim", mpsim, input});
    ASSERT_EQ(out.status, 0) << out.err;
    std::string const f = m.string() + "/";
    EXPECT_EQ(out.out, "tracker's name file: " + f +
                           "ex01_mf6.mpnam (ex01a_mf6.mpsim line 1)\n"
                           "pathline file: " +
                           f +
                           "ex01a_mf6.pathline7 (ex01a_mf6.mpsim line 5), missing; "
                           "INPUT given instead\n"
                           "tracker's basic data file: " +
                           f +
                           "ex01_mf6.mpbas (ex01_mf6.mpnam line 1)\n"
                           "binary grid file: " +
                           f +
                           "ex01_mf6.dis.grb (ex01_mf6.mpnam line 2)\n"
                           "head file: " +
                           f +
                           "ex01_mf6.hed (ex01_mf6.mpnam line 4)\n"
                           "budget file: " +
                           f + "ex01_mf6.bud (ex01_mf6.mpnam line 5)\n" + hand.out);
    EXPECT_EQ(readFile(work / "PATHLINE"), readFile(byHand / "PATHLINE"));

    fs::remove(work / "PATHLINE");
    CommandOutcome const missing =
        testing_support::runIn(work, VELMOR_PATHLINE_EXE, {"--mpsim", mpsim});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err,
              "velmor-pathline: ex01a_mf6.mpsim line 5: the pathline file ex01a_mf6.pathline7 "
              "is missing\n");
    EXPECT_FALSE(fs::exists(work / "PATHLINE"));
}

struct BadNameFile {
    std::string_view name;
    std::string modelNam;  // the model's name file, under a simulation name file of one model
    std::string message;
};

class RefusedNameFile : public NameFileRun, public testing::WithParamInterface<BadNameFile> {};

TEST_P(RefusedNameFile, EndsWithTheLineThatListsIt) {
    BadNameFile const& c = GetParam();
    writeFile(dir / "mfsim.nam",
              "BEGIN models\n  gwf6 model.nam flow  # the one model\nEND models\n");
    writeFile(dir / "model.nam", c.modelNam);
    CommandOutcome const out =
        velocity(work, {"--sim", (dir / "mfsim.nam").string(), "--porosity", "0.1"});
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, "velmor-velocity: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(work / "VELOCITY.DAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Simulation, RefusedNameFile,
    testing::Values(
        BadNameFile{"AGridOfVertices",
                    "BEGIN PACKAGES\n  DISV6  ex02_mf6.disv\n  OC6 ex02.oc\nEND PACKAGES\n",
                    "model.nam line 2: DISV6 ex02_mf6.disv is a grid of vertices (DISV), and "
                    "velmor works on grids of rows and columns (DIS) only"},
        BadNameFile{"AMissingOutputControl",
                    "BEGIN PACKAGES\n  DIS6  flow.dis\n  OC6 flow.oc\nEND PACKAGES\n",
                    "model.nam line 3: the output control file flow.oc is missing"},
        BadNameFile{"NoDiscretisation", "BEGIN PACKAGES\nEND PACKAGES\n",
                    "model.nam: lists no discretisation file (DIS6)"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
