/*
 * Checks that head files and basic data files are read to the right values and fail with exact
 * messages. Head records are mostly built in memory with ModelBytes, parsed, looked up with
 * findHeads and decoded with headValues; one test reads a shared example model. The basic data
 * texts are literals parsed against a small grid, whose binary flag decides which form of the file
 * is expected. Failures are compared as whole messages, so rewording one in a reader breaks a test
 * here.
 */
#include <gtest/gtest.h>

#include "command_failure.hpp"
#include "e2e/velmor_run.hpp"
#include "model/basic_data_file.hpp"
#include "model/head_file.hpp"
#include "model/model_file_builder.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using testing_support::commandFailure;

using testing_support::ModelBytes;

class HeadPrecision : public testing::TestWithParam<int> {};

// The parser is not told the width of a real. Two reals stand before the label, so its 16
// characters begin at byte 16 with 4-byte reals and at byte 24 with 8-byte ones.
TEST_P(HeadPrecision, IsToldByTheFirstLabel) {
    ModelBytes b(GetParam());
    // These values are exact as float and as double, so one comparison with == serves both widths.
    b.headRecord(3, 2, 1, {1, 2, 3, 4, 5, 6}).headRecord(3, 2, 2, {7, 8, 9, 10, 11, 12.25});
    HeadFile const file = parseHeadFile(b.bytes(), "m.hds");
    EXPECT_EQ(file.realBytes, GetParam());
    HeadRecord const* second = findHeads(file, 1, 1, 2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(headValues(file, *second), std::vector<double>({7, 8, 9, 10, 11, 12.25}));
    EXPECT_EQ(findHeads(file, 1, 2, 1), nullptr);
    // One byte is cut from the last value: with 4-byte reals record 2 needs 24 bytes, and 23 of
    // the file's 135 are left.
    EXPECT_EQ(
        commandFailure([&] { parseHeadFile(b.bytes().substr(0, b.bytes().size() - 1), "m.hds"); }),
        "m.hds: record 2 runs past the end of the file (truncated): its 6 values (NCOL 3 x "
        "NROW 2) of " +
            std::to_string(GetParam()) + " bytes need " + std::to_string(6 * GetParam()) +
            " bytes, and " + std::to_string(6 * GetParam() - 1) + " of the file's " +
            std::to_string(b.bytes().size() - 1) + " are left");
}

INSTANTIATE_TEST_SUITE_P(Reals, HeadPrecision, testing::Values(4, 8));

TEST(HeadFile, ABudgetIsNoHeadFile) {
    ModelBytes b(4);
    b.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1).reals({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(commandFailure([&] { parseHeadFile(b.bytes(), "m.cbc"); }),
              "m.cbc: not a head file but a budget file of cell-by-cell flows (velmor-velocity "
              "--budget)");
}

TEST(HeadFile, RealFileGivesTheKnownHead) {
    std::filesystem::path const dir = e2e::sharedFixture("mp7-ex1-mf2005");
    if (dir.empty()) GTEST_SKIP() << "no shared fixtures";
    HeadFile const file = readHeadFile(dir / "example_1.hed");
    EXPECT_EQ(file.realBytes, 4);
    HeadRecord const* layer1 = findHeads(file, 1, 1, 1);
    ASSERT_NE(layer1, nullptr);
    // Values run along the row, so index 2 is column 3 of row 1.
    EXPECT_FLOAT_EQ(float(headValues(file, *layer1)[2]), 338.91342f);  // row 1, column 3
}

class BasicDataFile : public testing_support::TestDirectory {
protected:
    ModelGrid grid(bool modflow6) {
        ModelGrid g;
        g.nlay = 2;
        g.nrow = 2;
        g.ncol = 3;
        g.binary = modflow6;
        return g;
    }
};

TEST_F(BasicDataFile, Modflow2005FormGivesMarksLayerTypesIboundAndPorosity) {
    std::string const text =
        "# basic data\n# for the tracker\n"
        "999.0  -888.0  HNOFLO HDRY\n"
        "2   DEFAULT IFACE COUNT\nRECHARGE\n6\nET\n6\n"
        "1 0  LAYTYP\n"
        "INTERNAL 1 (FREE) -1  IBOUND layer 1\n1 1 0\n-1 1 1\n"
        "CONSTANT 1  IBOUND layer 2\n"
        "CONSTANT 0.25  POROSITY layer 1\n"
        "INTERNAL 0.1 (FREE) -1  POROSITY layer 2\n1 2 3 4 5 6\n";
    BasicData const d = parseBasicDataFile(text, dir, "m.mpbas", grid(false));
    EXPECT_EQ(d.hnoflo, 999.0);
    EXPECT_EQ(d.hdry, -888.0);
    EXPECT_EQ(d.laytyp, std::vector<std::int32_t>({1, 0}));
    // Layer 1 fills the first six places from its two rows; the constant of layer 2 fills the
    // other six.
    EXPECT_EQ(d.ibound, std::vector<std::int32_t>({1, 1, 0, -1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(d.porosity[0], 0.25);
    // The multiplier 0.1 times 6 need not be the double nearest 0.6, hence the comparison with a
    // tolerance.
    EXPECT_DOUBLE_EQ(d.porosity[11], 0.6);
}

TEST_F(BasicDataFile, Modflow6FormHasOnlyTheIfacesAndThePorosity) {
    std::string const text = "# MODFLOW 6\n1\nRCH\n6\nCONSTANT 0.1\nCONSTANT 0.2\n";
    BasicData const d = parseBasicDataFile(text, dir, "m.mpbas", grid(true));
    EXPECT_TRUE(d.modflow6);
    EXPECT_TRUE(d.laytyp.empty());
    EXPECT_TRUE(d.ibound.empty());
    EXPECT_EQ(d.porosity.size(), 12u);
    EXPECT_EQ(d.porosity[6], 0.2);
    EXPECT_EQ(commandFailure(
                  [&] { parseBasicDataFile("0\nCONSTANT 0.1\n", dir, "m.mpbas", grid(true)); }),
              "m.mpbas line 3, POROSITY of layer 2: no control record where it belongs");
}

// A file of the other model's form fails at its first lines: the line says which form the
// grid asked for.
TEST_F(BasicDataFile, AFileOfTheOtherFormIsSaidToBeReadAsTheGridsForm) {
    std::string const mf2005 = "1e30 1e30\n2\nRECHARGE\n6\nET\n6\n1 0\nCONSTANT 1\n";
    EXPECT_EQ(commandFailure([&] { parseBasicDataFile(mf2005, dir, "m.mpbas", grid(true)); }),
              "m.mpbas line 1: the count of default IFACE values cannot be read (read as the "
              "basic data file of a MODFLOW 6 model, whose grid is a binary grid file)");
    EXPECT_EQ(commandFailure([&] {
                  parseBasicDataFile("1\nRCH\n6\nCONSTANT 0.1\n", dir, "m.mpbas", grid(false));
              }),
              "m.mpbas line 2: HNOFLO and HDRY cannot be read (read as the basic data file of a "
              "MODFLOW-2005 model, whose grid is a DIS file)");
}

}  // namespace
}  // namespace velmor
