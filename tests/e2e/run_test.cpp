// The main sequence of a run around its particles: the pauses, the model read once, the end of
// the particle loop, and how a run that meets the end of its answers ends.
#include <gtest/gtest.h>

#include <string>

#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

// Drives whole velmor runs over a grid of one row and two columns, and checks the console
// transcript, the diagnostics, the status and the files left in the model folder. SetUp writes the
// model, most tests add a PATHLINE, and run() gets the typed answers as one string, a newline for
// each prompt. A full run takes an opening Return, five answers per particle (variance,
// correlation length, type, moment, result name) and a closing Return, so the number of newlines
// decides how far it gets.
class RunSequence : public VelmorRun {
protected:
    void SetUp() override {
        VelmorRun::SetUp();
        // BAS.DAT gives 1 layer, 1 row and 2 columns and no IBOUND. With the widths 10 10 and 5 in
        // BCF.DAT the grid is 20 long and 5 wide, so the points at x 5 and 15, y 2.5 are cell
        // centres.
        write("BAS.DAT", "run sequence\n\n         1         1         2         1         1\n");
        write("BCF.DAT", "0 0\n0\n0 1.0\n1.0\n0 1.0\n10 10\n0 1.0\n5\n");
        write("VELOCITY.DAT", "v\n0 0\na\nb\n1 1\na\nb\n0 0\na\nb\n0 0\na\nb\n1 1\na\nb\n0 0\n");
    }
    // What the console shows between the banner and the first PATHLINE notice. gridReport takes
    // columns, rows, layers, the reverse of the order in BAS.DAT.
    static std::string modelReport() {
        return testing_support::gridReport(2, 1, 1) + testing_support::bcfNotice() +
               " \n  Read file VELOCITY.DAT\n";
    }
};

// A run that computes nothing must not look like success: it says which particles the file
// holds and ends with status 1, before anything is asked.
TEST_F(RunSequence, WithoutParticleOneTheRunStopsNamingTheParticlesHeld) {
    // The last record carries -5, the backward form of particle 5; the message must list it
    // without the sign.
    write("PATHLINE",
          "h1\nh2\nh3\n3 5.0 2.5 0 0 0.0 1 1 1 1\n4 15.0 2.5 0 0 9.0 2 1 1 1\n"
          "-5 15.0 2.5 0 0 9.0 2 1 1 1\n");
    Outcome const out = run("\n\n");
    EXPECT_EQ(out.transcript, banner() + modelReport() + " \n  Read file PATHLINE\n");
    EXPECT_EQ(out.diagnostics,
              "velmor: PATHLINE holds no record of particle 1, so nothing is computed; the "
              "particles it holds are 3, 4, 5\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_FALSE(fs::exists(model / "DEFAULT_PARAMETER.DAT"));  // no parameter was asked for
    EXPECT_FALSE(fs::exists(model / "VINT.DAT"));
    EXPECT_NE(read("VELMOR.LST").find("\nthe run stopped:\nvelmor: PATHLINE holds no record"),
              std::string::npos);
}

// The same stop with other wording: there are no particle numbers to list.
TEST_F(RunSequence, APathlineOfHeadersOnlyHoldsNoParticle) {
    write("PATHLINE", "h1\nh2\nh3\n");
    Outcome const out = run("\n\n");
    EXPECT_EQ(out.transcript, banner() + modelReport() + " \n  Read file PATHLINE\n");
    EXPECT_EQ(out.diagnostics,
              "velmor: PATHLINE holds no record of particle 1, so nothing is computed; it holds "
              "no point record at all\n");
    EXPECT_EQ(out.status, 1);
}

// The transcript is the banner alone, because the pause comes before the model is read; the absent
// PATHLINE plays no part. The diagnostics give the general cause first and then the place in the
// run.
TEST_F(RunSequence, EndOfAnswersAtTheOpeningPauseEndsTheRunWithADiagnostic) {
    Outcome const out = run("");
    EXPECT_EQ(out.transcript, banner());
    EXPECT_EQ(out.diagnostics,
              "velmor: end of file met while reading the keyboard\n"
              "velmor: standard input ended at the opening pause\n");
    EXPECT_EQ(out.status, 1);
}

// The last result file is complete when the closing pause comes: the end of the answers there
// is the Return it waits for.
TEST_F(RunSequence, EndOfAnswersAtTheClosingPauseIsANormalEnd) {
    write("PATHLINE", "h1\nh2\nh3\n1 5.0 2.5 0 0 0.0 1 1 1 1\n1 15.0 2.5 0 0 9.0 2 1 1 1\n");
    Outcome const out = run("\n\n\n\n\n\n");  // everything but the closing Return
    // The 50 characters are 23 for the PATHLINE notice and 27 for the closing prompt, so a change
    // in either wording needs a new count.
    EXPECT_EQ(out.transcript.substr(out.transcript.size() - 50),
              " \n  Read file PATHLINE\n" + pressReturn());
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_EQ(out.status, 0);
    EXPECT_NE(read("RESULT1.DAT"), "");
    std::string const listing = read("VELMOR.LST");
    EXPECT_EQ(listing.substr(listing.size() - 12), "\nnormal end\n");
}

// Particles 1, 2 and 4: particle 4 is never reached, and that is said after the last one.
TEST_F(RunSequence, AGapInTheParticleNumbersIsSaidAfterTheLastParticle) {
    write("PATHLINE",
          "h1\nh2\nh3\n1 5.0 2.5 0 0 0.0 1 1 1 1\n1 15.0 2.5 0 0 9.0 2 1 1 1\n"
          "2 5.0 2.5 0 0 0.0 1 1 1 1\n2 15.0 2.5 0 0 9.0 2 1 1 1\n"
          "4 5.0 2.5 0 0 0.0 1 1 1 1\n4 15.0 2.5 0 0 9.0 2 1 1 1\n"
          "6 5.0 2.5 0 0 0.0 1 1 1 1\n");
    // Two particles take 1 + 2 x 5 + 1 = 12 Returns. The run ends at the first missing number, 3,
    // so the two records of particle 4 and the one of particle 6 are the 3 reported. Status stays
    // 0, unlike a file without particle 1, since results were computed.
    Outcome const out = run(std::string(12, '\n'));
    EXPECT_EQ(out.diagnostics,
              "velmor: warning: PATHLINE holds no record of particle 3, where the run ends: its "
              "3 records of particles 4 to 6 were not used\n");
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(fs::exists(model / "RESULT2.DAT"));
    EXPECT_FALSE(fs::exists(model / "RESULT4.DAT"));
}

TEST_F(RunSequence, ABackwardFileSaysSoForItsParticle) {
    write("PATHLINE", "h1\nh2\nh3\n-1 5.0 2.5 0 0 0.0 1 1 1 1\n-1 15.0 2.5 0 0 9.0 2 1 1 1\n");
    // Return, variance, correlation length, type, moment, result name, closing Return.
    Outcome const out = run("\n\n\n\n\n\n\n");
    // The direction comes from the minus sign in the records; the result file is still
    // RESULT1.DAT, without the sign.
    EXPECT_NE(out.transcript.find(":   Backward movement of particle\n"), std::string::npos);
    EXPECT_EQ(out.transcript.find("Forward"), std::string::npos);
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(fs::exists(model / "RESULT1.DAT"));
}

TEST_F(RunSequence, AZeroCorrelationLengthIsTakenButNotInSilence) {
    write("PATHLINE", "h1\nh2\nh3\n1 5.0 2.5 0 0 0.0 1 1 1 1\n1 15.0 2.5 0 0 9.0 2 1 1 1\n");
    // Return, variance kept, correlation length 0, type, moment, result name, closing Return.
    Outcome const out = run("\n\n0\n\n\n\n\n");
    // The value brings a warning, not a refusal. A ratio to the correlation length has no value at
    // 0, so the result file is also searched for NaN.
    EXPECT_EQ(out.diagnostics,
              "velmor: warning: particle 1 has a correlation length of 0 or less; its band means "
              "nothing\n");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(read("RESULT1.DAT").find("NaN"), std::string::npos);
}

// The warning of particle 1 stays in the listing: in its block, not in particle 2's, and in the
// WARNING REPORT before the last line.
TEST_F(RunSequence, TheListingKeepsEachWarningInItsParticlesBlockAndInTheWarningReport) {
    // Both particles have the same two points, so their blocks differ through the correlation
    // lengths, 0 and 3.
    write("PATHLINE",
          "h1\nh2\nh3\n1 5.0 2.5 0 0 0.0 1 1 1 1\n1 15.0 2.5 0 0 9.0 2 1 1 1\n"
          "2 5.0 2.5 0 0 0.0 1 1 1 1\n2 15.0 2.5 0 0 9.0 2 1 1 1\n");
    // Particle 1 with a correlation length of 0, particle 2 with 3; every other answer kept.
    Outcome const out = run("\n\n0\n\n\n\n\n3\n\n\n\n\n");
    ASSERT_EQ(out.status, 0);
    std::string const warning =
        "particle 1 has a correlation length of 0 or less; its band means nothing";
    // Exact equality: the warnings of the band checks, built next, are expected in the listing and
    // not among the diagnostics.
    EXPECT_EQ(out.diagnostics, "velmor: warning: " + warning + "\n");
    // The checks of the band's assumptions fire too (the grid is one row of 5, the variance is
    // the built-in one): their warnings go the same way, and their blocks follow.
    std::string const outside =
        ": the band's edges leave the grid at 1 point (the first is point "
        "2): there the band spreads where the model has no aquifer";
    // Starts with a colon, like the text above, so that the particle's name can be put in front.
    // It fires because the variance was left at its default; typing the correlation length does
    // not prevent it.
    std::string const builtIn =
        ": the statistics are built-in defaults (the variance 0.5): the "
        "bands of particles are not comparable; give the values in "
        "DEFAULT_PARAMETER.DAT";
    // 10 / 3 = 3.33 correlation lengths. Particle 1 has no such warning, as a length of 0 gives no
    // ratio.
    std::string const coarse =
        "particle 2: the longest segment, 10 (to point 2), is 3.33 "
        "correlation lengths: a path so sampled makes the moment sum about "
        "206 % too large; track with shorter steps";
    // Builds the lines of checks that close a particle's block; what the two particles do not
    // share comes in as arguments. The one point outside the grid is point 2: a half-width of 5
    // around y 2.5 reaches from -2.5 to 7.5, while the row covers 0 to 5.
    auto checks = [](std::string const& segment, std::string const& sampling,
                     std::string const& verdict) {
        return "  moment integral         over the tracker's points (velmor --refine cuts them "
               "finer)\n"
               "  velocities of           layer 1 (most points of the path)\n"
               "  layers of the path      1, 0 points in other layers\n"
               "  plan divergence         0 (time integral along the path)\n"
               "  stretching              0\n"
               "  divergence share        0 % (limit 10 %)\n"
               "  small variance          0.5 (limit 1)\n"
               "  longest segment         10 " +
               segment +
               "\n"
               "  sampling error          " +
               sampling +
               "\n"
               "  band edges              1 point outside the grid (BAS.DAT gives no IBOUND to "
               "check the cells), the first at point 2\n"
               "  statistics from         variance built-in default, correlation length typed "
               "(0.5)\n"
               "  validity                " +
               verdict + "\n";
    };
    std::string const listing = read("VELMOR.LST");
    std::size_t const blocks = listing.find("\nparticle 1\n");
    ASSERT_NE(blocks, std::string::npos) << listing;
    // Compared to the end of the listing, so order and completeness count. The 7 warnings are
    // three for each particle and the closing one about 2 of 2 particles. Particle 1's verdict
    // still says 2, because its zero correlation length is not counted among the validity checks.
    EXPECT_EQ(
        listing.substr(blocks),
        "\nparticle 1\n"
        "  direction               forward\n"
        "  points                  2\n"
        "  path length             10\n"
        "  variance of Y           0.5\n"
        "  correlation length      0\n"
        "  moment type             0 (typed or read from DEFAULT_PARAMETER.DAT)\n"
        "  initial moment          0\n"
        "  result file             RESULT1.DAT\n"
        "  moment at last point    6.25\n"
        "  band half-width there   5\n"
        "  warning                 " +
            warning +
            "\n"
            "  warning                 particle 1" +
            outside +
            "\n"
            "  warning                 particle 1" +
            builtIn + "\n" +
            checks("(no correlation length above 0 to measure it by)",
                   "not estimated without a correlation length", "2 warnings (grid, statistics)") +
            "\nparticle 2\n"
            "  direction               forward\n"
            "  points                  2\n"
            "  path length             10\n"
            "  variance of Y           0.5\n"
            "  correlation length      3\n"
            "  moment type             0 (typed or read from DEFAULT_PARAMETER.DAT)\n"
            "  initial moment          0\n"
            "  result file             RESULT2.DAT\n"
            "  moment at last point    6.25\n"
            "  band half-width there   5\n"
            "  warning                 " +
            coarse +
            "\n"
            "  warning                 particle 2" +
            outside +
            "\n"
            "  warning                 particle 2" +
            builtIn + "\n" +
            checks("(3.333333 correlation lengths)", "206 % of the moment sum (limit 10 %)",
                   "3 warnings (sampling, grid, statistics)") +
            "\nvalidity\n"
            "  particles warned        2 of 2\n\n"
            "WARNING REPORT\n"
            "  7 warnings\n"
            "  " +
            warning +
            "\n"
            "  particle 1" +
            outside +
            "\n"
            "  particle 1" +
            builtIn +
            "\n"
            "  " +
            coarse +
            "\n"
            "  particle 2" +
            outside +
            "\n"
            "  particle 2" +
            builtIn +
            "\n"
            "  2 of 2 particles have a validity warning: their blocks in VELMOR.LST say which "
            "checks fired\n\n"
            "normal end\n");
}

TEST_F(RunSequence, DimensionsNoMemoryCanHoldAreInsufficientMemoryNotACrash) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's calloc fills what it hands out: gigabytes here";
#endif
    // The fields are 10 characters wide, so the digits read as 1 layer, 2000000000 rows and
    // 2000000000 columns with no blank between them. Both numbers fit a 32-bit integer but not the
    // 5 places of the report, which shows asterisks.
    write("BAS.DAT", "huge\n\n         120000000002000000000         1         1\n");
    Outcome const out = run("\n");
    // The run stops straight after the dimensions: no notice of BCF.DAT follows.
    EXPECT_EQ(out.transcript, banner() +
                                  "  Read file BAS.DAT\n\n"
                                  "  Number of columns:*****\n"
                                  "  Number of rows:   *****\n"
                                  "  Number of layers:     1\n");
    EXPECT_EQ(out.diagnostics,
              "velmor: insufficient memory for the column and row widths that BAS.DAT's "
              "dimensions call for\n");
    EXPECT_EQ(out.status, 1);
}

}  // namespace
}  // namespace velmor::e2e
