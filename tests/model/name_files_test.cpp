// The name files' readers on the forms that the example models do not show: a numeric output
// control, Windows folders and letter case, a flow package that saves no budget, comments, a
// simulation of two flow models.
#include "model/name_files.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/failure.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::writeFile;

// Each test writes its name files and the files they list into a directory of its own.
class NameFiles : public testing_support::TestDirectory {
protected:
    // Gives the summary of the Failure that the read throws, or an empty text when it succeeds, so
    // a read that wrongly succeeds shows up as a failed comparison of messages.
    std::string failureOf(std::function<void()> const& read) {
        try {
            read();
        } catch (Failure const& failure) {
            return summary(failure);
        }
        return "";
    }
};

// Follows the unit numbers: BCF starts with 40, which the name file gives to Flow.CBC, and the
// third number of the output control is 51, which it gives to flow.hds. Backslashes are taken as
// folder separators, and names are matched to the files on disk whatever their letter case.
TEST_F(NameFiles, Modflow2005FindsUnitsOfANumericOutputControlInAWindowsFolder) {
    fs::create_directories(dir / "Model");
    writeFile(dir / "run.nam",
              "# a model made on Windows\n"
              "DIS      10  Model\\FLOW.DIS\n"
              "BCF6     11  model\\flow.bcf\n"
              "OC       12  flow.oc\n"
              "DATA(BINARY)  51  flow.hds  REPLACE\n"
              "DATA(BINARY)  40  Flow.CBC\n");
    writeFile(dir / "Model" / "flow.dis", "# a comment\n  1 2 3 1 4 2\n");
    writeFile(dir / "Model" / "flow.bcf", "40 -999 0 1 1 1\n");  // IBCFCB first
    writeFile(dir / "flow.oc", "    0    0   51    0\n");
    // An empty file will do, as the budget is located here and not read.
    writeFile(dir / "flow.cbc", "");
    ModelFiles const files = modflow2005Files(dir / "run.nam");
    ASSERT_TRUE(files.dis && files.budget && files.heads && files.flow);
    EXPECT_EQ(files.dis->path, dir / "Model" / "flow.dis");
    EXPECT_TRUE(files.dis->exists);
    EXPECT_EQ(files.flow->path, dir / "Model" / "flow.bcf");
    EXPECT_EQ(files.budget->path, dir / "flow.cbc");
    EXPECT_EQ(files.budget->where, "run.nam line 6");
    EXPECT_EQ(files.heads->path, dir / "flow.hds");
    EXPECT_FALSE(files.heads->exists);  // listed, not made: named only when it is needed
    EXPECT_EQ(failureOf([&] { requiredFile(*files.heads); }),
              "run.nam line 5: the head file (unit 51) flow.hds is missing");
    // Both units come from the numbers of the discretisation file's first data line: LENUNI 2 is
    // meters and ITMUNI 4 is days.
    EXPECT_EQ(files.lengthUnit, "meters");
    EXPECT_EQ(files.timeUnit, "days");
}

TEST_F(NameFiles, Modflow2005BudgetOnAUnitTheNameFileDoesNotList) {
    writeFile(dir / "m.nam", "DIS 10 m.dis\nLPF 11 m.lpf\n");
    writeFile(dir / "m.dis", "1 1 1 1 4 2\n");
    // The first number is the budget's unit. As 53 has no line in the name file, there is no path
    // to give, and the reading stops.
    writeFile(dir / "m.lpf", "  53  1e30  0\n");
    EXPECT_EQ(failureOf([&] { modflow2005Files(dir / "m.nam"); }),
              "m.lpf: saves the budget on unit 53, which m.nam does not list");
}

// a.nam is not written: the choice is made from mfsim.nam, and just the chosen model's name file
// is opened.
TEST_F(NameFiles, ASimulationOfTwoFlowModelsNeedsTheModelChosen) {
    writeFile(dir / "mfsim.nam",
              "BEGIN MODELS\n"
              "  GWF6  a.nam  north  ! the upper aquifer\n"
              "  GWF6  'b model.nam'  south\n"
              "END MODELS\n");
    writeFile(dir / "b model.nam", "begin packages\n  dis6 b.dis\nend packages\n");
    EXPECT_EQ(failureOf([&] { simulationFiles(dir / "mfsim.nam", std::nullopt); }),
              "mfsim.nam line 3: the simulation holds more than one flow model; choose one with "
              "--model NAME");
    // The name matches in any letter case, and the quotes around 'b model.nam' keep its blank.
    ModelFiles const south = simulationFiles(dir / "mfsim.nam", std::string("SOUTH"));
    ASSERT_TRUE(south.dis && south.grb);
    // The binary grid's path is derived from the DIS6 entry by adding .grb; neither b.dis nor
    // b.dis.grb was written.
    EXPECT_EQ(south.grb->path, dir / "b.dis.grb");
    EXPECT_EQ(failureOf([&] { simulationFiles(dir / "mfsim.nam", std::string("east")); }),
              "mfsim.nam: no flow model (GWF6) named east; it holds north, south");
}

}  // namespace
}  // namespace velmor
