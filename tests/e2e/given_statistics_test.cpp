// velmor with its statistics on the command line: the same run as with the answers typed, the
// table of statistics read whole before anything is written, and the listing naming where
// each value came from.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command_run.hpp"
#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

// The bundled example model: three particles, examples/answers.txt typing the statistics of
// particles 2 and 3.
class GivenStatisticsRun : public VelmorRun {
protected:
    // Set when the fixture is constructed, before SetUp runs, so root has to hold its value by
    // then.
    fs::path const examples = fs::path(VELMOR_SOURCE_DIR) / "examples";
    fs::path const typed = root / "typed";

    // copy_file makes no folders: model has to exist once the base SetUp is done, and typed is
    // made here. Both folders get the same five files, so that a difference between two runs comes
    // from how the statistics were given.
    void SetUp() override {
        VelmorRun::SetUp();
        fs::create_directories(typed);
        for (fs::path const& folder : {model, typed})
            for (char const* file :
                 {"BAS.DAT", "BCF.DAT", "VELOCITY.DAT", "PATHLINE", "DEFAULT_PARAMETER.DAT"})
                fs::copy_file(examples / file, folder / file);
    }

    // Runs in the model folder with no typed answers set; the run to compare with goes in typed,
    // so neither overwrites the other's results.
    testing_support::CommandOutcome runWith(std::vector<std::string> const& args) {
        return testing_support::runIn(model, VELMOR_EXE, args);
    }

    // Every file in `folder` but the listing, which holds the date and the folder.
    std::vector<std::pair<std::string, std::string>> files(fs::path const& folder) {
        std::vector<std::pair<std::string, std::string>> found;
        for (auto const& entry : fs::directory_iterator(folder))
            if (entry.path().filename() != "VELMOR.LST")
                found.emplace_back(entry.path().filename().string(), readFile(entry.path()));
        // A directory_iterator gives the entries in no specified order; unsorted, two equal
        // folders could compare as different.
        std::sort(found.begin(), found.end());
        return found;
    }

    // The newlines on both sides of the heading keep particle 1 from matching particle 12. With no
    // such block the result is empty, and a search in it then fails the test that asked.
    std::string listingBlock(int particle) {
        std::string const listing = read("VELMOR.LST");
        std::size_t const at = listing.find("\nparticle " + std::to_string(particle) + "\n");
        if (at == std::string::npos) return "";
        // The count runs from at, one before the start, so the block keeps the newline of its last
        // line: with at 10 and the blank line found at 50, characters 11 to 50 are taken. With no
        // blank line after it the count is huge and substr stops at the end of the listing.
        return listing.substr(at + 1, listing.find("\n\n", at + 1) - at);
    }
};

TEST_F(GivenStatisticsRun, OptionsAndTableGiveTheTranscriptAndFilesOfTheTypedAnswers) {
    testing_support::RunSettings answers;
    answers.input = examples / "answers.txt";
    testing_support::CommandOutcome const typedRun =
        testing_support::runIn(typed, VELMOR_EXE, {}, answers);
    // Fatal, because the transcript and files of this run are what the second run is measured
    // against.
    ASSERT_EQ(typedRun.status, 0);
    // Particle 1 has no row, and the rows of 2 and 3 leave cells empty; these values fall to what
    // the prompt offers, so the table has to say the same as answers.txt for the transcripts to
    // agree.
    write("stats.csv",
          "particle, variance, correlation_length, moment_type, initial_moment, result_file\n"
          "2,,100,upstream,,\n"
          "3,0.5,,0,25,PASSING.DAT\n");
    testing_support::CommandOutcome const out = runWith({"--statistics", "stats.csv"});
    EXPECT_EQ(out.status, 0);
    std::string err = out.err;
    takeValidityWarnings(err);  // the example's, as in the typed run
    EXPECT_EQ(err, "");
    EXPECT_EQ(out.out, typedRun.out);
    // The table lies in the model folder alone and would count as an extra file in the comparison.
    fs::remove(model / "stats.csv");
    EXPECT_EQ(files(model), files(typed));

    std::string const first = listingBlock(1), third = listingBlock(3);
    EXPECT_NE(first.find("variance of Y           1 (the prompt's default)\n"), std::string::npos)
        << first;
    EXPECT_NE(third.find("variance of Y           0.5 (from stats.csv line 3)\n"),
              std::string::npos)
        << third;
    EXPECT_NE(third.find("result file             PASSING.DAT (from stats.csv line 3)\n"),
              std::string::npos)
        << third;
}

// The options give every particle its values, a row of the table only its own; a particle
// with no row takes the options' values, and a row for a particle the run never reaches is
// said and left.
TEST_F(GivenStatisticsRun, ParticlesWithoutARowTakeTheOptionsAndARowNotReachedIsAWarning) {
    write("stats.csv",
          "particle,correlation_length\n"
          "2,80\n"
          "9,40\n");
    testing_support::CommandOutcome const out =
        runWith({"--variance", "2", "--correlation-length", "60", "--estimate", "downstream",
                 "--result-names", "P%04d.DAT", "--statistics", "stats.csv"});
    EXPECT_EQ(out.status, 0);
    std::string err = out.err;
    // The call cuts the validity warnings out of err and returns them, so it has to come before
    // err is compared with the one warning that should be left.
    EXPECT_NE(takeValidityWarnings(err).find("particle 1: the variance of ln K is 2, above 1"),
              std::string::npos);
    EXPECT_EQ(err,
              "velmor: warning: stats.csv line 3: PATHLINE holds no particle 9 that the run "
              "reaches (it ends at particle 3); the row is not used\n");
    for (char const* name : {"P0001.DAT", "P0002.DAT", "P0003.DAT"})
        EXPECT_TRUE(fs::exists(model / name)) << name;
    std::string const first = listingBlock(1), second = listingBlock(2);
    EXPECT_NE(first.find("  statistics from         variance given on the command line, "
                         "correlation length given on the command line\n"),
              std::string::npos)
        << first;
    EXPECT_NE(first.find("variance of Y           2 (from --variance)\n"), std::string::npos)
        << first;
    EXPECT_NE(first.find("correlation length      60 (from --correlation-length)\n"),
              std::string::npos);
    EXPECT_NE(first.find("moment type             1 (estimated at the stagnation point "
                         "downstream) (from --estimate downstream)\n"),
              std::string::npos)
        << first;
    // Particle 2 has a row with 80, which goes before the 60 of the option; particle 1 above has
    // no row and keeps 60.
    EXPECT_NE(second.find("correlation length      80 (from stats.csv line 2)\n"),
              std::string::npos)
        << second;
    // The table has no result_file column, so even a particle with a row is named by the pattern:
    // 2 under P%04d.DAT gives P0002.DAT.
    EXPECT_NE(second.find("result file             P0002.DAT (from --result-names)\n"),
              std::string::npos);
}

struct BadGiven {
    // Becomes part of the test's name, so it has to be unique in the list and made of letters,
    // digits and underscores.
    std::string_view name;
    std::string table;  // empty: no table
    std::vector<std::string> args;
    // Without the leading "velmor: " and the final newline, which the test adds.
    std::string message;
};

class RefusedStatistics : public GivenStatisticsRun,
                          public testing::WithParamInterface<BadGiven> {};

// Nothing is read, asked or written: the command ends before the run begins.
TEST_P(RefusedStatistics, EndBeforeAnyResultWithTheLineNamed) {
    BadGiven const& c = GetParam();
    // A copy, because the parameter is const and the table's option may have to be added.
    std::vector<std::string> args = c.args;
    if (!c.table.empty()) {
        write("stats.csv", c.table);
        args.insert(args.end(), {"--statistics", "stats.csv"});
    }
    testing_support::CommandOutcome const out = runWith(args);
    EXPECT_EQ(out.status, 1);
    // Not even the banner appears, which shows that the refusal comes before the console dialogue
    // starts.
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(out.err, "velmor: " + c.message + "\n");
    EXPECT_FALSE(fs::exists(model / "RESULT1.DAT"));
    EXPECT_FALSE(fs::exists(model / "VELMOR.LST"));
}

INSTANTIATE_TEST_SUITE_P(
    Statistics, RefusedStatistics,
    testing::Values(
        BadGiven{"ABadNumberInARow",
                 "particle,variance\n1,0.5\n\n2,abc\n",
                 {},
                 "stats.csv line 4: variance 'abc': not a number"},
        BadGiven{"ARowShortOfCells",
                 "particle,variance,correlation_length\n1,0.5\n",
                 {},
                 "stats.csv line 2: 2 cells where the header has 3"},
        BadGiven{"AParticleTwice",
                 "particle,variance\n1,0.5\n1,2\n",
                 {},
                 "stats.csv line 3: particle 1 has a row already, on line 2"},
        BadGiven{"AnUnknownColumn",
                 "particle,porosity\n",
                 {},
                 "stats.csv line 1: 'porosity' is no column of the table (particle, variance, "
                 "correlation_length, moment_type, initial_moment, result_file)"},
        BadGiven{"AMomentBesideAnEstimate",
                 "particle,moment_type,initial_moment\n1,upstream,3\n",
                 {},
                 "stats.csv line 2: an initial_moment goes with moment_type 0 (input), not 2"},
        BadGiven{
            "AnOptionThatIsNoNumber", "", {"--variance", "1,5"}, "--variance '1,5': not a number"},
        BadGiven{"MoreThanAPromptReads",
                 "",
                 {"--correlation-length", "100.000000001"},
                 "--correlation-length '100.000000001': longer than the 11 characters a "
                 "prompt reads"},
        BadGiven{"BothMomentOptions",
                 "",
                 {"--initial-moment", "1", "--estimate", "upstream"},
                 "--initial-moment and --estimate: give one (a moment, or where to estimate "
                 "it)"},
        BadGiven{"APatternWithoutTheNumber",
                 "",
                 {"--result-names", "OUT.DAT"},
                 "--result-names OUT.DAT: a pattern holds one %d for the particle's number, "
                 "with an optional width (P%04d.DAT)"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor::e2e
