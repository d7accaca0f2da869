/*
 * Checks the two forms in which a stop is reported: the lines writeFailure puts on the console and
 * on standard error, and the single line of summary. Each table row holds a function that stops;
 * caughtFailure runs it and hands back the Failure, which the test body writes to two string
 * streams and compares with the row's texts. The rows leave out the reason, the place or the name
 * in turn, to show what the text is then made of.
 */
#include "base/failure.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <sstream>
#include <vector>

#include "command_failure.hpp"

namespace velmor {
namespace {

using testing_support::caughtFailure;

// What velmor writes for each way out: the fixed line on the console, everything else on
// standard error, each line beginning "velmor: "; and the one line a companion writes.
struct StopCase {
    // Ends the test's name, so it has to be unique in the table and made of letters, digits and
    // underscores.
    std::string_view name;
    // A plain function pointer: the lambdas in the table can capture nothing, so what a row needs
    // stands in its body.
    void (*stop)();
    std::string_view console, errors;
    std::string_view summary;
};
class FailureText : public testing::TestWithParam<StopCase> {};

TEST_P(FailureText, WritesEachLineOnItsChannel) {
    Failure const failure = caughtFailure(GetParam().stop);
    std::ostringstream console, errors;
    // What is on the console already has to stay, with the failure's line added after it.
    console << "before\n";
    writeFailure(failure, "velmor", console, errors);
    // The view is made a std::string because a literal and a string_view have no operator+ between
    // them.
    EXPECT_EQ(console.str(), "before\n" + std::string(GetParam().console));
    EXPECT_EQ(errors.str(), GetParam().errors);
    // The summary has neither prefix nor line end. It is the reason where there is one and the
    // console line where there is none, as for VELOCITY.DAT.
    EXPECT_EQ(summary(failure), GetParam().summary);
}

// Two memory rows reach the same message by different exceptions: a bad_alloc thrown outright, and
// the length_error vector::reserve throws for a count above its max_size. An empty name there
// drops the words "for the arrays". At end of file with a place, standard error gets two lines and
// the summary only the second.
INSTANTIATE_TEST_SUITE_P(
    Failures, FailureText,
    testing::Values(
        // the system's reason for the open that just failed
        StopCase{"OpenFailure",
                 [] {
                     // The message takes its reason from errno, so without this line the text
                     // would depend on what an earlier call left there.
                     errno = ENOENT;
                     stopOnOpen(ModelFile::bcf);
                 },
                 "Error opening file BCF.DAT or file does not exist\n",
                 "velmor: cannot open BCF.DAT in the working folder: No such file or directory; "
                 "velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow model's "
                 "files\n",
                 "cannot open BCF.DAT in the working folder: No such file or directory; "
                 "velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow model's "
                 "files"},
        StopCase{"ReadFailure", [] { stopOnRead(ModelFile::velocity); },
                 "Error reading file VELOCITY.DAT\n", "", "Error reading file VELOCITY.DAT"},
        StopCase{"ReadFailureWithItsReason",
                 [] { stopOnRead(ModelFile::bas, "BAS.DAT line 3: NCOL is 0"); },
                 "Error reading file BAS.DAT\n", "velmor: BAS.DAT line 3: NCOL is 0\n",
                 "BAS.DAT line 3: NCOL is 0"},
        // a reader that knows the place gives it as fields, and the text is made of them
        StopCase{"ReadFailureWithItsPlace",
                 [] {
                     // The text joins these in order: the source and the place, the item in
                     // brackets, then a colon and the reason.
                     throw Failure{ModelFile::bas, Failure::Phase::read,
                                   "BAS.DAT",      "line 3, field 2",
                                   "NROW",         "'x' is not an integer"};
                 },
                 "Error reading file BAS.DAT\n",
                 "velmor: BAS.DAT line 3, field 2 (NROW): 'x' is not an integer\n",
                 "BAS.DAT line 3, field 2 (NROW): 'x' is not an integer"},
        // an item that its place already ends with is said once
        StopCase{
            "ReadFailureWhosePlaceNamesItsItem",
            [] {
                stopOnRead(ModelFile::bcf, {"line 5, array DELR", "DELR"}, "'x' is not a number");
            },
            "Error reading file BCF.DAT\n",
            "velmor: BCF.DAT line 5, array DELR: 'x' is not a number\n",
            "BCF.DAT line 5, array DELR: 'x' is not a number"},
        StopCase{
            "ConsoleLineWithAReason",
            [] { stopWithConsoleLine("Point 2 of particle 1 lies outside", "PATHLINE line 5"); },
            "Point 2 of particle 1 lies outside\n", "velmor: PATHLINE line 5\n", "PATHLINE line 5"},
        StopCase{"ConsoleLineAlone", [] { stopWithConsoleLine(" *** Programm beendet ***"); },
                 " *** Programm beendet ***\n", "", " *** Programm beendet ***"},
        StopCase{"Diagnostic", [] { stopWithDiagnostic("cannot write VINT.DAT: disk full"); }, "",
                 "velmor: cannot write VINT.DAT: disk full\n", "cannot write VINT.DAT: disk full"},
        StopCase{"CommandFailure", [] { failCommand("--layer 0: not a layer"); }, "",
                 "velmor: --layer 0: not a layer\n", "--layer 0: not a layer"},
        StopCase{"Memory", [] { withMemoryFor("the arrays", [] { throw std::bad_alloc(); }); }, "",
                 "velmor: insufficient memory for the arrays\n",
                 "insufficient memory for the arrays"},
        StopCase{"CountNoArrayHolds",
                 [] { withMemoryFor({}, [] { std::vector<double>().reserve(~std::size_t(0)); }); },
                 "", "velmor: insufficient memory\n", "insufficient memory"},
        StopCase{"EndOfFile", [] { stopAtEndOfFile("BAS.DAT"); }, "",
                 "velmor: end of file met while reading BAS.DAT\n",
                 "end of file met while reading BAS.DAT"},
        StopCase{"EndOfFileWithWhere",
                 [] { stopAtEndOfFile("BAS.DAT", "BAS.DAT ends before line 3"); }, "",
                 "velmor: end of file met while reading BAS.DAT\n"
                 "velmor: BAS.DAT ends before line 3\n",
                 "BAS.DAT ends before line 3"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
