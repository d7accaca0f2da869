/*
 * Checks how a grid is read into a ModelGrid from two forms, the MODFLOW 6 binary grid file and
 * the MODFLOW-2005 discretisation text. Contents built in memory go to a parse function with a
 * file name that the messages repeat; the last two tests open shared example models through the
 * read functions instead. A refused input runs through commandFailure and its whole message is
 * compared, so the wording is held fixed here too. The memory budget is shared by the process: the
 * test that lowers it must put it back before another test runs.
 */
#include "model/model_grid.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "base/memory_budget.hpp"
#include "command_failure.hpp"
#include "e2e/velmor_run.hpp"
#include "model/model_file_builder.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using testing_support::commandFailure;

using testing_support::binaryGridFile;
using testing_support::GridFileContent;

// A grid of 2 layers, 2 rows (DELC) and 3 columns (DELR): 6 cells to a layer, so the per-cell
// arrays have 12 values, layer by layer and row by row within a layer. TOP has 6, as it belongs to
// layer 1 alone. The tests copy this grid and spoil one field; other sizes here would change the
// byte counts that the truncation test expects.
GridFileContent twoLayers() {
    GridFileContent g;
    g.nlay = 2;
    g.delr = {100, 200, 50};
    g.delc = {10, 40};
    g.top = {30, 31, 32, 33, 34, 35};
    g.botm = {20, 20, 20, 20, 20, 20, 0, 0, 0, 0, 0, 0};
    // The single 0 is layer 1, row 2, column 3: (2 - 1) * 3 + (3 - 1) = index 5.
    g.idomain = {1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1};
    g.icelltype = {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0};
    return g;
}

TEST(BinaryGridFile, GivesTheArraysByTheirDefinitions) {
    ModelGrid const g = parseBinaryGridFile(binaryGridFile(twoLayers()), "m.dis.grb");
    EXPECT_TRUE(g.binary);
    EXPECT_EQ(std::vector<std::int32_t>({g.nlay, g.nrow, g.ncol}),
              std::vector<std::int32_t>({2, 2, 3}));
    EXPECT_EQ(g.delr, std::vector<double>({100, 200, 50}));
    EXPECT_EQ(g.delc, std::vector<double>({10, 40}));
    EXPECT_EQ(g.idomain[5], 0);
    EXPECT_EQ(g.icelltype[0], 1);
    EXPECT_EQ(g.icelltype[6], 0);
    // Layer 2's top is layer 1's bottom.
    EXPECT_EQ(g.layerTop, std::vector<double>({30, 31, 32, 33, 34, 35, 20, 20, 20, 20, 20, 20}));
    // One offset for each of the 12 cells and a closing one behind the last.
    EXPECT_EQ(g.ia.size(), 13u);
    // The offsets of IA count from one, so the closing offset is one more than the number of
    // entries in JA.
    EXPECT_EQ(std::size_t(g.ia.back() - 1), g.ja.size());
}

TEST(BinaryGridFile, RefusesUnstructuredGridsAndDamagedFiles) {
    GridFileContent disv = twoLayers();
    disv.kind = "GRID DISV";
    EXPECT_EQ(commandFailure([&] { parseBinaryGridFile(binaryGridFile(disv), "m.grb"); }),
              "m.grb: an unstructured grid (GRID DISV) is not supported: the velocity field "
              "needs rows and columns");
    std::string const whole = binaryGridFile(twoLayers());
    // ICELLTYPE is the last array of the file, so cutting 4 bytes takes one of its integers: 12
    // values need 48 bytes and 44 are left.
    EXPECT_EQ(
        commandFailure([&] { parseBinaryGridFile(whole.substr(0, whole.size() - 4), "m.grb"); }),
        "m.grb: is truncated: array ICELLTYPE runs past the end of the file: its 12 values of 4 "
        "bytes need 48 bytes, and 44 of the file's " +
            std::to_string(whole.size() - 4) + " are left");
    GridFileContent narrow = twoLayers();
    // The bad width is at index 1 but is reported as DELC(2), since messages count rows from one.
    narrow.delc = {10, -40};
    EXPECT_EQ(commandFailure([&] { parseBinaryGridFile(binaryGridFile(narrow), "m.grb"); }),
              "m.grb: DELC(2) is -40, not a positive width");
    std::string damaged = whole;  // a line end inside a heading line is shown escaped
    // Two heading lines of 50 bytes come first, so the third starts at 100 and its 'NTXT 1' fills
    // bytes 100 to 105. Two bytes are replaced by two, which keeps every later offset: the reader
    // finds the heading where it expects it and objects to its text.
    damaged.replace(100 + 6, 2, "\n6");
    EXPECT_EQ(commandFailure([&] { parseBinaryGridFile(damaged, "m.grb"); }),
              "m.grb: heading line 'NTXT 1\\n6' where NTXT n belongs");
    // Thirteen bytes cannot fill one 50-byte heading line, so the message is about the length and
    // not about a wrong heading.
    EXPECT_EQ(commandFailure([&] { parseBinaryGridFile("   3   2   1\n", "m.grb"); }),
              "m.grb: ends within its heading lines");
}

class DisFile : public testing_support::TestDirectory {};

TEST_F(DisFile, ReadsItsArraysByControlRecordsAndPassesOverConfiningBeds) {
    // Layer 1 has a confining bed under it; the last layer's LAYCBD counts as 0, so the
    // stress-period line after its bottom is not taken for a bed.
    testing_support::writeFile(dir / "top.txt", "30 31 32\n33 34 35\n");
    // Several forms of control record are mixed. DELR's free values run over two lines. In the
    // fixed-column form unit 0 means a constant, so 40.0 fills DELC, while unit 11 here has its
    // values on the next lines, in fields of 5 columns, each multiplied by 2.0. TOP's file is
    // looked up in the folder passed to parseDisFile.
    std::string const text =
        "! a model of two layers\n# made for the test\n// and a third kind of comment\n\n"
        "  2  2  3  1  4  2   NLAY NROW NCOL NPER ITMUNI LENUNI\n"
        " 1 1\n"
        "INTERNAL 1.0 (FREE) -1  DELR\n100 200\n50\n"
        "         0      40.0                           DELC\n"
        "OPEN/CLOSE top.txt 1.0 (FREE) -1  TOP\n"
        "CONSTANT 20.0  BOT layer 1\n"
        "        11       2.0     (3F5.0)          -1  BOT CBD layer 1\n    8    8    8\n    8    "
        "8    8\n"
        "CONSTANT 0.0   BOT layer 2\n"
        "   1.0  1  1.0  SS\n";
    ModelGrid const g = parseDisFile(text, dir, "m.dis");
    EXPECT_FALSE(g.binary);
    EXPECT_EQ(std::vector<std::int32_t>({g.nlay, g.nrow, g.ncol, g.nper, g.itmuni}),
              std::vector<std::int32_t>({2, 2, 3, 1, 4}));
    EXPECT_EQ(g.delr, std::vector<double>({100, 200, 50}));
    EXPECT_EQ(g.delc, std::vector<double>({40, 40}));
    EXPECT_EQ(g.top, std::vector<double>({30, 31, 32, 33, 34, 35}));
    // Two layers of 6 values: the bottom of the confining bed is read but is not put among the
    // layers' bottoms.
    EXPECT_EQ(g.botm, std::vector<double>({20, 20, 20, 20, 20, 20, 0, 0, 0, 0, 0, 0}));
    // Layer 2 starts under the bed, at 8 * 2.0 = 16, and not at layer 1's bottom of 20; the 4
    // between them belong to the bed.
    EXPECT_EQ(g.layerTop, std::vector<double>({30, 31, 32, 33, 34, 35, 16, 16, 16, 16, 16, 16}));
    // This text format has neither array. Empty means not given, so code that takes a grid of
    // either form must test for it before indexing.
    EXPECT_TRUE(g.idomain.empty());
    EXPECT_TRUE(g.icelltype.empty());
}

TEST_F(DisFile, NamesTheFileAndTheArrayItCannotRead) {
    std::string const head = "2 2 3 1 4 2\n0 0\n";
    EXPECT_EQ(
        commandFailure([&] { parseDisFile(head + "CONSTANT 10\nCONSTANT 0\n", dir, "m.dis"); }),
        "m.dis: DELC(1) is 0, not a positive width");
    EXPECT_EQ(commandFailure([&] {
                  parseDisFile("! the lines\n\n# count\n" + head +
                                   "CONSTANT 10\nCONSTANT 5\nINTERNAL 1.0 (FREE) -1\n1 2 x\n",
                               dir, "m.dis");
              }),
              "m.dis line 9, TOP: 'x' is not a number");  // the comment lines count
    // A blank line is passed over before the dimensions, but not where a control record is due.
    EXPECT_EQ(commandFailure([&] { parseDisFile(head + "CONSTANT 10\n\n", dir, "m.dis"); }),
              "m.dis line 4, DELC: no control record where it belongs");
    EXPECT_EQ(commandFailure([&] { parseDisFile("BEGIN OPTIONS\nEND OPTIONS\n", dir, "m.dis"); }),
              "m.dis: a MODFLOW 6 input file (BEGIN blocks); give the binary grid file that "
              "the model writes (.dis.grb)");
    // Four of the six numbers are there, yet the zero is what gets reported: the grid's dimensions
    // are judged first.
    EXPECT_EQ(commandFailure([&] { parseDisFile("2 0 3 1\n", dir, "m.dis"); }),
              "m.dis: dimensions NLAY 2, NROW 0, NCOL 3 are not a grid");
    // a budget file given as the grid: said so, not shown as a line of its bytes
    EXPECT_EQ(commandFailure([&] {
                  // The length is given because the bytes hold zeros, at the first of which a
                  // plain literal would end. It is 4 + 4 for two integers, 16 for the label and 2
                  // more bytes, 26 in all.
                  parseDisFile(std::string("\1\0\0\0\1\0\0\0   CONSTANT HEAD\x14\0", 26), dir,
                               "m.cbc");
              }),
              "m.cbc: a budget file of cell-by-cell flows (velmor-velocity --budget), not the "
              "text of a MODFLOW-2005 discretisation file");
    EXPECT_EQ(commandFailure([&] { parseDisFile("1 +-2 3 1 4 2\n", dir, "m.dis"); }),
              "m.dis: the dimension line '1 +-2 3 1 4 2' is not NLAY NROW NCOL NPER ITMUNI LENUNI");
    // A long line is cut to its first 60 characters and three dots, so that a file of another kind
    // does not flood the message.
    EXPECT_EQ(commandFailure([&] { parseDisFile(std::string(70, 'x') + "\n", dir, "m.dis"); }),
              "m.dis: the dimension line '" + std::string(60, 'x') +
                  "...' is not NLAY NROW NCOL NPER ITMUNI LENUNI");
}

// A dimension line is only a claim: the arrays are made as the file backs it, so a short file
// that claims 10,000 x 10,000 cells (or a billion layers) says where it ends, and fast.
TEST_F(DisFile, AHugeClaimOfAShortFileEndsAtItsFirstMissingArray) {
    // The claim is 100,000,000 cells, or 800 MB for one array of doubles, in a text whose four
    // lines end before TOP.
    std::string const head = "1 10000 10000 1 4 2\n0\nCONSTANT 10.0\nCONSTANT 10.0\n";
    EXPECT_EQ(commandFailure([&] { parseDisFile(head, dir, "big.dis"); }),
              "big.dis line 5, TOP: no control record where it belongs");
    EXPECT_EQ(commandFailure(
                  [&] { parseDisFile(head + "INTERNAL 1.0 (FREE) 0\n1 2 3\n", dir, "big.dis"); }),
              "big.dis line 6, TOP: the file ends before all 100000000 values are read");
    // The third value is refused as it is met, although 99,999,997 more are claimed after it.
    EXPECT_EQ(commandFailure(
                  [&] { parseDisFile(head + "INTERNAL 1.0 (FREE) 0\n1 2 x\n", dir, "big.dis"); }),
              "big.dis line 6, TOP: 'x' is not a number");
    // LAYCBD has one value for each layer, so a billion are due and three are there; this fails
    // before DELR is looked for.
    EXPECT_EQ(commandFailure([&] { parseDisFile("1000000000 1 1 1 4 2\n0 0 0\n", dir, "l.dis"); }),
              "l.dis: line 2, LAYCBD: its 1000000000 values cannot be read");
}

// Arrays of constants that each fit the memory the machine has, but not together: the grid's
// arrays count against the next one, which is refused before it is filled (a DIS of constants
// claiming 46,341 x 46,341 cells was killed filling its fourth array of 17 GB).
TEST_F(DisFile, ArraysThatTogetherExceedTheMemoryAreRefused) {
    // 5 << 20 is 5,242,880 bytes. An array of 250,000 doubles takes 2,000,000, so two need
    // 4,000,000 and fit, and a third would bring them to 6,000,000. The budget outlives this test,
    // hence the reset at its end.
    setMemoryBudget(std::size_t(5) << 20);  // room for two arrays of 250,000 values, not three
    std::string const constants =
        "1 500 500 1 4 2\n0\nCONSTANT 1\nCONSTANT 1\nCONSTANT 10\nCONSTANT 0\n";
    // Caught by hand and not through commandFailure, because the exception's type and its purpose
    // are what is checked.
    try {
        parseDisFile(constants, dir, "c.dis");
        ADD_FAILURE() << "read";
    } catch (InsufficientMemory const& lack) {
        // TOP and BOTM have been made by now, so the array refused is the derived one. Its
        // 2,000,000 bytes are about 1.9 times 2^20 and are shown cut to 1 MB, not rounded.
        EXPECT_EQ(lack.purpose(), "the layer tops of 1 layers of c.dis (1 MB)");
    }
    // The same text with 8,388,608 bytes to spend: the three cell arrays and the widths need about
    // 6,008,000.
    setMemoryBudget(std::size_t(8) << 20);  // and once they fit, the grid is read
    EXPECT_EQ(parseDisFile(constants, dir, "c.dis").layerTop.size(), 250000u);
    // the budget the tests run under otherwise: the physical memory
    setMemoryBudget(std::size_t(sysconf(_SC_PHYS_PAGES)) * std::size_t(sysconf(_SC_PAGE_SIZE)));
}

// A slash ends LAYCBD's values early, so they show nothing of NLAY: the lines the layers'
// bottoms need do, before any array is made.
TEST_F(DisFile, MoreLayersThanTheFileHasLinesAreRefusedBeforeAnyArray) {
    // After the slash the remaining LAYCBD values count as read, so the list cannot expose the
    // claim as the billion layers above did. Without the check against the number of lines, the
    // first complaint would be about DELC, after work on the claimed layers had begun.
    EXPECT_EQ(commandFailure(
                  [&] { parseDisFile("1999999911 3 4 1 4 2\n3/\nCONSTANT 1\n", dir, "c.dis"); }),
              "c.dis: NLAY 1999999911: its layers' bottoms need as many arrays, and the file has "
              "4 lines");
}

TEST(RealGridFiles, GiveTheirModelsGrids) {
    // An empty path means that the example is not on this machine; the test is then skipped, not
    // failed.
    std::filesystem::path const demo = e2e::sharedFixture("mp5-demo-s");
    std::filesystem::path const ex1 = e2e::sharedFixture("mp7-ex1-mf6");
    std::filesystem::path const freyberg = e2e::sharedFixture("mf6-freyberg");
    std::filesystem::path const single = e2e::sharedFixture("mf2005-double");
    if (demo.empty() || ex1.empty() || freyberg.empty() || single.empty())
        GTEST_SKIP() << "no shared fixtures";
    ModelGrid const d = readModelGrid(demo / "demo-s.dis");
    EXPECT_EQ(std::vector<std::int32_t>({d.nlay, d.nrow, d.ncol}),
              std::vector<std::int32_t>({5, 27, 27}));
    // Rows and columns share these 27 widths, which narrow from 400 to 40 at the fourteenth and
    // widen again in mirror image.
    std::vector<double> const widths = {400, 400, 400, 400, 400, 400, 400, 400, 300,
                                        200, 150, 100, 60,  40,  60,  100, 150, 200,
                                        300, 400, 400, 400, 400, 400, 400, 400, 400};
    EXPECT_EQ(d.delr, widths);
    EXPECT_EQ(d.delc, widths);
    EXPECT_EQ(d.layerTop[d.cell(2, 1, 1)], 200.0);  // under the confining bed, not 220
    // Together with the top of 200 below it, this leaves a bed 20 thick between layers 1 and 2.
    // The arguments of cell() count from one.
    EXPECT_EQ(d.botm[d.cell(1, 1, 1)], 220.0);

    ModelGrid const g = readModelGrid(ex1 / "ex01_mf6.dis.grb");
    EXPECT_EQ(g.ja.size(), 7734u);
    EXPECT_EQ(std::vector<std::int32_t>({g.icelltype[g.cell(1, 1, 1)], g.icelltype[g.cell(2, 1, 1)],
                                         g.icelltype[g.cell(3, 1, 1)]}),
              std::vector<std::int32_t>({1, 0, 0}));

    // Calls the binary reader directly, where the two grids above went through readModelGrid,
    // which finds out the form itself.
    ModelGrid const f = readBinaryGridFile(freyberg / "freyberg.dis.grb");
    // 95 of the 1 * 40 * 20 = 800 cells have IDOMAIN 0.
    EXPECT_EQ(std::count(f.idomain.begin(), f.idomain.end(), 0), 95);
    EXPECT_EQ(std::vector<std::int32_t>({f.nlay, f.nrow, f.ncol}),
              std::vector<std::int32_t>({1, 40, 20}));

    // That layer is also the last, so its LAYCBD counts as 0 and no array of a bed is looked for.
    ModelGrid const s = readDisFile(single / "testsfr2_tab.dis");  // one layer with LAYCBD 1
    EXPECT_EQ(std::vector<std::int32_t>({s.nlay, s.nrow, s.ncol}),
              std::vector<std::int32_t>({1, 7, 100}));
    EXPECT_EQ(s.delc, std::vector<double>({90, 90, 90, 60, 90, 90, 90}));
}

TEST(RealGridFiles, TellTheirKindByContent) {
    std::filesystem::path const disv = e2e::sharedFixture("bad-disv");
    std::filesystem::path const ex1 = e2e::sharedFixture("mp7-ex1-mf6");
    if (disv.empty() || ex1.empty()) GTEST_SKIP() << "no shared fixtures";
    EXPECT_EQ(gridFileKind(disv / "ex02_mf6.disv.grb"), GridFileKind::disv);
    EXPECT_EQ(gridFileKind(ex1 / "ex01_mf6.dis.grb"), GridFileKind::dis);
    // A MODFLOW 6 input file counts as text here, although parseDisFile goes on to refuse its
    // BEGIN blocks: the kind tells which reader to use, not whether it will succeed.
    EXPECT_EQ(gridFileKind(ex1 / "ex01_mf6.dis"), GridFileKind::text);
    EXPECT_EQ(commandFailure([&] { readModelGrid(disv / "ex02_mf6.disv.grb"); }),
              (disv / "ex02_mf6.disv.grb").string() +
                  ": an unstructured grid (GRID DISV) is not supported: the velocity field needs "
                  "rows and columns");
}

}  // namespace
}  // namespace velmor
