// The main sequence of a run around its particles: the pauses, the model read once, the end of
// the particle loop, and how a run that meets the end of its answers ends.
#include <gtest/gtest.h>

#include <string>

#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

class RunSequence : public VelmorRun {
protected:
    void SetUp() override {
        VelmorRun::SetUp();
        write("BAS.DAT", "run sequence\n\n         1         1         2         1         1\n");
        write("BCF.DAT", "0 0\n0\n0 1.0\n1.0\n0 1.0\n10 10\n0 1.0\n5\n");
        write("VELOCITY.DAT", "v\n0 0\na\nb\n1 1\na\nb\n0 0\na\nb\n0 0\na\nb\n1 1\na\nb\n0 0\n");
    }
    static std::string modelReport() {
        return testing_support::gridReport(2, 1, 1) + testing_support::bcfNotice() +
               " \n  Read file VELOCITY.DAT\n";
    }
};

TEST_F(RunSequence, WithoutParticleOneTheRunGoesStraightToTheClosingPause) {
    write("PATHLINE", "h1\nh2\nh3\n2 5.0 2.5 0 0 0.0 1 1 1 1\n2 15.0 2.5 0 0 9.0 2 1 1 1\n");
    Outcome const out = run("\n\n");
    EXPECT_EQ(out.transcript, banner() + modelReport() + " \n  Read file PATHLINE\n" + pressReturn());
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_EQ(out.status, 0);
    EXPECT_FALSE(fs::exists(model / "DEFAULT_PARAMETER.DAT"));  // no parameter was asked for
    EXPECT_FALSE(fs::exists(model / "VINT.DAT"));
}

TEST_F(RunSequence, EndOfAnswersAtTheOpeningPauseEndsTheRunWithADiagnostic) {
    Outcome const out = run("");
    EXPECT_EQ(out.transcript, banner());
    EXPECT_EQ(out.diagnostics, "velmor: end of file met while reading the keyboard\n");
    EXPECT_EQ(out.status, 1);
}

TEST_F(RunSequence, EndOfAnswersAtTheClosingPauseIsNoNormalEnd) {
    write("PATHLINE", "h1\nh2\nh3\n");
    Outcome const out = run("\n");
    EXPECT_EQ(out.transcript, banner() + modelReport() + " \n  Read file PATHLINE\n" + pressReturn());
    EXPECT_EQ(out.diagnostics, "velmor: end of file met while reading the keyboard\n");
    EXPECT_EQ(out.status, 1);
}

TEST_F(RunSequence, ABackwardFileSaysSoForItsParticle) {
    write("PATHLINE", "h1\nh2\nh3\n-1 5.0 2.5 0 0 0.0 1 1 1 1\n-1 15.0 2.5 0 0 9.0 2 1 1 1\n");
    // Return, variance, correlation length, type, moment, result name, closing Return.
    Outcome const out = run("\n\n\n\n\n\n\n");
    EXPECT_NE(out.transcript.find(":   Backward movement of particle\n"), std::string::npos);
    EXPECT_EQ(out.transcript.find("Forward"), std::string::npos);
    EXPECT_EQ(out.status, 0);
    EXPECT_TRUE(fs::exists(model / "RESULT1.DAT"));
}

TEST_F(RunSequence, AZeroCorrelationLengthIsTakenButNotInSilence) {
    write("PATHLINE", "h1\nh2\nh3\n1 5.0 2.5 0 0 0.0 1 1 1 1\n1 15.0 2.5 0 0 9.0 2 1 1 1\n");
    // Return, variance kept, correlation length 0, type, moment, result name, closing Return.
    Outcome const out = run("\n\n0\n\n\n\n\n");
    EXPECT_EQ(out.diagnostics,
              "velmor: warning: particle 1 has a correlation length of 0 or less; its band means "
              "nothing\n");
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(read("RESULT1.DAT").find("NaN"), std::string::npos);
}

TEST_F(RunSequence, DimensionsNoMemoryCanHoldAreInsufficientMemoryNotACrash) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer's calloc fills what it hands out: gigabytes here";
#endif
    write("BAS.DAT", "huge\n\n         120000000002000000000         1         1\n");
    Outcome const out = run("\n");
    EXPECT_EQ(out.transcript, banner() +
                                  "  Read file BAS.DAT\n\n"
                                  "  Number of columns:*****\n"
                                  "  Number of rows:   *****\n"
                                  "  Number of layers:     1\n");
    EXPECT_EQ(out.diagnostics, "velmor: insufficient memory for the model arrays\n");
    EXPECT_EQ(out.status, 1);
}

}  // namespace
}  // namespace velmor::e2e
