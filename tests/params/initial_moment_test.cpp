/*
 * Runs fixInitialMoment on a DEFAULT_PARAMETER.DAT and typed answers held in string streams, then
 * compares the console text and the moment that is left. The step asks for a type, reads or
 * estimates a moment from lines that depend on the type, and offers it at a last prompt where an
 * empty answer accepts it. The moment in StatisticalParameters is both input and output: what one
 * particle accepted is what the next is offered when the file yields nothing. Results are compared
 * exactly, so the rounding to four bytes is part of the contract.
 */
#include "params/initial_moment.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <sstream>

#include "base/failure.hpp"
#include "params/parameter_test_support.hpp"
#include "shown_failure.hpp"

namespace velmor {
namespace {

using testing_params::menu;
using testing_params::momentPrompt;
using testing_params::ParameterDirectory;
using testing_params::typePrompt;
namespace fs = std::filesystem;

// One run of the step: the state before it, the file, the answers, and what must come out. An
// empty line in the answers accepts the default, so "0\n\n" takes type 0 and then the value
// offered.
struct MomentCase {
    std::string_view name;
    std::optional<std::string> file;  // nullopt: no DEFAULT_PARAMETER.DAT
    std::string answers;              // the type, then the answer at the last prompt
    // Set directly in the parameters, since the step that normally fixes them is not run here; the
    // estimates are formed from them.
    float varianceY, correlationLength;
    double before;      // initialMoment from the particle before
    std::string echo;   // the line written between the prompts, if any
    // Thirteen characters with seven significant digits and four blanks where an exponent would
    // stand: 151.85719... becomes " 151.8572    ".
    std::string shown;  // the default offered at the last prompt, in G13.7
    double expected;    // initialMoment afterwards
};
// GoogleTest finds this by the argument's type, so it has to stay in the namespace of MomentCase;
// a failing case is then shown by its name.
void PrintTo(MomentCase const& c, std::ostream* os) { *os << c.name; }

class InitialMoment : public ParameterDirectory, public testing::WithParamInterface<MomentCase> {};

TEST_P(InitialMoment, ReadsOrEstimatesAndOffersIt) {
    MomentCase const& c = GetParam();
    if (c.file) writeParameters(*c.file);
    std::istringstream in(c.answers);
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    parameters.varianceY = c.varianceY;
    parameters.correlationLength = c.correlationLength;
    parameters.initialMoment = c.before;
    fixInitialMoment(parameters, 0.0, 0.0, dir, console);  // the path starts at the origin
    // The whole transcript is compared, so an echo line that appears although the values could not
    // be read fails the case as well.
    EXPECT_EQ(out.str(), menu + typePrompt() + c.echo + momentPrompt(c.shown));
    // Exact equality is meant: 0.1 in the file has to come back as double(0.1f), which is
    // 0.10000000149011612.
    EXPECT_EQ(parameters.initialMoment, c.expected);
}

// The estimates checked against the stagnation-point formulas evaluated independently in double
// arithmetic with the same single-precision constants; what is accepted is that value rounded
// to four bytes (0x1.4e1a44p-1, 0x1.2fb6e2p+7, 0x1.a0f2f8p+6).
std::string const downstreamFlow = "2\n20\n\n0.5\n50\n";          // N = 0.5, Q_W = 50
std::string const downstreamWell = "2\n20\n\n0\n50\n30\n40\n";    // N = 0, X_W 30, Y_W 40
std::string const upstream = "1\n50\ntext\nmore\n\n-\n?\n100\n";  // W = 100 on line 8

// clang-format off
INSTANTIATE_TEST_SUITE_P(Types, InitialMoment, testing::Values(
    MomentCase{"TypeZeroReadsLineThree", "0.5\n20\n2.5\n", "0\n\n", 0.5f, 20.0f, 0.0, "",
               " 2.500000    ", 2.5},
    MomentCase{"TypeZeroIsTheDefaultType", "0.5\n20\n2.5\n", "\n\n", 0.5f, 20.0f, 0.0, "",
               " 2.500000    ", 2.5},
    MomentCase{"TypeZeroValueRoundedToFourBytes", "0.5\n20\n0.1\n", "\n\n", 0.5f, 20.0f, 0.0,
               "", "0.1000000    ", double(0.1f)},
    MomentCase{"TypeOneFlowToStagnationPoint", downstreamFlow, "1\n\n", 2.0f, 20.0f,
               0.0, "  N:  0.5000000E+00  Q_W:  0.5000000E+02\n", "0.6525441    ",
               0.6525441408157349},
    MomentCase{"TypeOneWellDistance", downstreamWell, "1\n\n", 2.0f, 20.0f, 0.0,
               "  X_W:  0.3000000E+02  Y_W:  0.4000000E+02\n", " 151.8572    ",
               151.85719299316406},
    MomentCase{"TypeOneNegativeNUsesTheWell", "2\n20\n\n-1\n50\n30\n40\n", "1\n\n", 2.0f,
               20.0f, 0.0, "  X_W:  0.3000000E+02  Y_W:  0.4000000E+02\n", " 151.8572    ",
               151.85719299316406},
    // an estimate accepted with an empty answer keeps only four bytes: 104.23727198...
    MomentCase{"TypeTwoUpstream", upstream, "2\n\n", 1.0f, 50.0f, 0.0,
               "  W:  0.1000000E+03\n", " 104.2373    ", 104.23727416992188},
    MomentCase{"TypedAnswerReplacesTheEstimate", upstream, "2\n7.5\n", 1.0f, 50.0f, 0.0,
               "  W:  0.1000000E+03\n", " 104.2373    ", 7.5},
    MomentCase{"OtherTypeOffersZeroAtFirst", "0.5\n20\n2.5\n0.5\n50\n", "5\n\n", 0.5f, 20.0f,
               0.0, "", " 0.000000    ", 0.0},
    MomentCase{"OtherTypeOffersThePreviousValue", "0.5\n20\n2.5\n", "5\n\n", 0.5f, 20.0f,
               3.25, "", " 3.250000    ", 3.25},
    MomentCase{"AbsentFileOffersThePreviousValue", std::nullopt, "0\n\n", 0.5f, 20.0f, 3.25, "",
               " 3.250000    ", 3.25},
    MomentCase{"FileTooShortForTypeTwo", "0.5\n20\n1\n2\n3\n", "2\n\n", 0.5f, 20.0f, 3.25, "",
               " 3.250000    ", 3.25},
    MomentCase{"LettersOnLineThree", "0.5\n20\nabc\n", "0\n\n", 0.5f, 20.0f, 3.25, "",
               " 3.250000    ", 3.25},
    // a read that a slash ends, or that meets a null value, leaves the moment as it was
    MomentCase{"SlashOnLineThree", "0.5\n20\n/ no moment\n", "0\n\n", 0.5f, 20.0f, 3.25, "",
               " 3.250000    ", 3.25},
    MomentCase{"NullValueOnLineThree", "0.5\n20\n,\n", "0\n\n", 0.5f, 20.0f, 3.25, "",
               " 3.250000    ", 3.25},
    MomentCase{"TypeOneQwUnreadable", "0.5\n20\n\n0.5\nabc\n", "1\n\n", 0.5f, 20.0f, 3.25, "",
               " 3.250000    ", 3.25},
    // with N = 0 no estimate from Q_W is formed: an unreadable well keeps the moment as it was
    MomentCase{"TypeOneZeroNWithoutWell", "2\n20\n\n0\n50\n", "1\n\n", 2.0f, 20.0f, 3.25, "",
               " 3.250000    ", 3.25},
    MomentCase{"TypeOneZeroNWellYUnreadable", "2\n20\n\n0\n50\n30\nnone\n", "1\n\n", 2.0f,
               20.0f, 3.25, "", " 3.250000    ", 3.25}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

class InitialMomentStep : public ParameterDirectory {
protected:
    // Runs the step once and returns its console text. The answers are new for each call, while
    // the parameters are the caller's, so a second call sees the moment that the first one left.
    std::string run(StatisticalParameters& parameters, std::string const& answers, double startX,
                    double startY) {
        std::istringstream in(answers);
        std::ostringstream out;
        Console console{in, out};
        fixInitialMoment(parameters, startX, startY, dir, console);
        return out.str();
    }
};

// The well is 50 away from the start, as in the case measured from the origin, so the same moment
// is due. Measured from the origin, the distance would be about 273.
TEST_F(InitialMomentStep, WellDistanceIsFromThePathsFirstPoint) {
    writeParameters("2\n20\n\n0\n50\n130\n240\n");  // 30, 40 from (100, 200)
    StatisticalParameters parameters;
    parameters.varianceY = 2.0f;
    parameters.correlationLength = 20.0f;
    run(parameters, "1\n\n", 100.0, 200.0);
    EXPECT_EQ(parameters.initialMoment, 151.85719299316406);
}

// The step does not check its estimate: the NaN is offered, and the empty answer keeps it.
TEST_F(InitialMomentStep, NotANumberFlowsToThePrompt) {
    writeParameters("2\n20\n\n0.5\n-50\n");  // a negative Q_W under the square root
    StatisticalParameters parameters;
    parameters.varianceY = 2.0f;
    parameters.correlationLength = 20.0f;
    run(parameters, "1\n\n", 0.0, 0.0);
    // A NaN is unequal to itself, so EXPECT_EQ could not test this.
    EXPECT_TRUE(std::isnan(parameters.initialMoment));
}

TEST_F(InitialMomentStep, AcceptedValueIsTheNextParticlesStartingPoint) {
    writeParameters("2\n20\n\n0.5\n50\n");
    StatisticalParameters parameters;
    parameters.varianceY = 2.0f;
    parameters.correlationLength = 20.0f;
    run(parameters, "1\n\n", 0.0, 0.0);
    // Type 7 is none of the three in the menu, so nothing is read from the file, and the moment of
    // the first run is offered again without an echo line.
    std::string const second = run(parameters, "7\n\n", 0.0, 0.0);
    EXPECT_EQ(second, menu + typePrompt() + momentPrompt("0.6525441    "));
    EXPECT_EQ(parameters.initialMoment, 0.6525441408157349);
}

TEST_F(InitialMomentStep, AbsentFileIsCreatedEmpty) {
    // The parameters keep their initial values: the point is the file left behind, which the step
    // makes when it finds none.
    StatisticalParameters parameters;
    run(parameters, "0\n\n", 0.0, 0.0);
    EXPECT_TRUE(fs::is_regular_file(dir / "DEFAULT_PARAMETER.DAT"));
    EXPECT_EQ(fs::file_size(dir / "DEFAULT_PARAMETER.DAT"), 0u);
}

// An input that ends at one of the two prompts, and the line with which the run then stops.
struct StopCase {
    std::string_view name;
    std::string answers;
    std::string stopLine;
};
void PrintTo(StopCase const& c, std::ostream* os) { *os << c.name; }

class InitialMomentStop : public ParameterDirectory,
                          public testing::WithParamInterface<StopCase> {};

// The file is a good one, so the end of the input is the sole reason to stop. The routine named in
// the stop line tells the prompt: J4MOD asks for the integer type and R4MOD for the real moment.
TEST_P(InitialMomentStop, EndOfInputStopsTheRun) {
    writeParameters("0.5\n20\n2.5\n");
    std::istringstream in(GetParam().answers);
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    try {
        fixInitialMoment(parameters, 0.0, 0.0, dir, console);
        // Reached if nothing was thrown; without it a step that carried on would pass unnoticed.
        ADD_FAILURE() << "the run went on";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, GetParam().stopLine);
        EXPECT_FALSE(stop.onStandardError);
    }
}

INSTANTIATE_TEST_SUITE_P(Prompts, InitialMomentStop,
                         testing::Values(StopCase{"AtTheType", "",
                                                  " *** Programm in J4MOD  mit ^Z beendet ***\n "},
                                         StopCase{"AtTheMoment", "0\n",
                                                  " *** Programm in R4MOD  mit ^Z beendet ***\n "}),
                         [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
