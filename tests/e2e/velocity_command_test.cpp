// The built velmor-velocity run on the real model outputs, as a user runs it.
#include "commands/velocity_command.hpp"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>

#include "command_run.hpp"
#include "convert/velocity_from_budget.hpp"
#include "e2e/velmor_run.hpp"
#include "input/velocity_field.hpp"
#include "model/budget_file.hpp"
#include "model/grid_geometry.hpp"
#include "model/head_file.hpp"
#include "model/ibound.hpp"
#include "model/model_file_builder.hpp"
#include "model/model_grid.hpp"
#include "textio/free_form.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;
using testing_support::CommandOutcome;
using testing_support::readFile;
using testing_support::writeFile;

// The six blocks of a VELOCITY.DAT as written, no-data marks kept.
std::array<std::vector<double>, 6> sixBlocks(std::string const& text, std::size_t cells) {
    // The text is a title, then six blocks of values with two records between one block and the
    // next. The checks are EXPECT_ and not ASSERT_ because ASSERT_ returns without a value, which
    // a function with a result cannot do; a failed read therefore shows as a failure here while
    // the caller goes on.
    std::array<std::vector<double>, 6> blocks;
    FreeFormReader in(text);
    EXPECT_EQ(in.skipText(), ReadStatus::ok);
    for (std::size_t b = 0; b < 6; ++b) {
        if (b > 0) {
            EXPECT_EQ(in.skipText(), ReadStatus::ok);
            EXPECT_EQ(in.skipText(), ReadStatus::ok);
        }
        // The vector must have its full size before the read, since the span handed to the reader
        // takes its length from it. That length is also the number of values asked for.
        blocks[b].assign(cells, 0.0);
        EXPECT_EQ(in.read({FreeTarget(std::span<double>(blocks[b]))}), ReadStatus::ok);
    }
    return blocks;
}

// VELOCITY.DAT as velmor reads it.
VelocityField velmorReading(std::string const& text, std::int32_t nrow, std::int32_t ncol) {
    // The field keeps four of the six blocks: velocities at the cell centre and at the face, along
    // columns and along rows. They correspond to indices 1, 2, 4 and 5 of sixBlocks, the pairing
    // the first test checks value by value.
    VelocityField field{GridArray<double>(nrow, ncol), GridArray<double>(nrow, ncol),
                        GridArray<double>(nrow, ncol), GridArray<double>(nrow, ncol)};
    // A fifth grid of the same shape is handed to the parser as working room; what it holds
    // afterwards is not looked at.
    GridArray<double> scratch(nrow, ncol);
    parseVelocityField(text, field, scratch);
    return field;
}

// Fixture of all tests here. Each run is a real process started in the folder work, so relative
// file names in the arguments and the files the command writes both resolve there.
class VelocityCommand : public testing_support::CommandFolder {
protected:
    CommandOutcome run(std::vector<std::string> const& args) {
        return testing_support::runIn(work, VELMOR_VELOCITY_EXE, args);
    }
    // Gives the file as the latest run left it. A test that compares two runs has to read the
    // first result before it starts the second, because both write the same VELOCITY.DAT.
    std::string written(std::string const& name) { return readFile(work / name); }
};

// Builds the line the command prints for a file it has written. The parameters are all numbers of
// the same type, so a swapped pair compiles: rows come before columns, and the period before the
// step.
std::string consoleLine(std::string const& file, int nrow, int ncol, int layer, int kper,
                        int kstp) {
    std::ostringstream s;
    s << file << ": " << nrow << " rows x " << ncol << " columns, layer " << layer << ", period "
      << kper << ", step " << kstp << "\n";
    return s.str();
}

TEST_F(VelocityCommand, Example1GivesTheTrackersTravelTimeAcrossACell) {
    // The models lie outside this test's own files. Without them the test is skipped, not failed.
    fs::path const f = e2e::sharedFixture("mp7-ex1-mf2005");
    if (f.empty()) GTEST_SKIP() << "no shared fixtures";
    // Neither porosity nor layer type is given on the command line, so both come from the basic
    // data file. Layer, period and step are left out too, and the output below shows layer 1,
    // period 1, step 1 taken.
    CommandOutcome const out = run(
        {"--budget", (f / "example_1.BUD").string(), "--dis", (f / "example_1.dis").string(),
         "--heads", (f / "example_1.hed").string(), "--mpbas", (f / "example_1.mpbas").string()});
    // Layer 1 takes its water from recharge and from layer 2: no plan flow.
    EXPECT_EQ(out.err,
              "velmor-velocity: warning: layer 1, period 1, step 1: 100 % of the inflow enters "
              "from recharge and the layer below: the flow is not two-dimensional\n");
    // The two shares, 89 % and 11 %, add up to the 100 % of the warning. The warning goes to the
    // error stream and leaves the status at 0.
    EXPECT_EQ(out.out,
              "inflow to layer 1, period 1, step 1: 89 % recharge, 11 % the layer below\n" +
                  consoleLine("VELOCITY.DAT", 21, 20, 1, 1, 1));
    // An ASSERT_, because everything after it needs the file this run writes.
    ASSERT_EQ(out.status, 0);
    std::string const text = written("VELOCITY.DAT");
    // Only the part of the title before the first " - " is fixed. Were that separator absent, find
    // would give npos, substr the whole text, and the comparison would fail.
    EXPECT_EQ(text.substr(0, text.find(" - ")),
              "Velocity field from example_1.BUD layer 1 period 1 step 1 rows 21 columns 20 "
              "length feet time days");
    VelocityField const v = velmorReading(text, 21, 20);
    // The centre value is the mean of the two face velocities computed below: (0.111807 +
    // 0.169566) / 2 = 0.1406865, which agrees with this figure to the digits shown.
    EXPECT_NEAR(v.vColCentre(1, 3), 0.14068615, 5e-9);
    EXPECT_NEAR(v.vRowCentre(1, 3), 0.0011045, 5e-8);

    // The cell's own velocities on its left and right faces, from the budget: with the linear
    // interpolation of the tracker, the time from the centre to the right face.
    BudgetFile const budget = readBudgetFile(f / "example_1.BUD");
    ModelGrid const grid = readDisFile(f / "example_1.dis");
    FaceFlows const flows = faceFlowsOf(budget, grid, {1, 1});
    HeadFile const heads = readHeadFile(f / "example_1.hed");
    std::vector<double> const h = headValues(heads, *findHeads(heads, 1, 1, 1));
    // Index 2 counts from zero, so it is row 1, column 3 of layer 1, the cell (1, 3) read above.
    // The layer is convertible and the head, about 338.91, stands 118.91 above the bottom at 220;
    // that is the saturated thickness.
    double const b = h[2] - 220.0;
    EXPECT_NEAR(b, 118.91342, 1e-5);
    // Flow is stored at the right face of each cell, so the left face of column 3 is the right
    // face of column 2, index 1. Each flow is divided by the open area: row width 500, times
    // thickness, times porosity 0.1.
    double const v1 = flows.right[1] / (500 * b * 0.1), v2 = flows.right[2] / (500 * b * 0.1);
    EXPECT_NEAR(v1, 0.111807, 5e-7);
    EXPECT_NEAR(v2, 0.169566, 5e-7);
    // With velocity linear across the cell, the time is the logarithm of the end velocity over the
    // start velocity, divided by the gradient. Here ln(0.169566 / 0.140686) is about 0.18671, the
    // gradient 0.057759 / 500 is about 0.00011552, and the quotient about 1616.3.
    double const t = std::log(v2 / v.vColCentre(1, 3)) / ((v2 - v1) / 500.0);
    EXPECT_NEAR(t, 1616.2732, 1e-3);  // the third record of pathline 1 in example_1a.pathline7

    // Every value as computed, bit for bit, after velmor's reading (no cell is inactive here).
    LayerCells cells;
    // One index serves the heads of the layer and the arrays of the whole grid, which holds for
    // layer 1 alone, as its cells come first. Water above the top does not thicken a cell, hence
    // the smaller of head and top.
    for (std::size_t c = 0; c < grid.cellsPerLayer(); ++c) {
        cells.thickness.push_back(std::min(h[c], grid.top[c]) - grid.botm[c]);
        cells.porosity.push_back(0.1);
        cells.flowing.push_back(1);
    }
    // The same calculation done in this process, to be set against what the program wrote and the
    // parser read back.
    LayerVelocities const computed = layerVelocities(grid, flows, cells);
    // Exact equality, with no tolerance, demands that the text carries enough digits to give back
    // the same double. Blocks 1 and 2 are the centre velocities, 4 and 5 those at the faces.
    EXPECT_TRUE(std::equal(computed.blocks[1].begin(), computed.blocks[1].end(),
                           v.vColCentre.values().begin()));
    EXPECT_TRUE(std::equal(computed.blocks[2].begin(), computed.blocks[2].end(),
                           v.vRowCentre.values().begin()));
    EXPECT_TRUE(std::equal(computed.blocks[4].begin(), computed.blocks[4].end(),
                           v.vColFace.values().begin()));
    EXPECT_TRUE(std::equal(computed.blocks[5].begin(), computed.blocks[5].end(),
                           v.vRowFace.values().begin()));
}

// The same model run by MODFLOW 6: every velocity of each layer close to the MODFLOW-2005
// one, measured against the largest of the layer.
TEST_F(VelocityCommand, Modflow6RunOfExample1AgreesWithTheModflow2005Run) {
    fs::path const a = e2e::sharedFixture("mp7-ex1-mf2005"), b = e2e::sharedFixture("mp7-ex1-mf6");
    if (a.empty() || b.empty()) GTEST_SKIP() << "no shared fixtures";
    for (std::string layer : {"1", "2", "3"}) {
        // The MODFLOW-2005 run comes first and its blocks are copied out at once, since the second
        // run replaces VELOCITY.DAT. The assertion guards against comparing with a file left from
        // the previous layer.
        ASSERT_EQ(run({"--budget", (a / "example_1.BUD").string(), "--dis",
                       (a / "example_1.dis").string(), "--heads", (a / "example_1.hed").string(),
                       "--mpbas", (a / "example_1.mpbas").string(), "--layer", layer})
                      .status,
                  0);
        // 420 is 21 rows times 20 columns, one layer.
        auto const old = sixBlocks(written("VELOCITY.DAT"), 420);
        CommandOutcome const out =
            run({"--budget", (b / "ex01_mf6.bud").string(), "--grb",
                 (b / "ex01_mf6.dis.grb").string(), "--heads", (b / "ex01_mf6.hed").string(),
                 "--mpbas", (b / "ex01_mf6.mpbas").string(), "--layer", layer});
        ASSERT_EQ(out.status, 0) << out.err;
        auto const mf6 = sixBlocks(written("VELOCITY.DAT"), 420);
        // Differences are weighed against the layer's largest velocity, not cell by cell, because
        // a relative error means little where the velocity is close to zero. The limit is half a
        // percent of that largest value.
        double largest = 0, worst = 0;
        // Blocks 0 and 3 take no part, just as they are absent from the field that velmor keeps.
        for (std::size_t k : {1u, 2u, 4u, 5u})
            for (double x : old[k]) largest = std::max(largest, std::fabs(x));
        for (std::size_t k : {1u, 2u, 4u, 5u})
            for (std::size_t c = 0; c < 420; ++c)
                worst = std::max(worst, std::fabs(old[k][c] - mf6[k][c]));
        EXPECT_LT(worst, 0.005 * largest) << "layer " << layer;
    }
}

TEST_F(VelocityCommand, GridFilesOfDemoSGiveTheClassicWidthsInBothReadings) {
    fs::path const f = e2e::sharedFixture("mp5-demo-s"),
                   classic = e2e::sharedFixture("modpath-demo-s");
    if (f.empty() || classic.empty()) GTEST_SKIP() << "no shared fixtures";
    // A confined layer has the full thickness of its cells whatever the head, so this run needs no
    // --heads.
    CommandOutcome const out =
        run({"--budget", (f / "demo-s.bud").string(), "--dis", (f / "demo-s.dis").string(),
             "--porosity", "0.3", "--layer", "2", "--layer-type", "confined", "--grid-files"});
    // The exact text also fixes the order in which the files are reported: the two grid files
    // first, the velocity file last.
    EXPECT_EQ(out.out,
              "inflow to layer 2, period 1, step 1: 85 % the layer above, 15 % the layer "
              "below\n" +
                  consoleLine("BAS.DAT", 27, 27, 2, 1, 1) +
                  consoleLine("BCF.DAT", 27, 27, 2, 1, 1) +
                  consoleLine("VELOCITY.DAT", 27, 27, 2, 1, 1));
    ASSERT_EQ(out.status, 0) << out.err;

    // The classic files go into a folder of their own under the names BAS.DAT and BCF.DAT, the
    // names the command itself uses, so that one reader can take both sets without either
    // replacing the other.
    fs::path const old = dir / "classic";
    fs::create_directories(old);
    fs::copy_file(classic / "demo-s.bas", old / "BAS.DAT");
    fs::copy_file(classic / "demo-s.bcf", old / "BCF.DAT");
    GridGeometry const expected = readGridGeometry(old);
    GridGeometry const ours = readGridGeometry(work);  // by the control records
    // These two are assertions because the plain reading below is sized for exactly 27 columns and
    // 27 rows.
    ASSERT_EQ(ours.ncol, 27);
    ASSERT_EQ(ours.nrow, 27);
    // The grid files describe all five layers of the model, although velocities were asked for
    // layer 2 alone.
    EXPECT_EQ(ours.nlay, 5);
    // Copies the one-based array into a plain vector, so that the whole list is compared and a
    // failure prints the values.
    auto list = [](OneBased<double> const& a) {
        return std::vector<double>(a.values().begin(), a.values().end());
    };
    EXPECT_EQ(list(ours.delr), list(expected.delr));
    EXPECT_EQ(list(ours.delc), list(expected.delc));
    // The plain reading: five records skipped, the column widths, one record, the row widths.
    std::string const bcf = written("BCF.DAT");
    // Reads the same file a second time without interpreting its control records, by counting
    // records alone. The layout must suit both ways of reading, so a record added or dropped
    // before the widths breaks this one.
    FreeFormReader in(bcf);
    std::vector<double> delr(27), delc(27);
    for (int k = 0; k < 5; ++k) ASSERT_EQ(in.skipText(), ReadStatus::ok);
    ASSERT_EQ(in.read({FreeTarget(std::span<double>(delr))}), ReadStatus::ok);
    ASSERT_EQ(in.skipText(), ReadStatus::ok);
    ASSERT_EQ(in.read({FreeTarget(std::span<double>(delc))}), ReadStatus::ok);
    EXPECT_EQ(delr, list(expected.delr));
    EXPECT_EQ(delc, list(expected.delc));

    // Layer 2 lies under the confining bed of layer 1: its top is the bed's bottom, 200, so a
    // confined cell is 200 - 150 thick.
    BudgetFile const budget = readBudgetFile(f / "demo-s.bud");
    ModelGrid const grid = readDisFile(f / "demo-s.dis");
    FaceFlows const flows = faceFlowsOf(budget, grid, {1, 1});
    VelocityField const v = velmorReading(written("VELOCITY.DAT"), 27, 27);
    // The index runs over the whole grid, unlike the velocity field, which holds one layer and is
    // addressed by row and column.
    std::size_t const n = grid.cell(2, 14, 14);
    // Cell n - 1 is the neighbour to the left in the same row, and its right face is this cell's
    // left face. The mean of both flows is divided by row width 40, thickness 50 and porosity 0.3:
    // 40 x 50 x 0.3 = 600, and 1200 with the 2 of the mean.
    EXPECT_DOUBLE_EQ(v.vColCentre(14, 14),
                     (flows.right[n - 1] + flows.right[n]) / (2 * 40.0 * 50.0 * 0.3));
}

// The picture of the map shades what the basic data file marks: inactive cells (IBOUND 0) and
// constant-head cells (IBOUND < 0), which BAS.DAT passes on.
TEST_F(VelocityCommand, GridFilesKeepTheInactiveAndConstantHeadCells) {
    fs::path const f = e2e::sharedFixture("mp7-ex1-mf2005");
    if (f.empty()) GTEST_SKIP() << "no shared fixtures";
    std::string ibound = "-1 1 0";  // row 1, columns 1-3
    // The three values above are indices 0 to 2, so the loop adds 417 more to reach 420. A new
    // line begins at each multiple of 20, which gives 21 rows of 20 columns.
    for (int k = 3; k < 420; ++k) ibound += k % 20 == 0 ? "\n1" : " 1";
    // The marked array belongs to layer 1; the next two constants are IBOUND of layers 2 and 3,
    // and the last three the porosities. The run passes neither --porosity nor --layer-type, so
    // this file has to supply both.
    writeFile(work / "marked.mpbas",
              "1e30 1e30\n0\n1 0 0\nINTERNAL 1 (FREE) -1\n" + ibound +
                  "\nCONSTANT 1\nCONSTANT 1\nCONSTANT 0.1\nCONSTANT 0.1\nCONSTANT 0.1\n");
    CommandOutcome const out =
        run({"--budget", (f / "example_1.BUD").string(), "--dis", (f / "example_1.dis").string(),
             "--heads", (f / "example_1.hed").string(), "--mpbas", "marked.mpbas", "--grid-files"});
    ASSERT_EQ(out.status, 0) << out.err;
    IboundLayer const layer1 = readIbound(work, 21, 20, 1);
    // Values may be looked at only after a successful reading; otherwise the reason is in unread,
    // which the failure message prints.
    ASSERT_TRUE(layer1.read()) << layer1.unread;
    EXPECT_EQ(layer1.values(1, 1), -1);
    EXPECT_EQ(layer1.values(1, 2), 1);
    EXPECT_EQ(layer1.values(1, 3), 0);
    IboundLayer const layer2 = readIbound(work, 21, 20, 2);
    ASSERT_TRUE(layer2.read()) << layer2.unread;
    // The same position holds -1 in layer 1, so a 1 here shows that the layers are not mixed up.
    EXPECT_EQ(layer2.values(1, 1), 1);
    // The constant-head cell flows; the inactive one has no velocity.
    VelocityField const v = velmorReading(written("VELOCITY.DAT"), 21, 20);
    // The budget is that of the unmarked model, in which cell (1, 3) has a velocity of about
    // 0.1407. The zero expected there can therefore come only from the IBOUND in marked.mpbas. In
    // this reading a no-data mark arrives as 0.
    EXPECT_NE(v.vColCentre(1, 1), 0.0);
    EXPECT_EQ(v.vColCentre(1, 3), 0.0);
}

TEST_F(VelocityCommand, FreybergInactiveCellsAreMarkedInEveryBlock) {
    fs::path const f = e2e::sharedFixture("mf6-freyberg");
    if (f.empty()) GTEST_SKIP() << "no shared fixtures";
    // No layer type is given: the binary grid file carries the type of each cell, which the count
    // of convertible cells below also uses.
    CommandOutcome const out =
        run({"--budget", (f / "freyberg.cbc").string(), "--grb", (f / "freyberg.dis.grb").string(),
             "--heads", (f / "freyberg.hds").string(), "--porosity", "0.3"});
    ASSERT_EQ(out.status, 0) << out.err;
    // The raw blocks are needed here, because velmor's reading turns the no-data mark into 0 and
    // an inactive cell could no longer be told from a still one.
    auto const blocks = sixBlocks(written("VELOCITY.DAT"), 800);
    ModelGrid const grid = readBinaryGridFile(f / "freyberg.dis.grb");
    HeadFile const heads = readHeadFile(f / "freyberg.hds");
    std::vector<double> const h = headValues(heads, *findHeads(heads, 1, 1, 1));
    int marked = 0, thinner = 0;
    for (std::size_t c = 0; c < 800; ++c) {
        // A cell must carry the mark in all six blocks or in none; a mix would leave it inactive
        // for one component and flowing for another. The mark is compared exactly, so it has to
        // survive being written as text.
        bool const all = std::all_of(blocks.begin(), blocks.end(),
                                     [&](auto const& b) { return b[c] == noVelocity; });
        bool const none = std::none_of(blocks.begin(), blocks.end(),
                                       [&](auto const& b) { return b[c] == noVelocity; });
        EXPECT_TRUE(all || none) << "cell " << c;
        EXPECT_EQ(all, grid.idomain[c] == 0) << "cell " << c;
        marked += all;
        // Counts active cells whose head lies below their top, the cells whose thickness depends
        // on the head.
        thinner += none && h[c] < grid.top[c];  // convertible: the water table, not the top
    }
    // The 95 inactive and 705 active convertible cells make up the 800 of the grid, so no active
    // cell is of another type.
    EXPECT_EQ(marked, 95);
    int convertible = 0;
    for (std::size_t c = 0; c < 800; ++c)
        convertible += grid.idomain[c] > 0 && grid.icelltype[c] == 1;
    EXPECT_EQ(convertible, 705);
    // Makes sure that the model really contains the case of a water table below the top; without
    // one, this run would not exercise the reduced thickness.
    EXPECT_GT(thinner, 0);
}

TEST_F(VelocityCommand, AStepOfSeveralIsChosenByPeriodAndStep) {
    fs::path const f = e2e::sharedFixture("mp6-example");
    if (f.empty()) GTEST_SKIP() << "no shared fixtures";
    std::vector<std::string> args = {
        "--budget", (f / "example.bud").string(), "--dis",   (f / "example.dis").string(),
        "--heads",  (f / "example.hed").string(), "--mpbas", (f / "example.mpbas").string()};
    // With several steps in the file and none chosen, the command lists them and stops. All 12 are
    // written out, 1 + 10 + 1 over the three periods; the ManySteps case shows how a longer list
    // is shortened.
    CommandOutcome const none = run(args);
    EXPECT_EQ(none.err,
              "velmor-velocity: " + (f / "example.bud").string() +
                  ": holds 12 time steps (period:step 1:1, 2:1, 2:2, 2:3, 2:4, 2:5, 2:6, 2:7, "
                  "2:8, 2:9, 2:10, 3:1); choose one with --period P --step S\n");
    EXPECT_EQ(none.status, 1);
    // Added to the same arguments, so the choice of step and layer is the only difference from the
    // refused run. Layer 5 is the lowest of this model, so no inflow can come from a layer below.
    args.insert(args.end(), {"--period", "3", "--step", "1", "--layer", "5"});
    CommandOutcome const chosen = run(args);
    EXPECT_EQ(chosen.err,
              "velmor-velocity: warning: layer 5, period 3, step 1: 100 % of the inflow enters "
              "from the layer above: the flow is not two-dimensional\n");
    EXPECT_EQ(chosen.out, "inflow to layer 5, period 3, step 1: 100 % the layer above\n" +
                              consoleLine("VELOCITY.DAT", 25, 25, 5, 3, 1));
    EXPECT_EQ(chosen.status, 0);
}

TEST_F(VelocityCommand, HelpListsTheOptions) {
    CommandOutcome const out = run({"--help"});
    EXPECT_EQ(out.status, 0);
    // rfind with position 0 can match only at the start of the text, so this tests that the help
    // begins with the usage line.
    EXPECT_EQ(
        out.out.rfind(
            "Usage: velmor-velocity (--sim FILE [--model NAME] | --nam FILE | --budget FILE", 0),
        0u);
    // The blank after "--layer" matters: without it, the entry for --layer-type alone would
    // satisfy the search.
    for (char const* option : {"--budget", "--dis", "--grb", "--heads", "--porosity", "--mpbas",
                               "--layer ", "--period", "--step", "--layer-type", "--grid-files"})
        EXPECT_NE(out.out.find(option), std::string::npos) << option;
}

// Mistakes of the command line itself: the usage line, status 2, and -h answered as --help.
TEST_F(VelocityCommand, CommandLineMistakesGiveTheUsageLine) {
    // The usage text is taken from the command's own definition, so rewording it there does not
    // break this test; only the frame around it is fixed here.
    std::string const usage =
        "; usage: velmor-velocity " + std::string(velocityCommand().usage) + " (see --help)\n";
    CommandOutcome const bare = run({});
    EXPECT_EQ(bare.status, 2);
    EXPECT_EQ(bare.err, "velmor-velocity: option '--budget' is required" + usage);
    // None of these files exists, yet the status is 2 and not the 1 of bad input: the arguments
    // are checked before any file is opened.
    CommandOutcome const twice = run({"--budget", "b.cbc", "--grb", "a.grb", "--grb", "b.grb"});
    EXPECT_EQ(twice.status, 2);
    EXPECT_EQ(twice.err, "velmor-velocity: option '--grb' given twice" + usage);
    CommandOutcome const shortHelp = run({"-h"});
    EXPECT_EQ(shortHelp.status, 0);
    EXPECT_EQ(shortHelp.out, run({"--help"}).out);
    // Holds for all the runs of this test, since they share one folder.
    EXPECT_FALSE(fs::exists(work / "VELOCITY.DAT"));
}

// Bad input: one line naming the file and the reason, status 1, and an older VELOCITY.DAT
// left as it was.
struct BadInput {
    // Becomes the last part of the test's name, so it must be unique among the cases and made of
    // letters and digits.
    std::string name;
    std::function<void(fs::path const& work, fs::path const& f)> prepare;  // files of the case
    // A function, not a ready list, because the cases are built when the tests are registered,
    // while the fixture folder is passed in by the running test.
    std::function<std::vector<std::string>(fs::path const& f)> args;       // f: the fixtures
    // The expected message without the leading "velmor-velocity: " and the closing line break,
    // which the test adds.
    std::function<std::string(fs::path const& f)> line;
};

fs::path ex1(fs::path const& f, std::string const& file) { return f / "mp7-ex1-mf2005" / file; }
// Cases replace paths by position: index 1 is the budget, 3 the discretisation file and 5 the
// heads. Further options go behind these six entries, so the positions stay valid; changing the
// order here silently changes the meaning of the cases.
std::vector<std::string> ex1Args(fs::path const& f, std::vector<std::string> more) {
    std::vector<std::string> args = {"--budget", ex1(f, "example_1.BUD").string(),
                                     "--dis",    ex1(f, "example_1.dis").string(),
                                     "--heads",  ex1(f, "example_1.hed").string()};
    args.insert(args.end(), more.begin(), more.end());
    return args;
}
// For the cases that use the fixtures as they are and need no file of their own in work.
void nothing(fs::path const&, fs::path const&) {}

class BadVelocityInput : public VelocityCommand, public testing::WithParamInterface<BadInput> {};

TEST_P(BadVelocityInput, EndsWithItsLineAndLeavesTheOldFile) {
    // The common parent folder, not one model, since a case may combine files of several models.
    fs::path const f = fs::path(VELMOR_SHARED_DIR) / "fixtures" / "real";
    if (!fs::exists(f / "mp7-ex1-mf2005")) GTEST_SKIP() << "no shared fixtures";
    BadInput const& c = GetParam();
    writeFile(work / "VELOCITY.DAT", "an older velocity file\n");
    c.prepare(work, f);
    // Sorted, because a directory is walked in no defined order and two listings of the same files
    // could otherwise differ.
    auto listing = [&] {
        std::vector<std::string> names;
        for (auto const& entry : fs::directory_iterator(work))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    // Taken after prepare, so that the case's own files and the old VELOCITY.DAT count as present
    // beforehand.
    std::vector<std::string> const before = listing();
    CommandOutcome const out = run(c.args(f));
    // Compares the whole error stream, so an extra warning or a second line fails the case as
    // well.
    EXPECT_EQ(out.err, "velmor-velocity: " + c.line(f) + "\n");
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(written("VELOCITY.DAT"), "an older velocity file\n");
    EXPECT_EQ(listing(), before);  // nothing written, no temporary left
    // Refused before any array is sized from what the input claims (the claims below need 8 GB):
    // the run stays far under a gigabyte, also with the sanitizers' shadow memory.
    struct rusage usage {};
    // RUSAGE_CHILDREN reports the largest child this test process has waited for so far, not just
    // the last one. When all cases run in one process, one large run makes the later ones fail
    // too. Linux gives the figure in kB, so the limit is 1 GiB.
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 1024 * 1024) << "kB of peak resident memory";
}

std::string const notBudget = ": not a budget file: its records fit neither 4- nor 8-byte reals";

INSTANTIATE_TEST_SUITE_P(
    Cases, BadVelocityInput,
    testing::Values(
        BadInput{"HeadFileAsBudget", nothing,
                 [](auto const& f) {
                     return std::vector<std::string>{
                         "--budget",     ex1(f, "example_1.hed").string(),
                         "--dis",        ex1(f, "example_1.dis").string(),
                         "--porosity",   "0.1",
                         "--layer-type", "confined"};
                 },
                 [](auto const& f) {
                     return ex1(f, "example_1.hed").string() +
                            ": not a budget file but a head file (velmor-velocity --heads)";
                 }},
        BadInput{"BudgetAsHeads", nothing,
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "convertible"});
                     // Puts the budget's path in place of the heads, leaving the --heads option
                     // itself where it is.
                     a[5] = a[1];
                     return a;
                 },
                 [](auto const& f) {
                     return ex1(f, "example_1.BUD").string() +
                            ": not a head file but a budget file of cell-by-cell flows "
                            "(velmor-velocity --budget)";
                 }},
        BadInput{"TextFileAsBudget", nothing,
                 [](auto const& f) {
                     // The text file stands for both inputs, and as a discretisation file it is in
                     // order; the message must therefore complain of its use as a budget.
                     return std::vector<std::string>{
                         "--budget",     ex1(f, "example_1.dis").string(),
                         "--dis",        ex1(f, "example_1.dis").string(),
                         "--porosity",   "0.1",
                         "--layer-type", "confined"};
                 },
                 [](auto const& f) { return ex1(f, "example_1.dis").string() + notBudget; }},
        BadInput{"BudgetMissing", nothing,
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     // A relative name, looked up in work, where no case file of this name is
                     // made. The message repeats it as given, not as a full path.
                     a[1] = "none.BUD";
                     return a;
                 },
                 [](auto const&) {
                     return std::string(
                         "none.BUD: cannot be opened or read: No such file or directory");
                 }},
        // a file written in the working directory must not replace one the run reads
        BadInput{"InputNamedAsAnOutput",
                 [](auto const& w, auto const& f) {
                     fs::copy_file(ex1(f, "example_1.mpbas"), w / "BAS.DAT");
                 },
                 [](auto const& f) {
                     // The copied file is a valid basic data file. What makes it unacceptable is
                     // --grid-files, which makes BAS.DAT an output of the same run.
                     return ex1Args(f, {"--mpbas", "BAS.DAT", "--grid-files"});
                 },
                 [](auto const&) {
                     return std::string(
                         "BAS.DAT: is also read by this run (BAS.DAT); rename the input");
                 }},
        BadInput{"BudgetAsDis", nothing,
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     a[3] = a[1];
                     return a;
                 },
                 [](auto const& f) {
                     return ex1(f, "example_1.BUD").string() +
                            ": a budget file of cell-by-cell flows (velmor-velocity --budget), "
                            "not the text of a MODFLOW-2005 discretisation file";
                 }},
        BadInput{"TruncatedBudget",
                 [](auto const& w, auto const& f) {
                     std::string const bytes = readFile(ex1(f, "example_1.BUD"));
                     // The ten missing bytes belong to record 7. The six before it are whole and
                     // establish the size of the reals, so the message can speak of truncation and
                     // not of a foreign file.
                     writeFile(w / "cut.BUD", bytes.substr(0, bytes.size() - 10));
                 },
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     a[1] = "cut.BUD";
                     return a;
                 },
                 [](auto const&) {
                     return std::string(
                         "cut.BUD: truncated: record 7 runs past the end of the file (after 6 "
                         "whole records of 4-byte reals)");
                 }},
        // counts that no file of its size holds: refused by the walk, never sized
        BadInput{"FlowJaFaceClaimingTwoBillionValues",
                 [](auto const& w, auto const&) {
                     testing_support::ModelBytes b(4);
                     // The first record is complete, 20 x 21 x 3 = 1260 values, so the walk
                     // recognises 4-byte reals. The second claims 2147483647 values, the largest
                     // 32-bit integer and over 8 GB, but brings three.
                     b.compactHeader("FLOW RIGHT FACE", 20, 21, 3, 1)
                         .reals(std::vector<double>(1260, 0.0))
                         .compactHeader("    FLOW-JA-FACE", 2147483647, 1, 1, 1)
                         .reals({1, 2, 3});
                     writeFile(w / "huge.cbc", b.bytes());
                 },
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     a[1] = "huge.cbc";
                     return a;
                 },
                 [](auto const&) {
                     return std::string(
                         "huge.cbc: truncated: record 2 runs past the end of the file (after 1 "
                         "whole records of 4-byte reals)");
                 }},
        BadInput{"FirstRecordClaimingTwoBillionCells",
                 [](auto const& w, auto const&) {
                     testing_support::ModelBytes b(4);
                     // 46341 x 46341 is 2147488281, just above the 32-bit limit of 2147483647, so
                     // the product has to be formed in a wider type. As it is the first record
                     // that does not fit, no size of real is established and the file counts as no
                     // budget at all.
                     b.budgetHeader("FLOW RIGHT FACE", 46341, 46341, 1).reals({1, 2, 3});
                     writeFile(w / "claim.cbc", b.bytes());
                 },
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     a[1] = "claim.cbc";
                     return a;
                 },
                 [](auto const&) { return "claim.cbc" + notBudget; }},
        BadInput{"NoFaceFlows",
                 [](auto const& w, auto const&) {
                     // A grid of 3 layers, 101 rows and 101 columns with cells 10 wide, top at 30
                     // and bottoms at 20, 10 and 0. It is written here so that the refusal
                     // concerns the budget and not the grid.
                     writeFile(w / "t5.dis",
                               "3 101 101 1 4 2\n0 0 0\nCONSTANT 10\nCONSTANT 10\nCONSTANT 30\n"
                               "CONSTANT 20\nCONSTANT 10\nCONSTANT 0\n");
                 },
                 [](auto const& f) {
                     return std::vector<std::string>{
                         "--budget",     (f / "bad-noncompact" / "t5.cbc").string(),
                         "--dis",        "t5.dis",
                         "--porosity",   "0.3",
                         "--layer-type", "confined"};
                 },
                 [](auto const& f) {
                     return (f / "bad-noncompact" / "t5.cbc").string() +
                            ": no face-flow records (FLOW RIGHT FACE, FLOW FRONT FACE, "
                            "FLOW-JA-FACE) for period 1, step 1";
                 }},
        // a long transient run: the first steps and the last ones, the count in full
        BadInput{"ManySteps",
                 [](auto const& w, auto const&) {
                     testing_support::ModelBytes b(4);
                     // Period 2 with steps 1 to 25, each a whole record of 1260 values. The list
                     // is expected to show the first ten and the last five with dots between, and
                     // the count of 25 in full.
                     for (int step = 1; step <= 25; ++step)
                         b.compactHeader("FLOW RIGHT FACE", 20, 21, 3, 1, step, 2)
                             .reals(std::vector<double>(1260, 0.0));
                     writeFile(w / "long.cbc", b.bytes());
                 },
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     a[1] = "long.cbc";
                     return a;
                 },
                 [](auto const&) {
                     return std::string(
                         "long.cbc: holds 25 time steps (period:step 2:1, 2:2, 2:3, 2:4, 2:5, "
                         "2:6, 2:7, 2:8, 2:9, 2:10, ..., 2:21, 2:22, 2:23, 2:24, 2:25); choose "
                         "one with --period P --step S");
                 }},
        BadInput{"AbsentStep", nothing,
                 [](auto const& f) {
                     return ex1Args(f, {"--porosity", "0.1", "--period", "2", "--step", "1",
                                        "--layer-type", "confined"});
                 },
                 [](auto const& f) {
                     return ex1(f, "example_1.BUD").string() +
                            ": no records for period 2, step 1 (it holds period:step 1:1)";
                 }},
        BadInput{"GridOfAnotherModel", nothing,
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     a[3] = (f / "mp6-example" / "example.dis").string();
                     return a;
                 },
                 [](auto const& f) {
                     return ex1(f, "example_1.BUD").string() +
                            ": FLOW RIGHT FACE of period 1, step 1 is 20 x 21 x 3 (columns x rows "
                            "x layers) where the grid is 25 x 25 x 5";
                 }},
        BadInput{"HeadsOfAnotherModel", nothing,
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "convertible"});
                     a[5] = (f / "mp6-example" / "example.hed").string();
                     return a;
                 },
                 [](auto const& f) {
                     return (f / "mp6-example" / "example.hed").string() +
                            ": its heads are 25 x 25 (columns x rows) where the grid is 20 x 21";
                 }},
        // heads of the grid's size from another run: the times of the step differ
        BadInput{"HeadsOfAnotherRun",
                 [](auto const& w, auto const&) {
                     testing_support::ModelBytes b(4);
                     // A head record put together by hand: step and period, the two times, the
                     // label, then columns, rows and layer. Its shape is that of the grid, so a
                     // check of size alone would accept it; only time 365 against 1 reveals the
                     // other run.
                     b.int32(1).int32(1).real(365.0).real(365.0).text("HEAD", 16, true);
                     b.int32(20).int32(21).int32(1).reals(std::vector<double>(420, 5.0));
                     writeFile(w / "other.hed", b.bytes());
                 },
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "convertible"});
                     a[5] = "other.hed";
                     return a;
                 },
                 [](auto const& f) {
                     return "other.hed: period 1, step 1 ends at time 365 here and at time 1 in " +
                            ex1(f, "example_1.BUD").string() +
                            ": the heads and the budget belong to different runs";
                 }},
        BadInput{"FlowJaFaceOfAnotherGrid", nothing,
                 [](auto const& f) {
                     // 7734 counts each cell once and each shared face twice. For 3 layers of 21 x
                     // 20 that is 1260 cells, 3 x (21 x 19 + 20 x 20) = 2397 faces within layers
                     // and 840 between them: 1260 + 2 x 3237 = 7734.
                     return std::vector<std::string>{
                         "--budget",   (f / "mp7-ex1-mf6" / "ex01_mf6.bud").string(),
                         "--grb",      (f / "mf6-freyberg" / "freyberg.dis.grb").string(),
                         "--porosity", "0.1"};
                 },
                 [](auto const& f) {
                     return (f / "mp7-ex1-mf6" / "ex01_mf6.bud").string() +
                            ": FLOW-JA-FACE of period 1, step 1 holds 7734 values where the grid's "
                            "NJA is 3367";
                 }},
        BadInput{"VertexGrid", nothing,
                 [](auto const& f) {
                     return std::vector<std::string>{
                         "--budget",   (f / "bad-disv" / "ex02_mf6.bud").string(),
                         "--grb",      (f / "bad-disv" / "ex02_mf6.disv.grb").string(),
                         "--porosity", "0.1"};
                 },
                 [](auto const& f) {
                     return (f / "bad-disv" / "ex02_mf6.disv.grb").string() +
                            ": an unstructured grid (GRID DISV) is not supported: the velocity "
                            "field needs rows and columns";
                 }},
        BadInput{
            "UnstructuredBudget",
            [](auto const& w, auto const&) {
                testing_support::ModelBytes b(4);
                // The label has blanks where MODFLOW 6 writes hyphens, and this alone tells the
                // two apart. A comparison that ignored the difference would take this file for a
                // structured MODFLOW 6 budget.
                b.compactHeader("    FLOW JA FACE", 30, 1, 1, 1)
                    .reals(std::vector<double>(30, 1.0));
                writeFile(w / "usg.cbc", b.bytes());
            },
            [](auto const& f) {
                auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                a[1] = "usg.cbc";
                return a;
            },
            [](auto const&) {
                return std::string(
                    "usg.cbc: FLOW JA FACE is the budget of an unstructured grid (MODFLOW-USG), "
                    "which is not supported: the velocity field needs rows and columns");
            }},
        BadInput{"LayerOutOfRange", nothing,
                 [](auto const& f) {
                     return ex1Args(
                         f, {"--porosity", "0.1", "--layer", "4", "--layer-type", "confined"});
                 },
                 [](auto const&) { return std::string("--layer 4: the grid has 3 layers"); }},
        BadInput{"LayersReversed", nothing,
                 [](auto const& f) {
                     // No layer type is given either, so the expected line also fixes the order of
                     // the checks: the range is examined before the missing layer type is
                     // reported.
                     return ex1Args(f, {"--porosity", "0.1", "--layers", "3-1"});
                 },
                 [](auto const&) {
                     return std::string(
                         "--layers 3-1: give the first and the last layer, A-B, A <= B");
                 }},
        BadInput{"LayersOutOfRange", nothing,
                 [](auto const& f) {
                     return ex1Args(f, {"--porosity", "0.1", "--layers", "2-4"});
                 },
                 [](auto const&) { return std::string("--layers 2-4: the grid has 3 layers"); }},
        BadInput{"LayerAndLayers", nothing,
                 [](auto const& f) {
                     return ex1Args(f, {"--porosity", "0.1", "--layer", "1", "--layers", "1-3"});
                 },
                 [](auto const&) { return std::string("--layer and --layers: give one"); }},
        BadInput{"ConvertibleWithoutHeads", nothing,
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--mpbas", ex1(f, "example_1.mpbas").string()});
                     // Removes entries 4 and 5, the option --heads together with its path. The
                     // basic data file stays and declares layer 1 convertible, which is what makes
                     // the heads necessary.
                     a.erase(a.begin() + 4, a.begin() + 6);
                     return a;
                 },
                 [](auto const&) {
                     return std::string(
                         "layer 1 is convertible: its saturated thickness needs the heads (--heads "
                         "FILE)");
                 }},
        BadInput{"LayerTypeUnknown", nothing,
                 [](auto const& f) {
                     return ex1Args(f, {"--porosity", "0.1"});
                 },
                 [](auto const&) {
                     return std::string(
                         "the layer type is required: give --layer-type confined or --layer-type "
                         "convertible (neither the grid file nor a basic data file says)");
                 }},
        BadInput{"NoPorosity", nothing,
                 [](auto const& f) {
                     return ex1Args(f, {"--layer-type", "confined"});
                 },
                 [](auto const&) {
                     return std::string(
                         "the porosity is required: --porosity VALUE or --mpbas FILE");
                 }},
        BadInput{"PorosityZero", nothing,
                 [](auto const& f) {
                     // Zero lies outside the range, as the velocity is a flow divided by the
                     // porosity. The upper end, 1, is allowed; the next case tests a value beyond
                     // it.
                     return ex1Args(f, {"--porosity", "0"});
                 },
                 [](auto const&) {
                     return std::string("--porosity 0: a porosity lies above 0 and at most 1");
                 }},
        BadInput{"PorosityAboveOne", nothing,
                 [](auto const& f) {
                     return ex1Args(f, {"--porosity", "1.5"});
                 },
                 [](auto const&) {
                     return std::string("--porosity 1.5: a porosity lies above 0 and at most 1");
                 }},
        BadInput{"PorosityOfTheFile",
                 [](auto const& w, auto const&) {
                     // Two values are written here and 418 by the loop, 420 in all. The zero is at
                     // index 1, and the message must turn that into row 1, column 2.
                     std::string porosity = "0.1 0";  // row 1, column 2
                     for (int k = 2; k < 420; ++k) porosity += k % 20 == 0 ? "\n0.1" : " 0.1";
                     writeFile(w / "zero.mpbas",
                               "1e30 1e30\n0\n1 0 0\nCONSTANT 1\nCONSTANT 1\nCONSTANT 1\n"
                               "INTERNAL 1.0 (FREE) -1\n" +
                                   porosity + "\nCONSTANT 0.1\nCONSTANT 0.1\n");
                 },
                 [](auto const& f) {
                     return ex1Args(f, {"--mpbas", "zero.mpbas"});
                 },
                 [](auto const&) {
                     return std::string(
                         "zero.mpbas: POROSITY of layer 1 is 0 at row 1, column 2: a porosity lies "
                         "above 0 and at most 1");
                 }},
        BadInput{"NoWidth",
                 [](auto const& w, auto const&) {
                     // The 20 column widths hold a zero in the 18th place, counted from one as in
                     // DELR(18) of the message. The remaining values are usable, so this width is
                     // the only reason to refuse the file.
                     writeFile(
                         w / "thin.dis",
                         "3 21 20 1 4 2\n0 0 0\nINTERNAL 1.0 (FREE) -1\n"
                         "500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 500 0 "
                         "500 500\n"
                         "CONSTANT 500\nCONSTANT 400\nCONSTANT 220\nCONSTANT 200\nCONSTANT 0\n");
                 },
                 [](auto const& f) {
                     auto a = ex1Args(f, {"--porosity", "0.1", "--layer-type", "confined"});
                     a[3] = "thin.dis";
                     return a;
                 },
                 [](auto const&) {
                     return std::string("thin.dis: DELR(18) is 0, not a positive width");
                 }}),
    [](auto const& row) { return row.param.name; });

}  // namespace
}  // namespace velmor
