/*
 * Pins down the text of a particle's result file and the console dialogue that chooses its name.
 * The first tests compare single formatted lines and default names with exact strings. The rest
 * run writeResultFile with a string as the keyboard, then inspect the file in the test's own
 * directory, the captured screen and the diagnostics. Tests that change process-wide settings, the
 * file-size limit and the OpenMP thread count, put them back before they end.
 */
#include "run/particle_output.hpp"

#include <gtest/gtest.h>
#include <omp.h>
#include <sys/resource.h>

#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "input/result_file_name.hpp"
#include "shown_failure.hpp"
#include "test_directory.hpp"
#include "uncertainty/moment_integral.hpp"
#include "uncertainty/path_builder.hpp"
#include "uncertainty/uncertainty_band.hpp"

namespace velmor {
namespace {

using testing_paths::makePath;
using testing_paths::PathPoint;
using testing_support::readFile;
using testing_support::writeFile;

// Two square roots of the moment 12.5, about 7.071067812: the distance of each band point from the
// path in the expected lines.
double const h12 = 2.0 * std::sqrt(12.5);

TEST(MomentLine, HasTheLayoutOfTheConsole) {
    Pathline const path = makePath({{0.0, 0.0, 0.0}, {10.0, 0.0, 12.5}});
    std::string line;
    putMomentLine(line, 2, path, 12.5);
    EXPECT_EQ(line, " I    2  X 0.1000E+02  Y   0.0000000E+00  T   0.1250000E+02  DM 0.1250E+02");
    EXPECT_EQ(line.size(), 74u);
}

TEST(ResultLine, HoldsThePointTheBandAndTheMomentIn120Columns) {
    Pathline const path = makePath({{0.0, 0.0}, {10.0, 0.0}});
    std::string line;
    // The braces hold the two band points as x, y pairs, (5, 7.07) and (5, -7.07), before the two
    // values of 12.5; the line prints the path point, both pairs and a single 12.5.
    putResultLine(line, path, 2, {5.0, h12, 5.0, -h12, 12.5, 12.5});
    EXPECT_EQ(line,
              "  0.1000000000E+02 0.0000000000E+00 0.5000000000E+01 0.7071067812E+01"
              " 0.5000000000E+01-0.7071067812E+01 0.1250000000E+02");
    // Two blanks and a 16-character number make 18, and six further fields of 17 make 120. A minus
    // sign takes the place of the separating blank, so negative values keep the width.
    EXPECT_EQ(line.size(), 120u);
}

struct NameCase {
    char const* name;
    std::int32_t particleId;
    std::string expected;
};
class DefaultResultName : public testing::TestWithParam<NameCase> {};
TEST_P(DefaultResultName, IsOneCharacterUpToParticle78ThenTheNumber) {
    // The single character has the code of '0' plus the number: 48 + 10 = 58 is the colon, 48 + 78
    // = 126 the tilde. Expected names are padded with blanks to 20 characters.
    EXPECT_EQ(defaultResultFileName(GetParam().particleId), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Particles, DefaultResultName,
    testing::Values(NameCase{"First", 1, "RESULT1.DAT         "},
                    NameCase{"Ninth", 9, "RESULT9.DAT         "},
                    NameCase{"TenthTakesTheColon", 10, "RESULT:.DAT         "},
                    NameCase{"EleventhTheSemicolon", 11, "RESULT;.DAT         "},
                    NameCase{"Particle78TheTilde", 78, "RESULT~.DAT         "},
                    // DEL would follow, then bytes above 127 and a NUL
                    NameCase{"Particle79InDecimal", 79, "RESULT79.DAT        "},
                    NameCase{"Particle208", 208, "RESULT208.DAT       "},
                    NameCase{"Particle257", 257, "RESULT257.DAT       "},
                    NameCase{"Particle1000", 1000, "RESULT1000.DAT      "},
                    NameCase{"LargestFitsTheTwentyCharacters", 2147483647, "RESULT2147483647.DAT"}),
    [](auto const& row) { return std::string(row.param.name); });

// Gives each test a fresh directory, an empty screen and captured diagnostics.
class ResultFile : public testing_support::TestDirectory {
protected:
    StatisticalParameters parameters;
    std::ostringstream screen, diagnostics;
    // Must stay below diagnostics: members are built in order and destroyed in reverse, so the
    // stream exists before this is bound to it and outlives it.
    DiagnosticsTo redirected{diagnostics};

    ResultFile() {
        parameters.varianceY = 1.0f;
        parameters.correlationLength = 2.0f;
    }
    // Runs the result-file step on the typed answers, returning how often the name was asked.
    int write(Pathline const& path, std::string const& answers) {
        std::istringstream keyboard(answers);
        Console console{keyboard, screen};
        OneBased<double> const logStretch(path.npoints);
        writeResultFile(path,
                        bandsAlongPath(path, logStretch,
                                       momentIncrements(path, logStretch, parameters), parameters),
                        dir, console);
        // The screen is never cleared between calls, so a second call in the same test would count
        // the earlier prompts too.
        std::string const text = screen.str();
        int prompts = 0;
        for (std::size_t at = text.find("Name data-file"); at != std::string::npos;
             at = text.find("Name data-file", at + 1))
            ++prompts;
        return prompts;
    }
};

TEST_F(ResultFile, WritesOneLinePerPointAfterTheFirstUnderTheDefaultName) {
    Pathline const path = makePath({{0.0, 0.0, 0.0}, {10.0, 0.0, 12.5}});
    // An empty answer accepts the default name, so one prompt is enough.
    EXPECT_EQ(write(path, "\n"), 1);
    EXPECT_EQ(readFile(dir / "RESULT1.DAT"),
              "  0.1000000000E+02 0.0000000000E+00 0.5000000000E+01 0.7071067812E+01"
              " 0.5000000000E+01-0.7071067812E+01 0.1250000000E+02\n");
    // an empty line, the prompt, then the point's line
    EXPECT_EQ(screen.str().substr(0, 1), "\n");
    EXPECT_NE(screen.str().find(
                  " I    2  X 0.1000E+02  Y   0.0000000E+00  T   0.1250000E+02  DM 0.1250E+02\n"),
              std::string::npos);
}

TEST_F(ResultFile, AnOldFileIsReplacedEvenWhenNoLineIsWritten) {
    writeFile(dir / "OLD.DAT", "a line of an earlier run\n");
    // A path of one point has no second point and so yields no line, yet the file named is still
    // emptied.
    EXPECT_EQ(write(makePath({{0.0, 0.0}}), "OLD.DAT\n"), 1);
    EXPECT_EQ(readFile(dir / "OLD.DAT"), "");
    EXPECT_EQ(screen.str().find(" I "), std::string::npos);
}

TEST_F(ResultFile, ANameThatCannotBeOpenedIsAskedForAgain) {
    std::filesystem::create_directory(dir / "ADIR");
    Pathline const path = makePath({{0.0, 0.0}, {10.0, 0.0}});
    // a directory, a file in a missing directory, then the last name offered is accepted
    EXPECT_EQ(write(path, "ADIR\nNOWHERE/R.DAT\nGOOD.DAT\n"), 3);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "GOOD.DAT"));
    // The missing directory is reported, not created on the way.
    EXPECT_FALSE(std::filesystem::exists(dir / "NOWHERE"));
    EXPECT_EQ(diagnostics.str(),
              "velmor: cannot create result file 'ADIR': Is a directory\n"
              "velmor: cannot create result file 'NOWHERE/R.DAT': No such file or directory\n");
}

TEST_F(ResultFile, ANameCutToTwentyCharactersIsSaid) {
    Pathline const path = makePath({{0.0, 0.0}, {10.0, 0.0}});
    // The answer has 27 characters; the first 20 are taken without asking again, which drops the
    // extension.
    EXPECT_EQ(write(path, "RESULTS_OF_PARTICLE_ONE.DAT\n"), 1);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "RESULTS_OF_PARTICLE_"));
    EXPECT_EQ(diagnostics.str(),
              "velmor: answer 1, 'RESULTS_OF_PARTICLE_ONE.DAT', is longer than the 20 characters "
              "of a result name; the name is 'RESULTS_OF_PARTICLE_'\n");
}

// A write beyond the file-size limit fails as a write to a full disk would, with the reason,
// and leaves the older file as it was and no temporary file beside it.
TEST_F(ResultFile, AFailedWriteEndsTheRunWithADiagnostic) {
    writeFile(dir / "R.DAT", "older\n");
    std::vector<PathPoint> points;
    for (int k = 0; k < 40; ++k) points.push_back({double(k), 0.0});
    // 39 times 121 is 4719 bytes, well past the limit of 1000 set below.
    Pathline const path = makePath(points);  // 39 lines of 121 characters
    struct rlimit saved {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so an unprivileged process can raise
    // the soft one again afterwards.
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    try {
        write(path, "R.DAT\n");
        // ADD_FAILURE carries on where FAIL would return at once and leave the small limit in
        // force for later tests.
        ADD_FAILURE() << "no stop";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, "velmor: cannot write the result file R.DAT: File too large");
        EXPECT_TRUE(stop.onStandardError);
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(readFile(dir / "R.DAT"), "older\n");
    // The one entry left is R.DAT itself.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
}

TEST_F(ResultFile, EndOfInputAtTheNamePromptStopsTheRun) {
    // A directory under the default name makes the empty answer fail, so the name is asked for
    // again when the input has run out.
    std::filesystem::create_directory(dir / "RESULT1.DAT");
    try {
        write(makePath({{0.0, 0.0}, {10.0, 0.0}}), "\n");  // the default fails, then no answer
        FAIL() << "no stop";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, " *** Programm in CHARMOD mit ^Z beendet ***\n ");
        EXPECT_FALSE(stop.onStandardError);
    }
}

// The lines are formatted in blocks on all cores: whatever the number of threads, the file and
// the console hold exactly what a plain walk through the points writes, in the order of the
// points (a path of many blocks, with an odd last one).
TEST_F(ResultFile, HoldsTheLinesOfAPlainWalkForAnyNumberOfThreads) {
    std::vector<PathPoint> points;
    for (int n = 0; n < 1001; ++n)
        points.push_back({double(n) + 0.3 * std::sin(n * 0.1), 0.5 * std::cos(n * 0.05)});
    Pathline const path = makePath(points);
    OneBased<double> logStretch(path.npoints);
    for (std::int32_t k = 2; k <= path.npoints; ++k) logStretch(k) = 0.01 * std::sin(k * 0.02);
    parameters.initialMoment = 0.5;
    OneBased<double> const increments = momentIncrements(path, logStretch, parameters);

    std::string lines, file;
    MomentSum sum;
    for (std::int32_t k = 2; k <= path.npoints; ++k) {
        // The sum carries over from point to point, so extend must be called once for each k in
        // ascending order.
        double const moment = integralMoment(sum.extend(increments(k)), logStretch(k), parameters);
        putMomentLine(lines, k, path, moment);
        lines += '\n';
        putResultLine(file, path, k, uncertaintyBand(path, k, moment, parameters.initialMoment));
        file += '\n';
    }

    // Kept because omp_set_num_threads lasts beyond this test; the checks in the loop are EXPECTs,
    // so a mismatch still reaches the restoring call.
    int const all = omp_get_max_threads();
    for (int threads : {1, 2, all}) {
        omp_set_num_threads(threads);
        std::ostringstream console;
        std::istringstream keyboard("\n");
        Console entry{keyboard, console};
        // Each pass writes the same default file again, replacing that of the pass before.
        writeResultFile(path, bandsAlongPath(path, logStretch, increments, parameters), dir, entry);
        EXPECT_EQ(readFile(dir / "RESULT1.DAT"), file) << threads << " threads";
        std::string const shown = console.str();
        // The prompt comes before the lines, so only the tail is compared. The min keeps the
        // unsigned subtraction from wrapping round when the output is too short.
        EXPECT_EQ(shown.substr(shown.size() - std::min(shown.size(), lines.size())), lines)
            << threads << " threads";
    }
    omp_set_num_threads(all);
}

}  // namespace
}  // namespace velmor
