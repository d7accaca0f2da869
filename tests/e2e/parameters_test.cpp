// The parameter prompts of a run: the statistics of ln K from DEFAULT_PARAMETER.DAT and the
// console, and the initial moment read or estimated. Each run ends its answers at the last
// prompt, so the transcript shows everything offered up to there and the stop that follows.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "e2e/velmor_run.hpp"
#include "params/parameter_test_support.hpp"

namespace velmor::e2e {
namespace {

using testing_params::correlationPrompt;
using testing_params::menu;
using testing_params::momentPrompt;
using testing_params::readNotice;
using testing_params::typePrompt;
using testing_params::variancePrompt;

// A 2 x 2 grid of 100 x 100 cells and one particle going 200 along the first row from the
// origin: the built-in correlation length is 20.
class ParameterRun : public VelmorRun {
protected:
    void SetUp() override {
        VelmorRun::SetUp();
        write("BAS.DAT", "grid\n\n         1         2         2         1         1\n");
        write("BCF.DAT", "0 0\n0\n0 1.0\n1.0\n0 100.0\n100 100\n0 100.0\n100 100\n");
        std::string velocity = "velocities\n0 0 0 0\n";
        for (int block = 2; block <= 6; ++block) velocity += "block\nheader\n1 1 1 1\n";
        write("VELOCITY.DAT", velocity);
        write("PATHLINE",
              "h1\nh2\nh3\n"
              "1 0.0 0.0 0 0 0.0 1 1 1 0\n"
              "1 100.0 0.0 0 0 50.0 1 1 1 0\n"
              "1 200.0 0.0 0 0 100.0 2 1 1 0\n");
    }

    // Everything up to the first parameter prompt.
    static std::string modelReport() {
        return banner() +
               "  Read file BAS.DAT\n"
               "\n"
               "  Number of columns:    2\n"
               "  Number of rows:       2\n"
               "  Number of layers:     1\n"
               " \n"
               "  Read file BCF.DAT\n"
               " \n"
               "  Read file VELOCITY.DAT\n"
               " \n"
               "  Read file PATHLINE\n"
               " \n"
               "  Number of points in trajectory  1:    3\n"
               "\n";
    }
};

std::string const stopAtMoment = " *** Programm in R4MOD  mit ^Z beendet ***\n \n";

struct ParameterCase {
    std::string_view name;
    std::optional<std::string> file;  // nullopt: no DEFAULT_PARAMETER.DAT
    std::string answers;              // after the opening pause, up to the last prompt
    std::string offered;              // what the run writes from the notice to the last prompt
    std::string notes = "";           // on standard error before the end of the answers
};

// The diagnostic of answers that end at a prompt, after `lines` lines of them.
std::string endedAt(std::string const& prompt, std::size_t lines) {
    return "velmor: standard input ended at the prompt '" + prompt + "', after its line " +
           std::to_string(lines) + "\n";
}
void PrintTo(ParameterCase const& c, std::ostream* os) { *os << c.name; }

class ParameterPrompts : public ParameterRun, public testing::WithParamInterface<ParameterCase> {};

TEST_P(ParameterPrompts, OfferTheValuesReadAndEstimated) {
    ParameterCase const& c = GetParam();
    if (c.file) write("DEFAULT_PARAMETER.DAT", *c.file);
    Outcome const out = run("\n" + c.answers);
    EXPECT_EQ(out.transcript, modelReport() + readNotice + c.offered + stopAtMoment);
    std::size_t const lines = 1 + std::size_t(std::count(c.answers.begin(), c.answers.end(), '\n'));
    EXPECT_EQ(out.diagnostics, c.notes + endedAt("Init. trans. 2. moment", lines));
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(read("DEFAULT_PARAMETER.DAT"), c.file.value_or(""));  // created empty, never written
}

// The statistics, then type 5 (nothing more is read) and the end of the answers.
std::string statistics(std::string const& variance, std::string const& correlation) {
    return variancePrompt(variance) + correlationPrompt(correlation) + menu + typePrompt() +
           momentPrompt(" 0.000000    ");
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(DefaultParameterFile, ParameterPrompts, testing::Values(
    ParameterCase{"AbsentFileCreatedEmpty", std::nullopt, "\n\n5\n",
                  statistics("0.5000000    ", " 20.00000    ")},
    ParameterCase{"RestOfFirstLineDiscarded", "0.8 20.\n30\n", "\n\n5\n",
                  statistics("0.8000000    ", " 30.00000    ")},
    ParameterCase{"BlankFirstLinePassedOver", "\n0.7\n25\n", "\n\n5\n",
                  statistics("0.7000000    ", " 25.00000    ")},
    ParameterCase{"OneLineOnly", "0.9\n", "\n\n5\n",
                  statistics("0.9000000    ", " 20.00000    ")},
    ParameterCase{"LettersKeepTheBuiltInDefaults", "abc\n30\n", "\n\n5\n",
                  statistics("0.5000000    ", " 20.00000    "),
                  "velmor: warning: DEFAULT_PARAMETER.DAT line 1, 'abc', cannot be read as the "
                  "variance of Y; the variance 0.5 and the correlation length 20 are offered "
                  "instead\n"},
    // letters at a real prompt bring the same prompt back; DOS line ends read like others
    ParameterCase{"RetriedAndDosAnswers", std::nullopt, "x\r\n1.5\r\n\r\n5\r\n",
                  variancePrompt("0.5000000    ") + variancePrompt("0.5000000    ") +
                      correlationPrompt(" 20.00000    ") + menu + typePrompt() +
                      momentPrompt(" 0.000000    "),
                  "velmor: answer 2, 'x', is not a number; the prompt asks again\n"}),
    [](auto const& row) { return std::string(row.param.name); });

// The variance 2 and the correlation length 20 from the file, except for type 2 (1 and 50).
INSTANTIATE_TEST_SUITE_P(InitialMoment, ParameterPrompts, testing::Values(
    ParameterCase{"TypeZeroReadsLineThree", "2\n20\n2.5\n", "\n\n0\n",
                  variancePrompt(" 2.000000    ") + correlationPrompt(" 20.00000    ") + menu +
                      typePrompt() + momentPrompt(" 2.500000    ")},
    ParameterCase{"TypeOneFlowToStagnationPoint", "2\n20\n\n0.5\n50\n", "\n\n1\n",
                  variancePrompt(" 2.000000    ") + correlationPrompt(" 20.00000    ") + menu +
                      typePrompt() + "  N:  0.5000000E+00  Q_W:  0.5000000E+02\n" +
                      momentPrompt("0.6525441    ")},
    // the distance of the well from the path's first point, the origin
    ParameterCase{"TypeOneWellDistance", "2\n20\n\n0\n50\n30\n40\n", "\n\n1\n",
                  variancePrompt(" 2.000000    ") + correlationPrompt(" 20.00000    ") + menu +
                      typePrompt() + "  X_W:  0.3000000E+02  Y_W:  0.4000000E+02\n" +
                      momentPrompt(" 151.8572    ")},
    // with N = 0 and no well the moment stays as it was: 0 for the first particle
    ParameterCase{"TypeOneZeroNWithoutWell", "2\n20\n\n0\n50\n", "\n\n1\n",
                  variancePrompt(" 2.000000    ") + correlationPrompt(" 20.00000    ") + menu +
                      typePrompt() + momentPrompt(" 0.000000    ")},
    ParameterCase{"TypeTwoUpstream", "1\n50\ntext\nmore\n\n-\n?\n100\n", "\n\n2\n",
                  variancePrompt(" 1.000000    ") + correlationPrompt(" 50.00000    ") + menu +
                      typePrompt() + "  W:  0.1000000E+03\n" + momentPrompt(" 104.2373    ")},
    // typed statistics are what the estimate uses: 2 and 20 over the file's 1 and 50
    ParameterCase{"TypedStatisticsUsed", "1\n50\n\n0.5\n50\n", "2\n20\n1\n",
                  variancePrompt(" 1.000000    ") + correlationPrompt(" 50.00000    ") + menu +
                      typePrompt() + "  N:  0.5000000E+00  Q_W:  0.5000000E+02\n" +
                      momentPrompt("0.6525441    ")}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

struct StopCase {
    std::string_view name;
    std::string answers;  // after the opening pause
    std::string tail;     // from the notice on
    std::string diagnostics;
};
void PrintTo(StopCase const& c, std::ostream* os) { *os << c.name; }

class ParameterStop : public ParameterRun, public testing::WithParamInterface<StopCase> {};

TEST_P(ParameterStop, EndOfAnswersStopsTheRunAtThePrompt) {
    Outcome const out = run("\n" + GetParam().answers);
    EXPECT_EQ(out.transcript, modelReport() + readNotice + GetParam().tail);
    EXPECT_EQ(out.diagnostics, GetParam().diagnostics);
    EXPECT_EQ(out.status, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Prompts, ParameterStop,
    testing::Values(StopCase{"AtTheVariance", "",
                             variancePrompt("0.5000000    ") +
                                 " *** Programm in R4MOD  mit ^Z beendet ***\n \n",
                             endedAt("Variance of Y=Ln(K)", 1)},
                    StopCase{"AtTheType", "\n\n",
                             variancePrompt("0.5000000    ") + correlationPrompt(" 20.00000    ") +
                                 menu + typePrompt() +
                                 " *** Programm in J4MOD  mit ^Z beendet ***\n \n",
                             endedAt("Type", 3)}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor::e2e

namespace velmor::e2e {
namespace {

// Two particles: what was typed for the first particle's statistics is not offered again, and
// the moment accepted for it is what the second one starts from.
TEST_F(ParameterRun, SecondParticleStartsFromTheFirstParticlesMoment) {
    write("PATHLINE",
          "h1\nh2\nh3\n"
          "1 0.0 0.0 0 0 0.0 1 1 1 0\n"
          "1 200.0 0.0 0 0 100.0 2 1 1 0\n"
          "2 0.0 -100.0 0 0 0.0 1 2 1 0\n"
          "2 100.0 -100.0 0 0 50.0 1 2 1 0\n");
    // particle 1: statistics 3 and 4, type 0 with nothing in the file, 2.5 typed, the default
    // result name; particle 2: the defaults, type 5, and the answers end at the last prompt
    Outcome const out = run("\n3\n4\n0\n2.5\n\n\n\n5\n");
    std::string const second =
        " \n"
        "  Read file PATHLINE\n"
        " \n"
        "  Number of points in trajectory  2:    2\n"
        "\n" +
        readNotice + variancePrompt("0.5000000    ") + correlationPrompt(" 10.00000    ") + menu +
        typePrompt() + momentPrompt(" 2.500000    ") + stopAtMoment;
    ASSERT_GE(out.transcript.size(), second.size());
    EXPECT_EQ(out.transcript.substr(out.transcript.size() - second.size()), second);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(read("DEFAULT_PARAMETER.DAT"), "");
    EXPECT_NE(read("RESULT1.DAT"), "");  // the stop leaves what was written before
}

}  // namespace
}  // namespace velmor::e2e
