// Runs that once gave wrong or incomplete results with status 0 and nothing said: each now
// either works or stops with its reason on standard error, and the console dialogue of a
// normal run stays as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <set>
#include <string>

#include "command_run.hpp"
#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

using testing_support::gridReport;

// The example model, which a new user copies first.
class ExampleCopy : public VelmorRun {
protected:
    fs::path const examples = fs::path(VELMOR_SOURCE_DIR) / "examples";
    void SetUp() override {
        VelmorRun::SetUp();
        for (char const* name :
             {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE", "DEFAULT_PARAMETER.DAT"})
            fs::copy_file(examples / name, model / name);
    }
    std::string answers() { return readFile(examples / "answers.txt"); }
    std::string modelReport() {
        return banner() + gridReport(30, 25, 1) + testing_support::bcfNotice();
    }
};

// A later block-centred-flow file: six items in the first record, HDRY an integer, and arrays
// after TRPY that are no widths. It stops the run instead of giving moments 12 times too large.
TEST_F(ExampleCopy, ALaterBcfFileStopsTheRunAndSaysWhereTheWidthsAre) {
    std::string bcf = read("BCF.DAT");
    bcf.replace(0, bcf.find('\n'), "        50      -999         0       1.0         1         0");
    write("BCF.DAT", bcf);
    Outcome const out = run(answers());
    EXPECT_EQ(out.transcript, modelReport() + "Error reading file BCF.DAT\n");
    EXPECT_EQ(out.diagnostics,
              "velmor: BCF.DAT line 1: the first record is that of the later block-centred-flow "
              "file (IBCFCB HDRY IWDFLG WETFCT IWETIT IHDWET), which holds no column or row "
              "widths: they are in the model's discretisation file\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_FALSE(fs::exists(model / "RESULT1.DAT"));
}

// An editor's byte-order mark before the variance used to make line 1 unreadable, and the
// built-in defaults took the place of what was typed there. Marks before the other files and
// the answers are passed over as well: the run is the example's own.
TEST_F(ExampleCopy, ByteOrderMarksAreSkippedInEveryFileAndTheAnswers) {
    std::string const mark = "\xEF\xBB\xBF";
    for (char const* name :
         {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE", "DEFAULT_PARAMETER.DAT"})
        write(name, mark + read(name));
    Outcome const out = run(mark + answers());
    EXPECT_EQ(out.transcript,
              readFile(fs::path(VELMOR_SOURCE_DIR) / "tests/e2e/example_forward/transcript"));
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(read("RESULT1.DAT"), readFile(fs::path(VELMOR_SOURCE_DIR) /
                                            "tests/e2e/example_forward/files/RESULT1.DAT"));
}

// A tracker that writes one header line: its first two points were taken as headers, silently.
TEST_F(ExampleCopy, APathlineWithOneHeaderLineEarnsAWarning) {
    std::string pathline = read("PATHLINE");
    pathline.erase(0, pathline.find('\n') + 1);
    pathline.erase(0, pathline.find('\n') + 1);
    write("PATHLINE", pathline);
    Outcome const out = run(answers());
    EXPECT_EQ(out.diagnostics,
              "velmor: warning: PATHLINE lines 2 and 3 read as whole point records: the file "
              "seems to have fewer than three header lines, and those points were taken as a "
              "header\n");
    EXPECT_NE(out.transcript.find("  Number of points in trajectory  1:   42\n"),
              std::string::npos);  // 44 points, two of them lost to the headers
    EXPECT_EQ(out.status, 0);
}

// The listing of the example's forward run, with the date, the folder and the times taken out.
TEST_F(ExampleCopy, TheListingSaysWhatMadeEachResultFile) {
    Outcome const out = run(answers());
    ASSERT_EQ(out.status, 0);
    std::string listing = read("VELMOR.LST");
    listing = std::regex_replace(listing, std::regex("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d"),
                                 "<time>");
    listing = std::regex_replace(listing, std::regex("(  folder +).*\n"), "$1<folder>\n");
    EXPECT_EQ(
        listing,
        "velmor 1.0.0\n"
        "\n"
        "  run started             <time>\n"
        "  folder                  <folder>\n"
        "\n"
        "input files\n"
        "  BAS.DAT                        10371 bytes, modified <time>\n"
        "  BCF.DAT                          881 bytes, modified <time>\n"
        "  VELOCITY.DAT                   68768 bytes, modified <time>\n"
        "  PATHLINE                       17372 bytes, modified <time>\n"
        "  DEFAULT_PARAMETER.DAT             42 bytes, modified <time>\n"
        "\n"
        "grid\n"
        "  columns                 30\n"
        "  rows                    25\n"
        "  layers                  1\n"
        "  extent                  2090 by 1590 (the sums of the column and the row widths)\n"
        "\n"
        "velocities\n"
        "  made from               not said: VELOCITY.DAT's first line is no provenance line\n"
        "\n"
        "particle 1\n"
        "  direction               forward\n"
        "  points                  44\n"
        "  path length             1059.684\n"
        "  variance of Y           1\n"
        "  correlation length      50\n"
        "  moment type             0 (typed or read from DEFAULT_PARAMETER.DAT)\n"
        "  initial moment          0\n"
        "  result file             RESULT1.DAT\n"
        "  moment at last point    444.5747\n"
        "  band half-width there   42.16988\n"
        "  warning                 particle 1: the plan divergence integrates to 0.385 along the "
        "path beside a stretching of -0.832 (a share of 46 %): recharge, leakage or storage feeds "
        "the flow, and that share of the band's growth comes from it, not from a plan flow\n"
        "  moment integral         over the tracker's points (velmor --refine cuts them finer)\n"
        "  velocities of           layer 1 (most points of the path)\n"
        "  layers of the path      1, 0 points in other layers\n"
        "  plan divergence         0.3847713 (time integral but for the segment in the sink's cell "
        "at the path's end, which adds -1.302736)\n"
        "  stretching              -0.8324298\n"
        "  divergence share        46 % (limit 10 %)\n"
        "  small variance          1 (limit 1)\n"
        "  longest segment         25.00007 (0.5000013 correlation lengths)\n"
        "  sampling error          6 % of the moment sum (limit 10 %)\n"
        "  band edges              0 points outside the grid, 0 in inactive cells\n"
        "  statistics from         variance DEFAULT_PARAMETER.DAT, correlation length "
        "DEFAULT_PARAMETER.DAT\n"
        "  validity                1 warning (sources)\n"
        "\n"
        "particle 2\n"
        "  direction               forward\n"
        "  points                  48\n"
        "  path length             1160.945\n"
        "  variance of Y           1\n"
        "  correlation length      100\n"
        "  moment type             2 (estimated at the stagnation point upstream)\n"
        "  initial moment          70.10997\n"
        "  result file             RESULT2.DAT\n"
        "  moment at last point    160.0498\n"
        "  band half-width there   25.30216\n"
        "  warning                 particle 2: the plan divergence integrates to -0.18 along the "
        "path beside a stretching of -1.38 (a share of 13 %): a well, a drain or leakage draws "
        "from the flow, and that share of the band's growth comes from it, not from a plan flow\n"
        "  moment integral         over the tracker's points (velmor --refine cuts them finer)\n"
        "  velocities of           layer 1 (most points of the path)\n"
        "  layers of the path      1, 0 points in other layers\n"
        "  plan divergence         -0.1803876 (time integral but for the segment in the sink's "
        "cell at the path's end, which adds -2.568284)\n"
        "  stretching              -1.376289\n"
        "  divergence share        13 % (limit 10 %)\n"
        "  small variance          1 (limit 1)\n"
        "  longest segment         25.00006 (0.2500006 correlation lengths)\n"
        "  sampling error          1 % of the moment sum (limit 10 %)\n"
        "  band edges              0 points outside the grid, 0 in inactive cells\n"
        "  statistics from         variance DEFAULT_PARAMETER.DAT, correlation length typed\n"
        "  validity                1 warning (sources)\n"
        "\n"
        "particle 3\n"
        "  direction               forward\n"
        "  points                  70\n"
        "  path length             1712.712\n"
        "  variance of Y           0.5\n"
        "  correlation length      50\n"
        "  moment type             0 (typed or read from DEFAULT_PARAMETER.DAT)\n"
        "  initial moment          25\n"
        "  result file             PASSING.DAT\n"
        "  moment at last point    4219.127\n"
        "  band half-width there   129.9096\n"
        "  moment integral         over the tracker's points (velmor --refine cuts them finer)\n"
        "  velocities of           layer 1 (most points of the path)\n"
        "  layers of the path      1, 0 points in other layers\n"
        "  plan divergence         -0.004466638 (time integral along the path)\n"
        "  stretching              0.1694202\n"
        "  divergence share        3 % (limit 10 %)\n"
        "  small variance          0.5 (limit 1)\n"
        "  longest segment         25.00078 (0.5000157 correlation lengths)\n"
        "  sampling error          7 % of the moment sum (limit 10 %)\n"
        "  band edges              0 points outside the grid, 0 in inactive cells\n"
        "  statistics from         variance typed, correlation length DEFAULT_PARAMETER.DAT\n"
        "  validity                all checks hold\n"
        "\n"
        "validity\n"
        "  particles warned        2 of 3\n"
        "\n"
        "WARNING REPORT\n"
        "  3 warnings\n"
        "  particle 1: the plan divergence integrates to 0.385 along the path beside a stretching "
        "of -0.832 (a share of 46 %): recharge, leakage or storage feeds the flow, and that share "
        "of the band's growth comes from it, not from a plan flow\n"
        "  particle 2: the plan divergence integrates to -0.18 along the path beside a stretching "
        "of -1.38 (a share of 13 %): a well, a drain or leakage draws from the flow, and that "
        "share of the band's growth comes from it, not from a plan flow\n"
        "  2 of 3 particles have a validity warning: their blocks in VELMOR.LST say which checks "
        "fired\n"
        "\n"
        "normal end\n");
}

// The one input a run makes itself is named so, not as missing.
TEST_F(ExampleCopy, TheListingNamesDefaultParameterDatAsCreated) {
    fs::remove(model / "DEFAULT_PARAMETER.DAT");
    Outcome const out = run(answers());
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.diagnostics, "");
    std::string const listing = read("VELMOR.LST");
    EXPECT_NE(listing.find("  DEFAULT_PARAMETER.DAT   absent: created empty as the first defaults "
                           "are read\n"),
              std::string::npos)
        << listing;
    EXPECT_TRUE(fs::is_regular_file(model / "DEFAULT_PARAMETER.DAT"));
}

// An older listing is replaced, and a run that stops ends it with the lines that stopped it.
TEST_F(ExampleCopy, AStoppedRunEndsItsListingWithTheLinesThatStoppedIt) {
    write("VELMOR.LST", "an older listing\n");
    fs::remove(model / "VELOCITY.DAT");
    Outcome const out = run(answers());
    EXPECT_EQ(out.status, 1);
    std::string const listing = read("VELMOR.LST");
    EXPECT_TRUE(listing.starts_with("velmor 1.0.0\n")) << listing;
    EXPECT_NE(listing.find("  VELOCITY.DAT            absent\n"), std::string::npos);
    std::string const end = "\ngrid\n";
    EXPECT_NE(listing.find(end), std::string::npos);
    std::string const stopped =
        "\nthe run stopped:\nError opening file VELOCITY.DAT or file does not exist\n"
        "velmor: cannot open VELOCITY.DAT in the working folder: No such file or directory"
        "; velmor-velocity writes it from the flow model's budget, grid and head files "
        "(--grid-files: BAS.DAT and BCF.DAT too)\n";
    EXPECT_EQ(listing.substr(listing.size() - stopped.size()), stopped);
}

// A listing that cannot be written does not stop the run: it is said once.
TEST_F(ExampleCopy, AListingThatCannotBeCreatedIsAWarningOnly) {
    fs::create_directory(model / "VELMOR.LST");
    Outcome const out = run(answers());
    EXPECT_EQ(out.diagnostics,
              "velmor: warning: cannot create the listing file VELMOR.LST: Is a directory; the "
              "run goes on without it\n");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(read("RESULT1.DAT"), readFile(fs::path(VELMOR_SOURCE_DIR) /
                                            "tests/e2e/example_forward/files/RESULT1.DAT"));
}

// With piped answers a refused answer used to bring its prompt back without a word, and every
// later answer shifted by one; a result name in a missing folder did the same. Both are named
// now, by their line on standard input; the console is as it was.
TEST_F(ExampleCopy, RefusedAnswersAreNamedByTheirLine) {
    // Return, variance '100m' (refused, then kept), correlation length '1,5' (refused, then
    // 60), type, moment, a result name in a missing folder, then RESULT1.DAT; the answers end
    // at particle 2's variance.
    Outcome const out = run("\n100m\n\n1,5\n60\n\n\nnosuchdir/OUT1.DAT\nRESULT1.DAT\n");
    EXPECT_EQ(out.diagnostics,
              "velmor: answer 2, '100m', is not a number; the prompt asks again\n"
              "velmor: answer 4, '1,5', is not a number; the prompt asks again\n"
              "velmor: cannot create result file 'nosuchdir/OUT1.DAT': No such file or "
              "directory\n"
              "velmor: standard input ended at the prompt 'Variance of Y=Ln(K)', after its line "
              "9\n");
    std::string const twice = "  Variance of Y=Ln(K) . . . . . . [R*4]   1.000000    : ";
    EXPECT_NE(out.transcript.find(twice + twice), std::string::npos);
    EXPECT_NE(read("RESULT1.DAT"), "");
    EXPECT_EQ(out.status, 1);
}

// Answers reach standard error escaped: a terminal sequence typed into an answer is shown,
// never obeyed, and each message stays one line.
TEST_F(ExampleCopy, AnswersInMessagesAreShownEscaped) {
    Outcome const out =
        run("\n1\x1b[2J\n\n\n\n\nno\x1b]0;x\x07"
            "dir/R.DAT\nRESULT1.DAT\n");
    EXPECT_EQ(out.diagnostics,
              "velmor: answer 2, '1\\x1b[2J', is not a number; the prompt asks again\n"
              "velmor: cannot create result file 'no\\x1b]0;x\\x07dir/R.DAT': No such file or "
              "directory\n"
              "velmor: standard input ended at the prompt 'Variance of Y=Ln(K)', after its line "
              "8\n");
    EXPECT_EQ(out.status, 1);
}

// velmor as a command: --help and --version neither clear the screen nor start a run.
TEST_F(VelmorRun, HelpAndVersionAnswerAndEndWithStatusZero) {
    testing_support::CommandOutcome const help =
        testing_support::runIn(model, VELMOR_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_TRUE(help.out.starts_with(
        "Usage: velmor [--variance V] [--correlation-length L] [--initial-moment M | --estimate "
        "downstream|upstream] [--result-names PATTERN] [--statistics FILE] [--refine]\n"))
        << help.out;
    for (char const* said : {"BAS.DAT", "PATHLINE", "RESULT1.DAT", "VELMOR.LST", "Exit status",
                             "OMP_NUM_THREADS", "velmor-velocity", "velmor-pathline", "velmor-map",
                             "velmor-route", "velmor-ensemble", "--grid-files"})
        EXPECT_NE(help.out.find(said), std::string::npos) << said;
    EXPECT_EQ(help.out.find('\x1b'), std::string::npos);  // the screen is not cleared
    testing_support::CommandOutcome const version =
        testing_support::runIn(model, VELMOR_EXE, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "velmor 1.0.0\n");
    EXPECT_FALSE(fs::exists(model / "VELMOR.LST"));  // no run was started
}

std::string const usage =
    "; usage: velmor [--variance V] [--correlation-length L] [--initial-moment M | --estimate "
    "downstream|upstream] [--result-names PATTERN] [--statistics FILE] [--refine] "
    "(see --help)\n";

TEST_F(VelmorRun, AnyOtherArgumentIsOneUsageLineAndStatusTwo) {
    testing_support::CommandOutcome const option =
        testing_support::runIn(model, VELMOR_EXE, {"-x"});
    EXPECT_EQ(option.status, 2);
    EXPECT_EQ(option.out, "");
    EXPECT_EQ(option.err, "velmor: unknown option '-x'" + usage);
    testing_support::CommandOutcome const operand =
        testing_support::runIn(model, VELMOR_EXE, {"model"});
    EXPECT_EQ(operand.status, 2);
    EXPECT_EQ(operand.err, "velmor: unexpected argument 'model'" + usage);
    EXPECT_FALSE(fs::exists(model / "VELMOR.LST"));
}

// A batch run of every particle with the defaults, as the README shows it: 300 particles, each
// with a result file of its own under its default name (particle 257's no longer overwrites
// particle 1's, and none from 79 on holds a control or non-ASCII byte), and a listing of 300
// blocks.
TEST_F(VelmorRun, ABatchOfThreeHundredParticlesWritesThreeHundredResultFiles) {
    write("BAS.DAT", "batch\n\n         1         1         2         1         1\n");
    write("BCF.DAT", "0 0\n0\n0 1.0\n1.0\n0 1.0\n10 10\n0 1.0\n5\n");
    write("VELOCITY.DAT", "v\n0 0\na\nb\n1 1\na\nb\n0 0\na\nb\n0 0\na\nb\n1 1\na\nb\n0 0\n");
    std::string pathline = "h1\nh2\nh3\n";
    for (int p = 1; p <= 300; ++p)
        pathline += std::to_string(p) + " 5.0 2.5 0 0 0.0 1 1 1 1\n" + std::to_string(p) +
                    " 15.0 " + std::to_string(2.5 + 0.001 * p) + " 0 0 9.0 2 1 1 1\n";
    write("PATHLINE", pathline);
    testing_support::RunSettings everyDefault;
    everyDefault.emptyAnswers = true;
    testing_support::CommandOutcome const ran =
        testing_support::runIn(model, VELMOR_EXE, {}, everyDefault);
    EXPECT_EQ(ran.status, 0);
    std::string diagnostics = ran.err;
    takeValidityWarnings(diagnostics);
    EXPECT_EQ(diagnostics, "");
    std::set<std::string> results, contents;
    for (auto const& entry : fs::directory_iterator(model)) {
        std::string const name = entry.path().filename().string();
        if (!name.starts_with("RESULT")) continue;
        EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) {
            return c > ' ' && c < 127;
        })) << name;
        results.insert(name);
        contents.insert(readFile(entry.path()));
    }
    EXPECT_EQ(results.size(), 300u);
    EXPECT_EQ(contents.size(), 300u);  // each particle's own band: none was overwritten
    for (char const* name : {"RESULT1.DAT", "RESULT~.DAT", "RESULT79.DAT", "RESULT208.DAT",
                             "RESULT257.DAT", "RESULT300.DAT"})
        EXPECT_TRUE(results.count(name)) << name;
    std::string const listing = read("VELMOR.LST");
    std::size_t blocks = 0;
    for (std::size_t at = listing.find("\nparticle "); at != std::string::npos;
         at = listing.find("\nparticle ", at + 1))
        ++blocks;
    EXPECT_EQ(blocks, 300u);
    EXPECT_NE(listing.find("\nparticle 300\n"), std::string::npos);
    EXPECT_NE(listing.find("  result file             RESULT257.DAT\n"), std::string::npos);
    EXPECT_TRUE(listing.ends_with("\nnormal end\n"));
}

}  // namespace
}  // namespace velmor::e2e
