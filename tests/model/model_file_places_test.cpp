// Where a model file fails, as the fields of the Failure its reader throws: the file, the phase,
// the place, the item and the reason, each read without taking a line of text apart. The lines
// these fields compose are held by each reader's own tests and the end-to-end transcripts.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/failure.hpp"
#include "command_failure.hpp"
#include "ensemble/ensemble_study.hpp"
#include "map/grid_placement.hpp"
#include "model/grid_geometry.hpp"
#include "model/grid_test_model.hpp"
#include "model/model_grid.hpp"
#include "model/model_text.hpp"
#include "model/name_files.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using Phase = Failure::Phase;

using testing_support::caughtFailure;

struct Expected {
    ModelFile file;
    Phase phase;
    std::string name, place, item, reason;
};

void expectFields(Failure const& got, Expected const& want) {
    EXPECT_EQ(got.file, want.file);
    EXPECT_EQ(got.phase, want.phase);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.place, want.place);
    EXPECT_EQ(got.item, want.item);
    EXPECT_EQ(got.reason, want.reason);
}

std::string const layout =
    "the line holds five integers in ten-column fields (5I10): NLAY in columns 1-10, NROW in "
    "11-20, NCOL in 21-30, NPER and ITMUNI";
std::string const plainReading =
    " (the file is read without control records: five records, DELR, one record, DELC)";
// ISS IBCFCB, one layer type, TRPY by its control record: the arrays' lines follow.
std::string const bcfHead = "         1         0\n 0\n         0        1.\n";
std::string const delc = "         0      250.\n";

// BAS.DAT and BCF.DAT read into the grid: a 1 x 2 x 3 grid unless BAS.DAT says otherwise.
struct GridCase {
    std::string_view name;
    std::string bas, bcf;
    Expected expected;
};
class GridFilePlaces : public testing_grid::ModelDirectory,
                       public testing::WithParamInterface<GridCase> {};

TEST_P(GridFilePlaces, AreFieldsOfTheFailure) {
    GridCase const& c = GetParam();
    write("BAS.DAT", c.bas);
    if (!c.bcf.empty()) write("BCF.DAT", c.bcf);
    expectFields(caughtFailure([&] { readGridGeometry(dir); }), c.expected);
}

std::string const bas = testing_grid::basFor(1, 2, 3);

INSTANTIATE_TEST_SUITE_P(
    ModelFiles, GridFilePlaces,
    testing::Values(
        GridCase{"BasFieldNotAnInteger",
                 "t\nt\n         1        2x        30\n",
                 "",
                 {ModelFile::bas, Phase::read, "BAS.DAT", "line 3, columns 11-20", "NROW",
                  "'2x' is not an integer; " + layout}},
        // the reason names the count itself
        GridCase{"BasCountBelowOne",
                 "t\nt\n        -1         2         7\n",
                 "",
                 {ModelFile::bas, Phase::read, "BAS.DAT", "line 3", "",
                  "NLAY is -1, but a grid needs 1 at least; " + layout +
                      ", and '        -1         2         7' read so gives NLAY -1, NROW 2, "
                      "NCOL 7"}},
        // the values ran out before the line: there is no place in the file to name
        GridCase{"BasEndsBeforeTheDimensionLine",
                 "t\nt\n",
                 "",
                 {ModelFile::other, Phase::endOfFile, "BAS.DAT", "", "",
                  "BAS.DAT ends before line 3, the dimension line (NLAY NROW NCOL NPER ITMUNI)"}},
        GridCase{"BcfOfALaterVersion",
                 bas,
                 "0 -1E30 0 1.0 1 0\n 0\n",
                 {ModelFile::bcf, Phase::read, "BCF.DAT", "line 1", "",
                  "the first record is that of the later block-centred-flow file (IBCFCB HDRY "
                  "IWDFLG WETFCT IWETIT IHDWET), which holds no column or row widths: they are "
                  "in the model's discretisation file"}},
        GridCase{"BcfArrayValueNotANumber",
                 bas,
                 bcfHead + "INTERNAL 1 (FREE)\n 1 2 x\n" + delc,
                 {ModelFile::bcf, Phase::read, "BCF.DAT", "line 5, array DELR", "DELR",
                  "'x' is not a number"}},
        GridCase{"BcfArrayShort",
                 bas,
                 bcfHead + delc + "INTERNAL 1 (FREE)\n 1\n",
                 {ModelFile::bcf, Phase::read, "BCF.DAT", "line 6, array DELC", "DELC",
                  "the file ends before all 2 values are read"}},
        GridCase{"BcfCompanionMissing",
                 bas,
                 bcfHead + "OPEN/CLOSE delr.txt 1.0 (FREE) 0\n" + delc,
                 {ModelFile::bcf, Phase::read, "BCF.DAT", "line 4, array DELR", "DELR",
                  "cannot open OPEN/CLOSE file 'delr.txt'"}},
        GridCase{"BcfTrpyShort",
                 bas,
                 "         1         0\n 0\n        11        1.(FREE)\n",
                 {ModelFile::bcf, Phase::read, "BCF.DAT", "line 4, array TRPY", "TRPY",
                  "the file ends before all 1 values are read"}},
        GridCase{"BcfReadPlainly",
                 bas,
                 "a\nb\nc\nd\ne\n1 2 x\nf\n5 6\n",
                 {ModelFile::bcf, Phase::read, "BCF.DAT",
                  "line 6, the 3 column widths DELR begun on line 6", "",
                  "'x' is not a number" + plainReading}}),
    [](auto const& row) { return std::string(row.param.name); });

// The companions' model files: a failure has no fixed console line, and the file is named as
// the user gave it.
struct CompanionCase {
    std::string_view name;
    std::string file, text;  // written into the test's folder
    std::function<void(std::filesystem::path const&)> read;
    Expected expected;
    bool namedByPath = false;  // the failure names the file by the path it was read from
};
class CompanionFilePlaces : public testing_support::TestDirectory,
                            public testing::WithParamInterface<CompanionCase> {};

TEST_P(CompanionFilePlaces, AreFieldsOfTheFailure) {
    CompanionCase const& c = GetParam();
    testing_support::writeFile(dir / c.file, c.text);
    Expected expected = c.expected;
    if (c.namedByPath) expected.name = (dir / c.file).string();
    expectFields(caughtFailure([&] { c.read(dir / c.file); }), expected);
}

std::string const disHead = "1 2 3 1 4 2\n0\n";  // NLAY NROW NCOL NPER ITMUNI LENUNI; LAYCBD

void readDis(std::filesystem::path const& path) {
    parseDisFile(readModelText(path), path.parent_path(), path.filename().string());
}

INSTANTIATE_TEST_SUITE_P(
    ModelFiles, CompanionFilePlaces,
    testing::Values(
        CompanionCase{
            "DisArrayValueNotANumber",
            "m.dis",
            disHead + "CONSTANT 10\nCONSTANT 5\nINTERNAL 1.0 (FREE) -1\n1 2 x\n",
            readDis,
            {ModelFile::other, Phase::other, "m.dis", "line 6, TOP", "TOP", "'x' is not a number"}},
        CompanionCase{"DisArrayWithoutControlRecord",
                      "m.dis",
                      disHead + "CONSTANT 10\n\n",
                      readDis,
                      {ModelFile::other, Phase::other, "m.dis", "line 4, DELC", "DELC",
                       "no control record where it belongs"}},
        CompanionCase{"SimulationOfTwoModels",
                      "mfsim.nam",
                      "BEGIN MODELS\n  GWF6 a.nam north\n  GWF6 b.nam south\nEND MODELS\n",
                      [](auto const& path) { simulationFiles(path, std::nullopt); },
                      {ModelFile::other, Phase::other, "mfsim.nam", "line 3", "",
                       "the simulation holds more than one flow model; choose one with --model "
                       "NAME"}},
        CompanionCase{
            "NameFileUnitNotANumber",
            "run.nam",
            "LIST 6 run.lst\nBAS6 x run.bas\n",
            [](auto const& path) { modflow2005Files(path); },
            {ModelFile::other, Phase::other, "run.nam", "line 2", "", "'x' is no unit number"}},
        CompanionCase{"TrackerSimulationType",
                      "run.mpsim",
                      "run.mpnam\nrun.mplst\n9 1 2 1 0 0\nendpoint\npathline\n",
                      [](auto const& path) { trackerFiles(path); },
                      {ModelFile::other, Phase::other, "run.mpsim", "line 3", "",
                       "simulation type 9 writes no pathline file"}},
        // the map's placement of the grid in the world, from the options of a MODFLOW 6 DIS
        CompanionCase{
            "GridOriginNotANumber",
            "m.dis",
            "BEGIN OPTIONS\n  XORIGIN east\nEND OPTIONS\n",
            [](auto const& path) { readGridFileFacts(path); },
            {ModelFile::other, Phase::other, "", "line 2", "", "XORIGIN 'east' is not a number"},
            true},
        // a part of an ensemble study, as its runs leave it in their folders
        CompanionCase{"EnsembleOffsetNotANumber",
                      "OFFSETS.DAT",
                      "velmor-ensemble offsets\nstudy\n1 5 0.5 x\n",
                      [](auto const& path) { mergeParts({path.parent_path()}); },
                      {ModelFile::other, Phase::other, "", "line 3", "", "'x' is no number"},
                      true}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
