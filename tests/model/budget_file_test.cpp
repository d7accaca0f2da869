/*
 * Checks how a cell-by-cell budget file is split into records, how 4-byte and 8-byte reals are
 * told apart, and how a record's flows reach the cells of a grid. Test bytes are built in memory
 * with ModelBytes and given to parseBudgetFile, whose result then feeds budgetValues,
 * budgetCellFlows or budgetSteps. The parser is not told the precision: it has to find the one
 * under which the records fit. Bad input is checked by the exact failure message. The last suite
 * walks real files from the shared fixtures and is skipped without them.
 */
#include "model/budget_file.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "command_failure.hpp"
#include "e2e/velmor_run.hpp"
#include "model/model_file_builder.hpp"

namespace velmor {
namespace {

using testing_support::ModelBytes;

// The flows of a 2 x 3 grid, row by row, that every record below carries after the record
// whose layout is tried: found in place, they show the walk took that record's size.
std::vector<double> const rightFace = {6, 4, 0, 3, 0.75, 0};

// A record layout to try: the function appends one record to the builder, which already knows
// whether reals take 4 or 8 bytes, so the same function serves both precisions.
struct MethodCase {
    std::string name;
    int realBytes;
    std::function<void(ModelBytes&)> record;
};

class BudgetLayout : public testing::TestWithParam<MethodCase> {};

// Puts the tried record first and a known one behind it. A size wrong by even one byte would make
// the walk look for the second header in the wrong place, so its label, its values and its end
// offset together prove the first record's size.
TEST_P(BudgetLayout, IsPassedOverByItsSizeInEitherPrecision) {
    MethodCase const& c = GetParam();
    ModelBytes b(c.realBytes);
    c.record(b);
    // The numbers are 3 columns, 2 rows, 1 layer and method 1, a plain array, so exactly the six
    // values of rightFace follow.
    b.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1).reals(rightFace);
    BudgetFile const file = parseBudgetFile(b.bytes(), "test.cbc");
    EXPECT_EQ(file.realBytes, c.realBytes);
    // Must stop the test on a wrong count, since records[1] is indexed below.
    ASSERT_EQ(file.records.size(), 2u);
    EXPECT_EQ(file.records[1].text, "FLOW RIGHT FACE");
    EXPECT_EQ(budgetValues(file, file.records[1]), rightFace);
    EXPECT_EQ(file.records[1].end, b.bytes().size());
}

// Method 6 carries four names ahead of its list. NVAL is 2, the flow plus one auxiliary, so one
// auxiliary name follows; the 1 after it is the number of entries.
void method6(ModelBytes& b) {
    b.compactHeader("WEL", 3, 2, 1, 6).text("GWF").text("WEL-1").text("GWF").text("WEL-1");
    b.int32(2).text("Q").int32(1);         // NVAL: the flow and one auxiliary, named
    b.int32(4).int32(1).real(-5).real(7);  // one entry: two ids, two values
}

// Builds eight layouts in two precisions, 16 cases in all. The suffix Single or Double keeps the
// names distinct, which gtest requires.
std::vector<MethodCase> methodCases() {
    std::vector<MethodCase> cases;
    for (int real : {4, 8}) {
        std::string const p = real == 4 ? "Single" : "Double";
        // Captures by reference are fine here because add is called within the same turn of the
        // loop. The record functions it stores outlive the loop, and so must not capture p or real
        // by reference.
        auto add = [&](std::string const& name, std::function<void(ModelBytes&)> record) {
            cases.push_back({name + p, real, std::move(record)});
        };
        add("NonCompact", [](ModelBytes& b) {  // NLAY > 0: the values follow header 1
            b.budgetHeader("         STORAGE", 3, 2, 1).reals({1, 2, 3, 4, 5, 6});
        });
        add("Method0", [](ModelBytes& b) {
            b.compactHeader("STORAGE", 3, 2, 1, 0).reals({1, 2, 3, 4, 5, 6});
        });
        // Two layers of 3 x 2 cells need 12 values; a size taken from one layer would leave six of
        // them to be read as the next header.
        add("Method1TwoLayers", [](ModelBytes& b) {
            b.compactHeader("STORAGE", 3, 2, 2, 1).reals(std::vector<double>(12, 1.5));
        });
        add("Method2", [](ModelBytes& b) {  // NLIST, then (cell, value) pairs
            b.compactHeader("   CONSTANT HEAD", 3, 2, 1, 2)
                .int32(2)
                .int32(1)
                .real(9)
                .int32(6)
                .real(-9);
        });
        add("Method3", [](ModelBytes& b) {  // a layer number and a value per cell of a layer
            b.compactHeader("RECHARGE", 3, 2, 1, 3)
                .ints({1, 1, 1, 1, 1, 1})
                .reals({1, 1, 1, 1, 1, 1});
        });
        add("Method4", [](ModelBytes& b) {
            b.compactHeader("RECHARGE", 3, 2, 1, 4).reals({1, 1, 1, 1, 1, 1});
        });
        // NVAL counts the flow as well, so 3 stands for the flow and two names, and the single
        // entry is a cell number followed by three reals.
        add("Method5", [](ModelBytes& b) {  // NVAL, the auxiliary names, NLIST, entries
            b.compactHeader("WELLS", 3, 2, 1, 5).int32(3).text("IFACE").text("QFACT").int32(1);
            b.int32(2).real(-100).real(0).real(1);
        });
        add("Method6", method6);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Methods, BudgetLayout, testing::ValuesIn(methodCases()),
                         [](auto const& row) { return row.param.name; });

// Each layout gives the flow into the cells of a grid of two layers of 3 x 2 cells: a list
// summed by cell number (one number outside the grid passed over), a layer indicator per cell,
// layer 1's array, the first value of an entry with auxiliaries, MODFLOW 6's model cell.
struct CellFlowCase {
    std::string name;
    std::function<void(ModelBytes&)> record;
    // One value per cell, layer 1 before layer 2: the flow of cell n stands at index n - 1.
    std::vector<double> expected;
};
class BudgetCellFlows : public testing::TestWithParam<CellFlowCase> {};

TEST_P(BudgetCellFlows, PutEachFlowIntoItsCell) {
    ModelBytes b(8);
    GetParam().record(b);
    BudgetFile const file = parseBudgetFile(b.bytes(), "test.cbc");
    ASSERT_EQ(file.records.size(), 1u);
    // The 12 is the number of cells in both layers and the 6 the number in one layer, matching the
    // 3 x 2 x 2 headers of the cases.
    EXPECT_EQ(budgetCellFlows(file, file.records[0], 12, 6), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Methods, BudgetCellFlows,
    testing::Values(
        CellFlowCase{"Method1",
                     [](ModelBytes& b) {
                         b.compactHeader("STORAGE", 3, 2, 2, 1)
                             .reals({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
                     },
                     {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        CellFlowCase{"Method2",
                     [](ModelBytes& b) {
                         // Four entries. Cell 1 occurs twice and gets 9 + 1 = 10, cell 12 gets 4,
                         // and the 5 for cell 13 is dropped because the grid ends at 12.
                         b.compactHeader("CONSTANT HEAD", 3, 2, 2, 2).int32(4);
                         b.int32(1).real(9).int32(12).real(4).int32(1).real(1).int32(13).real(5);
                     },
                     {10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4}},
        CellFlowCase{"Method3",
                     [](ModelBytes& b) {
                         // The integers are the layer for each of the six positions. The second
                         // value has layer 2 and lands at index 6 + 1 = 7, the sixth at 6 + 5 =
                         // 11; the layer 1 cells above those two stay 0.
                         b.compactHeader("RECHARGE", 3, 2, 2, 3)
                             .ints({1, 2, 1, 1, 1, 2})
                             .reals({1, 2, 3, 4, 5, 6});
                     },
                     {1, 0, 3, 4, 5, 0, 0, 2, 0, 0, 0, 6}},
        CellFlowCase{"Method4",
                     [](ModelBytes& b) {
                         b.compactHeader("RECHARGE", 3, 2, 2, 4).reals({1, 1, 1, 1, 1, 1});
                     },
                     {1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0}},
        CellFlowCase{
            "Method5",
            [](ModelBytes& b) {
                // Both entries name cell 8, so their flows add up to -100 - 50 = -150 at index 7.
                // The auxiliary values 0 and 1 of each entry must not enter the sum.
                b.compactHeader("WELLS", 3, 2, 2, 5).int32(3).text("IFACE").text("QFACT").int32(2);
                b.int32(8).real(-100).real(0).real(1).int32(8).real(-50).real(0).real(1);
            },
            {0, 0, 0, 0, 0, 0, 0, -150, 0, 0, 0, 0}},
        CellFlowCase{"Method6",
                     [](ModelBytes& b) {
                         b.compactHeader("WEL", 3, 2, 2, 6)
                             .text("GWF")
                             .text("WEL-1")
                             .text("GWF")
                             .text("WEL-1");
                         // The entry's ids are 4 and 1. The flow -5 belongs to the first id, cell
                         // 4 of the model; the auxiliary 7 is left out.
                         b.int32(2).text("Q").int32(1).int32(4).int32(1).real(-5).real(7);
                     },
                     {0, 0, 0, -5, 0, 0, 0, 0, 0, 0, 0, 0}}),
    [](auto const& row) { return row.param.name; });

// Runs the parser for its failure alone and returns the message, so that the tests can compare the
// whole text.
std::string failure(std::string const& bytes) {
    return testing_support::commandFailure([&] { parseBudgetFile(bytes, "test.cbc"); });
}

// The whole first record settles that the reals have 4 bytes, so the short second one is reported
// as a truncation and not as a file of another kind. Records are numbered from 1 in the message.
TEST(BudgetFile, ARecordCutShortAfterWholeOnesIsATruncatedFile) {
    ModelBytes b(4);
    b.compactHeader("STORAGE", 3, 2, 1, 1).reals({1, 2, 3, 4, 5, 6});
    b.compactHeader("FLOW RIGHT FACE", 3, 2, 1, 1).reals({1, 2, 3, 4, 5});  // one value short
    EXPECT_EQ(failure(b.bytes()),
              "test.cbc: truncated: record 2 runs past the end of the file (after 1 whole "
              "records of 4-byte reals)");
}

// Each input breaks a different check: a tab in the label, a method code of 7, a control character
// in a method 6 name. All of them end in the same general message, while a head file and an empty
// file have messages of their own.
TEST(BudgetFile, FilesThatFitNeitherPrecisionAreNoBudget) {
    std::string const notBudget =
        "test.cbc: not a budget file: its records fit neither 4- nor 8-byte reals";
    ModelBytes unprintable(4);
    unprintable.compactHeader("FLOW\tRIGHT FACE", 3, 2, 1, 1).reals(rightFace);
    EXPECT_EQ(failure(unprintable.bytes()), notBudget);
    ModelBytes method7(4);
    method7.compactHeader("STORAGE", 3, 2, 1, 7).reals(rightFace);
    EXPECT_EQ(failure(method7.bytes()), notBudget);
    ModelBytes auxiliary(8);  // method 6 with a name that is not text
    auxiliary.compactHeader("WEL", 3, 2, 1, 6)
        .text("GWF")
        .text(std::string("WE\x01L", 4))
        .text("GWF")
        .text("W");
    auxiliary.int32(1).int32(0);
    EXPECT_EQ(failure(auxiliary.bytes()), notBudget);
    ModelBytes heads(4);  // a head file: its times stand where the budget's label begins
    heads.headRecord(3, 2, 1, rightFace);
    EXPECT_EQ(failure(heads.bytes()),
              "test.cbc: not a budget file but a head file (velmor-velocity --heads)");
    EXPECT_EQ(failure("# a text file\n1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20\n"),
              notBudget);
    EXPECT_EQ(failure(""), "test.cbc: is empty, not a budget file");
}

// Repeats collapse into one step and nothing is sorted: period 1, step 2 comes last because its
// record does. The pairs hold the period first, whereas compactHeader takes the step first.
TEST(BudgetFile, TheStepsAreListedInTheOrderTheyFirstAppear) {
    ModelBytes b(4);
    for (auto [kper, kstp] : {std::pair{1, 1}, {1, 1}, {2, 3}, {2, 3}, {1, 2}})
        b.compactHeader("STORAGE", 3, 2, 1, 1, kstp, kper).reals(rightFace);
    std::vector<BudgetStep> const steps = budgetSteps(parseBudgetFile(b.bytes(), "test.cbc"));
    EXPECT_EQ(steps, (std::vector<BudgetStep>{{1, 1}, {2, 3}, {1, 2}}));
}

// The real budget files: each walks to its last byte in the precision its model wrote.
struct RealBudget {
    std::string_view name, folder, file;
    int realBytes;
    std::size_t records, steps;
    std::string_view firstLabel;
    // As the header stores them. The layer count keeps its sign: compact files have it negative,
    // -5 for five layers, and the NonCompact case has a plain 3.
    std::int32_t ncol, nrow, nlay;
};

class RealBudgetFile : public testing::TestWithParam<RealBudget> {};

TEST_P(RealBudgetFile, WalksToItsLastByte) {
    RealBudget const& c = GetParam();
    std::filesystem::path const dir = e2e::sharedFixture(std::string(c.folder));
    // sharedFixture gives an empty path when the folder cannot be had; the test is then skipped.
    if (dir.empty()) GTEST_SKIP() << "no shared fixtures";
    BudgetFile const file = readBudgetFile(dir / c.file);
    EXPECT_EQ(file.realBytes, c.realBytes);
    EXPECT_EQ(file.records.size(), c.records);
    EXPECT_EQ(budgetSteps(file).size(), c.steps);
    ASSERT_FALSE(file.records.empty());
    // The last record must end exactly at the file size. A walk in the wrong precision, or one
    // that misjudged a record, would not arrive there.
    EXPECT_EQ(file.records.back().end, file.source->size());
    BudgetRecord const& first = file.records.front();
    EXPECT_EQ(first.text, c.firstLabel);
    EXPECT_EQ(std::vector<std::int32_t>({first.ncol, first.nrow, first.nlay}),
              std::vector<std::int32_t>({c.ncol, c.nrow, c.nlay}));
}

// Records and steps are counted over the whole file: ThreePeriods has 94 records in 12 steps. For
// a FLOW-JA-FACE record the first dimension is the length of one flat array, 7734 or 12303, with 1
// for the rows and -1 for the layers.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealBudgetFile,
    testing::Values(
        RealBudget{"Example1Modflow2005", "mp7-ex1-mf2005", "example_1.BUD", 4, 7, 1,
                   "CONSTANT HEAD", 20, 21, -3},
        RealBudget{"Example1Modflow6", "mp7-ex1-mf6", "ex01_mf6.bud", 8, 4, 1, "FLOW-JA-FACE", 7734,
                   1, -1},
        RealBudget{"DemoS", "mp5-demo-s", "demo-s.bud", 4, 7, 1, "CONSTANT HEAD", 27, 27, -5},
        RealBudget{"Freyberg", "mf6-freyberg", "freyberg.cbc", 8, 7, 1, "STO-SS", 20, 40, -1},
        RealBudget{"ThreePeriods", "mp6-example", "example.bud", 4, 94, 12, "CONSTANT HEAD", 25, 25,
                   -5},
        RealBudget{"DoublePrecision2005", "mf2005-double", "testsfr2.lpf.cbc", 8, 48, 12, "STORAGE",
                   100, 7, -1},
        RealBudget{"NonCompact", "bad-noncompact", "t5.cbc", 4, 1, 1, "MNW", 101, 101, 3},
        RealBudget{"Vertices", "bad-disv", "ex02_mf6.bud", 8, 4, 1, "FLOW-JA-FACE", 12303, 1, -1}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
