/*
 * Runs fixStatisticalParameters, which fixes the variance and the correlation length of Y for one
 * particle, and readParameterFile, which supplies the text it works from. Built-in defaults are
 * replaced by what the first two lines of DEFAULT_PARAMETER.DAT give, the result is offered at two
 * prompts, and a typed value replaces it for that particle alone. Streams stand in for the
 * console, and the whole transcript is compared where the prompts matter. The file's text is kept
 * between reads, so some tests depend on file times and on the order of writes and reads.
 */
#include "params/statistical_parameters.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <sstream>
#include <thread>

#include "base/failure.hpp"
#include "params/parameter_test_support.hpp"
#include "shown_failure.hpp"

namespace velmor {
namespace {

using testing_params::correlationPrompt;
using testing_params::ParameterDirectory;
using testing_params::readNotice;
using testing_params::variancePrompt;
namespace fs = std::filesystem;

// A path 200 long: the built-in correlation length is 20.
constexpr double pathLength = 200.0;

// One file, the two answers and what must come of them. The expected values are floats because the
// parameters are four-byte reals: 0.8 read from the file has to equal 0.8f, not the double 0.8.
struct FileCase {
    std::string_view name;
    std::optional<std::string> file;  // nullopt: no DEFAULT_PARAMETER.DAT
    std::string answers;
    float varianceY;
    float correlationLength;
    std::string shownVariance, shownCorrelation;  // the defaults offered, as G13.7 shows them
};
// Lets GoogleTest show a failing case by its name; it is found through the namespace of FileCase.
void PrintTo(FileCase const& c, std::ostream* os) { *os << c.name; }

class StatisticalParameterFile : public ParameterDirectory,
                                 public testing::WithParamInterface<FileCase> {};

TEST_P(StatisticalParameterFile, OffersFileValuesOverBuiltInDefaults) {
    FileCase const& c = GetParam();
    if (c.file) writeParameters(*c.file);
    std::istringstream in(c.answers);
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    // 9 is neither a default nor a value in any of the files, so a value left over from before
    // would show at once.
    parameters.varianceY = 9.0f;  // whatever the particle before left
    parameters.correlationLength = 9.0f;
    fixStatisticalParameters(parameters, pathLength, dir, console);
    EXPECT_EQ(parameters.varianceY, c.varianceY);
    EXPECT_EQ(parameters.correlationLength, c.correlationLength);
    // The notice is due even when there was no file, because an absent one is created and then
    // opened. The prompts show what was offered, which a typed answer does not alter.
    EXPECT_EQ(out.str(),
              readNotice + variancePrompt(c.shownVariance) + correlationPrompt(c.shownCorrelation));
    EXPECT_TRUE(fs::is_regular_file(dir / "DEFAULT_PARAMETER.DAT"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Parameters, StatisticalParameterFile, testing::Values(
    FileCase{"AbsentFileBuiltInDefaults", std::nullopt, "\n\n", 0.5f, 20.0f,
             "0.5000000    ", " 20.00000    "},
    FileCase{"EmptyFileBuiltInDefaults", "", "\n\n", 0.5f, 20.0f,
             "0.5000000    ", " 20.00000    "},
    FileCase{"BothLines", "0.8\n30\n", "\n\n", 0.8f, 30.0f, "0.8000000    ", " 30.00000    "},
    // the rest of line 1 is discarded: the correlation length is line 2's
    FileCase{"RestOfFirstLineDiscarded", "0.8 20.\n30\n", "\n\n", 0.8f, 30.0f,
             "0.8000000    ", " 30.00000    "},
    FileCase{"BlankFirstLinePassedOver", "\n0.7\n25\n", "\n\n", 0.7f, 25.0f,
             "0.7000000    ", " 25.00000    "},
    FileCase{"OneLineOnly", "0.9\n", "\n\n", 0.9f, 20.0f, "0.9000000    ", " 20.00000    "},
    FileCase{"LettersKeepBothDefaults", "abc\n30\n", "\n\n", 0.5f, 20.0f,
             "0.5000000    ", " 20.00000    "},
    FileCase{"LettersOnLineTwoKeepTheVarianceRead", "0.9\nxyz\n", "\n\n", 0.9f, 20.0f,
             "0.9000000    ", " 20.00000    "},
    FileCase{"DosLineEnds", "0.8\r\n30\r\n", "\n\n", 0.8f, 30.0f, "0.8000000    ", " 30.00000    "},
    // typed values replace what was offered, as 4-byte reals; nothing is checked
    FileCase{"TypedValuesReplace", "0.8\n30\n", "1.5\n-4\n", 1.5f, -4.0f,
             "0.8000000    ", " 30.00000    "},
    FileCase{"TypedValueRoundedToFourBytes", std::nullopt, "0.3\n\n", 0.3f, 20.0f,
             "0.5000000    ", " 20.00000    "}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

class StatisticalParameterStep : public ParameterDirectory {};

// An absent file is not an error: it is made with no content, so the defaults hold.
TEST_F(StatisticalParameterStep, AbsentFileIsCreatedEmpty) {
    std::istringstream in("\n\n");
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    fixStatisticalParameters(parameters, pathLength, dir, console);
    EXPECT_TRUE(fs::is_regular_file(dir / "DEFAULT_PARAMETER.DAT"));
    EXPECT_EQ(fs::file_size(dir / "DEFAULT_PARAMETER.DAT"), 0u);
}

TEST_F(StatisticalParameterStep, TenthOfThePathThroughSinglePrecision) {
    // 123.456 * 0.1f (0.10000000149011612) rounded to four bytes, not 123.456 / 10
    std::istringstream in("\n\n");
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    fixStatisticalParameters(parameters, 123.456, dir, console);
    // The product is formed in double arithmetic and rounded once, at the end; the same steps in
    // another order could differ in the last bit.
    EXPECT_EQ(parameters.correlationLength, float(123.456 * 0.10000000149011612));
    // lambda() gives the rounded four-byte value widened to double, not the unrounded product.
    EXPECT_EQ(parameters.lambda(), double(parameters.correlationLength));
}

// A directory of that name exists but does not open as a file. The run goes on with the defaults,
// and the missing notice is the one trace on the console.
TEST_F(StatisticalParameterStep, UnreadableFileWritesNoNoticeAndOffersDefaults) {
    fs::create_directory(dir / "DEFAULT_PARAMETER.DAT");  // cannot be read as a file
    std::istringstream in("\n\n");
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    fixStatisticalParameters(parameters, pathLength, dir, console);
    EXPECT_EQ(out.str(), variancePrompt("0.5000000    ") + correlationPrompt(" 20.00000    "));
    EXPECT_EQ(parameters.varianceY, 0.5f);
    // 200 * 0.10000000149011612 is 20.0000003, nearer to 20 than to the next four-byte value, so
    // exact comparison holds.
    EXPECT_EQ(parameters.correlationLength, 20.0f);
}

// Both calls share the parameters and the input stream: the first takes 3 and 4, the second the
// two empty lines. The second must go back to the file for the variance and to its own path for
// the length.
TEST_F(StatisticalParameterStep, TypedValuesDoNotCarryToTheNextParticle) {
    writeParameters("0.8\n");
    std::istringstream in("3\n4\n\n\n");
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    fixStatisticalParameters(parameters, pathLength, dir, console);
    EXPECT_EQ(parameters.varianceY, 3.0f);
    // Empties the transcript, so the comparison below sees the second call alone.
    out.str("");
    fixStatisticalParameters(parameters, 50.0, dir, console);  // a shorter second path
    EXPECT_EQ(out.str(),
              readNotice + variancePrompt("0.8000000    ") + correlationPrompt(" 5.000000    "));
    EXPECT_EQ(parameters.varianceY, 0.8f);
    EXPECT_EQ(parameters.correlationLength, float(50.0 * 0.10000000149011612));
}

// The text of an unchanged file is kept between reads; a file written again is read again,
// even with its size and modification time as they were (the status-change time tells), and
// so is a file put in its place, and one taken away.
TEST_F(StatisticalParameterStep, FileChangedBetweenReadsIsReadAgain) {
    // All three contents are 7 bytes long and get the same modification time, so neither the size
    // nor that time can give a change away.
    fs::path const file = dir / "DEFAULT_PARAMETER.DAT";
    timespec const old[2] = {{1000000000, 0}, {1000000000, 0}};  // 2001, long settled
    writeParameters("0.8\n30\n");
    // Setting the times also sets the status-change time to now, which a program cannot choose;
    // that is why the wait below is needed in spite of the old date.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    // Only a status more than a second old is kept: the change of the times is let settle.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    // Reads the file and, its status being more than a second old, keeps the text for the next
    // call.
    EXPECT_EQ(readParameterFile(dir), "0.8\n30\n");
    EXPECT_EQ(readParameterFile(dir), "0.8\n30\n");  // kept
    writeParameters("0.9\n40\n");
    // Puts the modification time back after the rewrite; the status-change time has moved on, and
    // a reader that looked at size and modification time alone would return the old text.
    ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), old, 0), 0);
    EXPECT_EQ(readParameterFile(dir), "0.9\n40\n");
    testing_support::writeFile(dir / "other", "0.7\n50\n");
    ASSERT_EQ(utimensat(AT_FDCWD, (dir / "other").c_str(), old, 0), 0);
    // The rename puts a different file under the same name, again with equal size and modification
    // time.
    fs::rename(dir / "other", file);
    EXPECT_EQ(readParameterFile(dir), "0.7\n50\n");
    fs::remove(file);
    // The result is an empty text, not the false result that a file which cannot be read gives.
    EXPECT_EQ(readParameterFile(dir), "");  // created empty, as an absent file is
}

// A file that cannot be read is warned of once, not at each of the reads of every particle.
TEST_F(StatisticalParameterStep, AnUnreadableFileIsWarnedOfOnce) {
    fs::create_directory(dir / "DEFAULT_PARAMETER.DAT");
    std::ostringstream diagnostics;
    {
        // Diagnostics go to the stream while this object lives; the inner block ends the
        // redirection before the text is examined.
        DiagnosticsTo to(diagnostics);
        for (int read = 0; read < 4; ++read) EXPECT_FALSE(readParameterFile(dir));
    }
    std::string const said = diagnostics.str();
    // Each warning ends in a line end, so counting those counts the warnings.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot read DEFAULT_PARAMETER.DAT"), std::string::npos);
}

// The answers 1 and 2 differ from the file's values, so writing them back would change the text.
// The third line is there to show that lines the step does not use survive as well.
TEST_F(StatisticalParameterStep, FileIsNeverWritten) {
    std::string const text = "0.8\n30\nanything\n";
    writeParameters(text);
    std::istringstream in("1\n2\n");
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    fixStatisticalParameters(parameters, pathLength, dir, console);
    // Binary mode, so that the bytes are compared as they are on the disk.
    std::ifstream file(dir / "DEFAULT_PARAMETER.DAT", std::ios::binary);
    std::ostringstream content;
    content << file.rdbuf();
    EXPECT_EQ(content.str(), text);
}

// An input that ends at one of the two prompts, with the console text up to there.
struct StopCase {
    std::string_view name;
    std::string answers;
    std::string transcript;
};
void PrintTo(StopCase const& c, std::ostream* os) { *os << c.name; }

class StatisticalParameterStop : public ParameterDirectory,
                                 public testing::WithParamInterface<StopCase> {};

// Both prompts ask for a real and stop with the same R4MOD line, so the transcript is what tells
// which prompt was reached.
TEST_P(StatisticalParameterStop, EndOfInputStopsTheRunInR4Mod) {
    std::istringstream in(GetParam().answers);
    std::ostringstream out;
    Console console{in, out};
    StatisticalParameters parameters;
    try {
        fixStatisticalParameters(parameters, pathLength, dir, console);
        ADD_FAILURE() << "the run went on";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, " *** Programm in R4MOD  mit ^Z beendet ***\n ");
        EXPECT_FALSE(stop.onStandardError);
    }
    // The prompt stays open at the end, and the stop line is not in this text: it travels in the
    // Failure and is left to whoever catches it.
    EXPECT_EQ(out.str(), GetParam().transcript);
}

// No file is written for these cases, so one is created on the way and the built-in defaults are
// offered. The lone line end of the second case accepts the variance and leaves nothing for the
// next prompt.
INSTANTIATE_TEST_SUITE_P(Prompts, StatisticalParameterStop,
                         testing::Values(StopCase{"AtTheVariance", "",
                                                  readNotice + variancePrompt("0.5000000    ")},
                                         StopCase{"AtTheCorrelationLength", "\n",
                                                  readNotice + variancePrompt("0.5000000    ") +
                                                      correlationPrompt(" 20.00000    ")}),
                         [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
