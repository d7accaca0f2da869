/*
 * Checks what a stop carries and how it is written, by throwing it and catching it again. stopOf
 * runs a function and returns the RunStopped it threw. The table's test hands that to writeStop
 * with two string streams and compares each with its row; the last test asks stopReason for the
 * one line that says why.
 */
#include "base/run_stop.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <sstream>

namespace velmor {
namespace {

// Catches RunStopped only; another exception passes through and fails the test in the framework. A
// function that returns normally is recorded as a failure, and the caller goes on with an empty
// stop.
RunStopped stopOf(void (*stop)()) {
    try {
        stop();
    } catch (RunStopped const& stopped) {
        return stopped;
    }
    // The fatal FAIL() can be used only in functions returning void, so the failure is added and a
    // value returned.
    ADD_FAILURE() << "no stop";
    return {};
}

// What main writes for each way out: the console line on the console, everything else on
// standard error, each diagnostic beginning "velmor: ".
struct StopCase {
    std::string_view name;
    void (*stop)();
    std::string_view console, errors;
};
class RunStop : public testing::TestWithParam<StopCase> {};

TEST_P(RunStop, WritesEachLineOnItsChannel) {
    RunStopped const stop = stopOf(GetParam().stop);
    std::ostringstream console, errors;
    // Earlier console text has to come through unchanged, ahead of the stop's line.
    console << "before\n";
    writeStop(stop, console, errors);
    EXPECT_EQ(console.str(), "before\n" + std::string(GetParam().console));
    EXPECT_EQ(errors.str(), GetParam().errors);
}

// An empty text means that nothing at all is written on that channel: a read failure without a
// reason leaves standard error empty, an end of file leaves the console as it was.
INSTANTIATE_TEST_SUITE_P(
    Stops, RunStop,
    testing::Values(
        // the system's reason for the open that just failed
        StopCase{"OpenFailure",
                 [] {
                     // Set just before the stop because the reason in the message is read from
                     // errno.
                     errno = ENOENT;
                     stopOnOpen(ModelFile::bcf);
                 },
                 "Error opening file BCF.DAT or file does not exist\n",
                 "velmor: cannot open BCF.DAT in the working folder: No such file or directory"
    "; velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow model's files\n"},
        StopCase{"ReadFailure", [] { stopOnRead(ModelFile::velocity); },
                 "Error reading file VELOCITY.DAT\n", ""},
        StopCase{"ReadFailureWithItsReason",
                 [] { stopOnRead(ModelFile::bas, "BAS.DAT line 3: NCOL is 0"); },
                 "Error reading file BAS.DAT\n", "velmor: BAS.DAT line 3: NCOL is 0\n"},
        // a reason that has the prefix already does not get it twice
        StopCase{"ReasonWithThePrefix",
                 [] { stopOnRead(ModelFile::pathline, "velmor: PATHLINE line 4: 'x'"); },
                 "Error reading file PATHLINE\n", "velmor: PATHLINE line 4: 'x'\n"},
        StopCase{"ConsoleLineWithAReason",
                 [] { stopWithConsoleLine("Point 2 of particle 1 lies outside", "PATHLINE line 5"); },
                 "Point 2 of particle 1 lies outside\n", "velmor: PATHLINE line 5\n"},
        StopCase{"Diagnostic", [] { stopWithDiagnostic("cannot write VINT.DAT: disk full"); }, "",
                 "velmor: cannot write VINT.DAT: disk full\n"},
        StopCase{"EndOfFile", [] { stopAtEndOfFile("BAS.DAT"); }, "",
                 "velmor: end of file met while reading BAS.DAT\n"},
        StopCase{"EndOfFileWithWhere",
                 [] { stopAtEndOfFile("BAS.DAT", "BAS.DAT ends before line 3"); }, "",
                 "velmor: end of file met while reading BAS.DAT\n"
                 "velmor: BAS.DAT ends before line 3\n"}),
    [](auto const& info) { return std::string(info.param.name); });

// The diagnostic comes first: with a reason given, the console line about BAS.DAT is passed over,
// and it is used only when there is no reason.
TEST(RunStopReason, IsTheDiagnosticWithoutItsPrefixElseTheLine) {
    EXPECT_EQ(stopReason(stopOf([] { stopOnRead(ModelFile::bas, "BAS.DAT line 3: x"); })),
              "BAS.DAT line 3: x");
    EXPECT_EQ(stopReason(stopOf([] { stopOnRead(ModelFile::bas); })), "Error reading file BAS.DAT");
    EXPECT_EQ(stopReason(stopOf([] { stopWithDiagnostic("out of disk"); })), "out of disk");
}

}  // namespace
}  // namespace velmor
