// Faults a run meets in a model folder: inputs that are pipes or folders, runs that are killed,
// stopped by a file-size limit or short of threads, result names that lead to the run's own
// files, values that are not finite, answers that are refused for ever, and the reasons given
// for each. Every case compares the files before and after.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "command_run.hpp"
#include "e2e/velmor_run.hpp"

namespace velmor::e2e {
namespace {

// One row of two columns, ten wide; velocities that vary, so the moments do not vanish.
std::string const basDat = "faults\n\n         1         1         2         1         1\n";
std::string const bcfDat = "0 0\n0\n0 1.0\n1.0\n0 1.0\n10 10\n0 1.0\n5\n";
std::string const velocityDat =
    "v\n0 0\na\nb\n1 2\na\nb\n0.5 -0.5\na\nb\n0 0\na\nb\n1.5 2.5\na\nb\n0.1 0.2\n";

// The particles' points along the row, crossing from column 1 into column 2.
std::string pathline(std::vector<std::pair<int, int>> const& particles) {
    std::string text = "@ [ PMPATH ] pathlines\n  faults\n  3rd header\n";
    char line[160];
    for (auto const& [id, n] : particles) {
        for (int k = 0; k < n; ++k) {
            double const x = 0.5 + 19.0 * k / n;
            std::snprintf(line, sizeof line, "%d %.6f 5.0 0 0 %.3f %d 1 1 1\n", id, x, 0.5 * k,
                          x < 10.0 ? 1 : 2);
            text += line;
        }
    }
    return text;
}

// Return, then for each particle the five prompts taken as offered, then the closing Return.
std::string defaultAnswers(int particles) {
    return "\n" + std::string(std::size_t(5 * particles), '\n') + "\n";
}

class Faults : public VelmorRun {
protected:
    void SetUp() override {
        VelmorRun::SetUp();
        writeModel(basDat, bcfDat, velocityDat);
    }
    // Every file of the model folder by name, with its text; but the listing, which every run
    // writes anew.
    std::map<std::string, std::string> files() {
        std::map<std::string, std::string> all;
        for (auto const& entry : fs::directory_iterator(model))
            if (entry.path().filename() != "VELMOR.LST")
                all[entry.path().filename().string()] = entry.is_regular_file()
                                                            ? read(entry.path().filename().string())
                                                            : "(not a file)";
        return all;
    }
    // The hidden temporary files a replaced output leaves while it is written.
    std::vector<std::string> temporaries() {
        std::vector<std::string> found;
        for (auto const& entry : fs::directory_iterator(model))
            if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
        return found;
    }
    // velmor started in the model folder, with `answers` on standard input.
    testing_support::StartedCommand start(std::string const& answers,
                                          testing_support::RunSettings settings = {}) {
        writeFile(root / "answers", answers);
        settings.input = root / "answers";
        return testing_support::startIn(model, VELMOR_EXE, {}, settings);
    }
    Outcome finish(testing_support::StartedCommand& child) {
        testing_support::CommandOutcome const ran = child.wait(60);
        EXPECT_FALSE(ran.hung) << "the run was still waiting after 60 s";
        Outcome outcome{ran.status, ran.out, ran.err, {}};
        outcome.validity = takeValidityWarnings(outcome.diagnostics);
        return outcome;
    }
};

// ---- Hang: an input that is a named pipe ----

struct PipeCase {
    char const* file;
    std::string transcriptEnd;
};
class ModelFileIsAPipe : public Faults, public testing::WithParamInterface<PipeCase> {};

TEST_P(ModelFileIsAPipe, EndsTheRunWithTheOpenLineAndTheReasonInsteadOfWaiting) {
    write("PATHLINE", pathline({{1, 3}}));
    fs::remove(model / GetParam().file);
    ASSERT_EQ(mkfifo((model / GetParam().file).c_str(), 0644), 0);
    auto const before = files();
    testing_support::StartedCommand child = start(defaultAnswers(1));
    Outcome const out = finish(child);
    EXPECT_TRUE(out.transcript.ends_with(GetParam().transcriptEnd)) << out.transcript;
    EXPECT_EQ(out.diagnostics, std::string("velmor: cannot open ") + GetParam().file +
                                   " in the working folder: it is a named pipe, not a regular "
                                   "file\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(files(), before);  // nothing written, nothing left
}

INSTANTIATE_TEST_SUITE_P(
    Hang, ModelFileIsAPipe,
    testing::Values(
        PipeCase{"BAS.DAT", banner() + "Error opening file BAS.DAT or file does not exist\n"},
        PipeCase{"BCF.DAT",
                 "  Number of layers:     1\nError opening file BCF.DAT or file does not exist\n"},
        PipeCase{"VELOCITY.DAT",
                 "  Read file BCF.DAT\nError opening file VELOCITY.DAT or file does not exist\n"},
        PipeCase{"PATHLINE",
                 "  Read file VELOCITY.DAT\nError opening file PATHLINE or file does not exist\n"}),
    [](auto const& row) {
        std::string name = row.param.file;
        return name.substr(0, name.find('.'));
    });

// DEFAULT_PARAMETER.DAT that cannot be read is no reason to stop: the built-in values are
// offered, as for a file that cannot be opened, and a warning says why.
struct ParameterFileCase {
    char const* name;
    std::function<void(fs::path const&)> make;
    std::string warning;
    bool notice;  // the "Read file DEFAULT_PARAMETER" line is written
};
class UnreadableParameterFile : public Faults,
                                public testing::WithParamInterface<ParameterFileCase> {};

TEST_P(UnreadableParameterFile, OffersTheBuiltInValuesAndSaysWhy) {
    write("PATHLINE", pathline({{1, 3}}));
    GetParam().make(model / "DEFAULT_PARAMETER.DAT");
    testing_support::StartedCommand child = start(defaultAnswers(1));
    Outcome const out = finish(child);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(out.diagnostics, GetParam().warning);
    EXPECT_EQ(out.transcript.find("Read file DEFAULT_PARAMETER") != std::string::npos,
              GetParam().notice);
    EXPECT_NE(out.transcript.find("Variance of Y=Ln(K) . . . . . . [R*4]  0.5000000    : "),
              std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(model / "RESULT1.DAT"));
}

// Read twice for each particle, for the statistics and for the initial moment, and warned of
// once.
std::string once(std::string const& line) { return line; }

INSTANTIATE_TEST_SUITE_P(
    Hang, UnreadableParameterFile,
    testing::Values(ParameterFileCase{"Pipe", [](fs::path const& p) { mkfifo(p.c_str(), 0644); },
                                      once("velmor: warning: cannot read DEFAULT_PARAMETER.DAT: it "
                                           "is a named pipe, not a regular file; its values are "
                                           "not used\n"),
                                      false},
                    ParameterFileCase{"Folder", [](fs::path const& p) { fs::create_directory(p); },
                                      once("velmor: warning: cannot read DEFAULT_PARAMETER.DAT: it "
                                           "is a directory, not a regular file; its values are "
                                           "not used\n"),
                                      false},
                    ParameterFileCase{
                        "Garbage", [](fs::path const& p) { writeFile(p, "%%!\n7\n"); },
                        "velmor: warning: DEFAULT_PARAMETER.DAT line 1, '%%!', cannot be read as "
                        "the variance of Y; the variance 0.5 and the correlation length 1.2666668 "
                        "are offered instead\n",
                        true},
                    ParameterFileCase{
                        "GarbageMoment", [](fs::path const& p) { writeFile(p, "0.5\n2\nabc\n"); },
                        "velmor: warning: DEFAULT_PARAMETER.DAT line 3, 'abc', cannot be read as "
                        "the initial moment; the initial moment 0 is offered instead\n",
                        true}),
    [](auto const& row) { return std::string(row.param.name); });

// ---- A result file emptied before it is computed ----

// A run killed while it computes the long path of particle 2 leaves the result of an earlier
// run as it was, and no temporary file: the signal reaches the child while the temporary file
// beside RESULT2.DAT is open, and the child ends by that signal, saying so in its listing.
class KilledRun : public Faults, public testing::WithParamInterface<int> {};

TEST_P(KilledRun, LeavesEveryEarlierResultAsItWas) {
#ifdef __SANITIZE_ADDRESS__
    // the sanitized build computes the long path's moments far too slowly to be caught while
    // writing; the signal handling is the same code in the plain build
    GTEST_SKIP() << "too slow under the sanitizer to be stopped while writing";
#endif
    write("PATHLINE", pathline({{1, 5}, {2, 40}}));
    Outcome const first = run(defaultAnswers(2));
    ASSERT_EQ(first.status, 0) << first.diagnostics;
    std::string const earlier = read("RESULT2.DAT");
    ASSERT_EQ(std::count(earlier.begin(), earlier.end(), '\n'), 39);

    write("PATHLINE", pathline({{1, 5}, {2, 40000}}));
    testing_support::RunSettings twoThreads;
    twoThreads.environment = {"OMP_NUM_THREADS=2"};
    testing_support::StartedCommand child = start(defaultAnswers(2), twoThreads);
    auto writing = [&] {
        for (std::string const& name : temporaries())
            if (name.find(".RESULT2.DAT.") != std::string::npos) return true;
        return false;
    };
    ASSERT_TRUE(child.waitFor(writing, 60)) << "no temporary result file seen";
    ASSERT_TRUE(child.signal(GetParam()));
    testing_support::CommandOutcome const ended = child.wait(60);
    ASSERT_NE(ended.signal, 0) << "status " << ended.status;
    EXPECT_EQ(ended.signal, GetParam());
    EXPECT_EQ(read("RESULT2.DAT"), earlier);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
    // VINT.DAT goes with the result file: particle 2's waits for its result, so the one in
    // place is still particle 1's, of 5 points.
    std::string const vint = read("VINT.DAT");
    EXPECT_EQ(std::count(vint.begin(), vint.end(), '\n'), 4);
    EXPECT_TRUE(read("VELMOR.LST")
                    .ends_with(GetParam() == SIGTERM ? "\nthe run was ended by SIGTERM\n"
                                                     : "\nthe run was ended by SIGINT\n"))
        << read("VELMOR.LST");
}

INSTANTIATE_TEST_SUITE_P(Signal, KilledRun, testing::Values(SIGTERM, SIGINT),
                         [](auto const& row) { return row.param == SIGTERM ? "Term" : "Int"; });

// A file-size limit no longer kills the run: the write fails like one to a full disk, with its
// reason, and the earlier result stands.
TEST_F(Faults, AFileSizeLimitFailsTheWriteAndKeepsTheEarlierResult) {
    write("PATHLINE", pathline({{1, 1000}}));
    ASSERT_EQ(run(defaultAnswers(1)).status, 0);
    std::string const earlier = read("RESULT1.DAT");
    // The limit holds VINT.DAT (41 kB) and the transcript (80 kB), not the result (121 kB).
    ASSERT_GT(earlier.size(), 100000u);
    write("RESULT1.DAT", earlier + "");  // a copy, so an older inode cannot hide a change
    testing_support::RunSettings limited;
    limited.limits = {{RLIMIT_FSIZE, 100000}};
    testing_support::StartedCommand child = start(defaultAnswers(1), limited);
    Outcome const out = finish(child);
    EXPECT_EQ(out.diagnostics,
              "velmor: cannot write the result file RESULT1.DAT: File too large\n");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(read("RESULT1.DAT"), earlier);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

// ---- Inputs overwritten by a typed name ----

struct RefusedNameCase {
    char const* name;
    std::string answer;  // typed at particle 2's name prompt
    std::string why;
};
class ResultNameOfARunFile : public Faults, public testing::WithParamInterface<RefusedNameCase> {};

TEST_P(ResultNameOfARunFile, IsRefusedAndThePromptAsksAgain) {
    write("PATHLINE", pathline({{1, 4}, {2, 4}}));
    write("DEFAULT_PARAMETER.DAT", "0.5\n2\n");
    fs::create_symlink("PATHLINE", model / "LINK");
    fs::create_hard_link(model / "BCF.DAT", model / "SAME.DAT");
    fs::create_symlink("DEFAULT_PARAMETER.DAT", model / "P.DAT");  // a name of 21 characters
    auto const before = files();
    std::string const answers =
        "\n" + std::string(5, '\n') + std::string(4, '\n') + GetParam().answer + "\nOTHER.DAT\n\n";
    Outcome const out = run(answers);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(out.diagnostics, "velmor: cannot create result file '" + GetParam().answer +
                                   "': it is " + GetParam().why + "\n");
    // The prompt came back with the refused name as its default, as for any name that fails.
    std::string const shown = GetParam().answer + std::string(20 - GetParam().answer.size(), ' ');
    EXPECT_NE(out.transcript.find("  " + shown + "\n  "), std::string::npos);
    auto after = files();
    for (auto const& [name, text] : before) EXPECT_EQ(after[name], text) << name;
    EXPECT_TRUE(fs::is_regular_file(model / "OTHER.DAT"));
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ResultNameOfARunFile,
    testing::Values(
        RefusedNameCase{"Pathline", "PATHLINE", "PATHLINE, which this run reads"},
        RefusedNameCase{"Bas", "BAS.DAT", "BAS.DAT, which this run reads"},
        RefusedNameCase{"Bcf", "BCF.DAT", "BCF.DAT, which this run reads"},
        RefusedNameCase{"Velocity", "VELOCITY.DAT", "VELOCITY.DAT, which this run reads"},
        RefusedNameCase{"Parameters", "P.DAT", "DEFAULT_PARAMETER.DAT, which this run reads"},
        RefusedNameCase{"Vint", "VINT.DAT", "VINT.DAT, which this run writes"},
        RefusedNameCase{"Answers", "../answers",
                        "the answers on standard input, which this run reads"},
        RefusedNameCase{"EarlierResult", "RESULT1.DAT",
                        "the result file RESULT1.DAT of particle 1, written earlier in this run"},
        RefusedNameCase{"Listing", "VELMOR.LST", "VELMOR.LST, the listing of this run"},
        RefusedNameCase{"LinkToAnInput", "LINK", "PATHLINE, which this run reads"},
        RefusedNameCase{"HardLinkToAnInput", "SAME.DAT", "BCF.DAT, which this run reads"}),
    [](auto const& row) { return std::string(row.param.name); });

// An older listing that is a link to an input is replaced, never written through.
TEST_F(Faults, AnOlderListingLinkedToAnInputLeavesTheInputAsItWas) {
    write("PATHLINE", pathline({{1, 4}, {2, 4}}));
    fs::create_hard_link(model / "BCF.DAT", model / "VELMOR.LST");
    std::string const bcf = read("BCF.DAT");
    Outcome const out = run(defaultAnswers(2));
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(read("BCF.DAT"), bcf);
    EXPECT_TRUE(read("VELMOR.LST").ends_with("normal end\n"));
}

// An input whose name is a link to the listing's name keeps its file: the run goes without a
// listing rather than replace it.
TEST_F(Faults, AnInputLinkedToTheListingsNameSurvives) {
    write("VELMOR.LST", pathline({{1, 4}}));
    fs::create_symlink("VELMOR.LST", model / "PATHLINE");
    std::string const tracks = read("VELMOR.LST");
    Outcome const out = run(defaultAnswers(1));
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_TRUE(out.diagnostics.starts_with(
        "velmor: warning: cannot create the listing file VELMOR.LST: it is PATHLINE, which this "
        "run reads; the run goes on without it\n"))
        << out.diagnostics;
    EXPECT_EQ(read("VELMOR.LST"), tracks);
    EXPECT_TRUE(fs::is_symlink(model / "PATHLINE"));
    EXPECT_TRUE(fs::exists(model / "RESULT1.DAT"));
}

// A link at the listing's name is replaced by the listing; the file it led to stays as it was.
TEST_F(Faults, ALinkAtTheListingsNameIsReplacedNotWrittenThrough) {
    write("PATHLINE", pathline({{1, 4}}));
    write("OTHER.TXT", "kept\n");
    fs::create_symlink("OTHER.TXT", model / "VELMOR.LST");
    Outcome const out = run(defaultAnswers(1));
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(read("OTHER.TXT"), "kept\n");
    EXPECT_FALSE(fs::is_symlink(model / "VELMOR.LST"));
    EXPECT_TRUE(read("VELMOR.LST").ends_with("normal end\n"));
}

// ---- Wrong results reported as success ----

struct StopCase {
    char const* name;
    std::string bcf, velocity, path;
    std::string consoleLine, diagnostics;
};
class ImpossibleValue : public Faults, public testing::WithParamInterface<StopCase> {};

TEST_P(ImpossibleValue, StopsTheRunWhereItEnters) {
    StopCase const& c = GetParam();
    write("BCF.DAT", c.bcf);
    write("VELOCITY.DAT", c.velocity);
    write("PATHLINE", c.path);
    write("RESULT1.DAT", "older\n");
    Outcome const out = run(defaultAnswers(1));
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics, c.diagnostics);
    if (!c.consoleLine.empty()) {
        EXPECT_TRUE(out.transcript.ends_with(c.consoleLine)) << out.transcript;
    }
    EXPECT_EQ(out.transcript.find("Variance"), std::string::npos);  // before anything is asked
    EXPECT_EQ(read("RESULT1.DAT"), "older\n");
    EXPECT_FALSE(fs::exists(model / "VINT.DAT"));
}

std::string const twoPoints = "@\n@\n@\n1 1.0 5.0 0 0 0.0 1 1 1 1\n1 12.0 5.0 0 0 1.0 2 1 1 1\n";

INSTANTIATE_TEST_SUITE_P(
    WrongResults, ImpossibleValue,
    testing::Values(
        StopCase{"NegativeWidth", "0 0\n0\n0 1.0\n1.0\n0 1.0\n10 -10\n0 1.0\n5\n", velocityDat,
                 twoPoints,
                 "Point 1 of particle 1: column 2 has a width of -10; a width must be above 0\n",
                 "velmor: BCF.DAT: the velocity gradients of the cell of point 1 of particle 1 "
                 "divide by a width that is not above 0\n"},
        StopCase{"CoordinateNotANumber", bcfDat, velocityDat,
                 "@\n@\n@\n1 1.0 5.0 0 0 0.0 1 1 1 1\n1 NaN 5.0 0 0 1.0 2 1 1 1\n", "",
                 "velmor: PATHLINE, point 2 of particle 1: the x coordinate is nan, not a finite "
                 "number\n"},
        StopCase{"InfiniteTime", bcfDat, velocityDat,
                 "@\n@\n@\n1 1.0 5.0 0 0 0.0 1 1 1 1\n1 12.0 5.0 0 0 Infinity 2 1 1 1\n", "",
                 "velmor: PATHLINE, point 2 of particle 1: the time is inf, not a finite number\n"},
        StopCase{"VelocityNotANumber", bcfDat,
                 "v\n0 0\na\nb\n1 2\na\nb\n0.5 NaN\na\nb\n0 0\na\nb\n1.5 2.5\na\nb\n0.1 0.2\n",
                 twoPoints, "",
                 "velmor: VELOCITY.DAT block 3 (the row-direction velocity at the cell "
                 "centres), row 1, column 2: nan, not a finite number, in the cell gradients of "
                 "point 1 of particle 1\n"},
        StopCase{
            "VelocityMinusInfinity", bcfDat,
            "v\n0 0\na\nb\n1 2\na\nb\n0.5 -0.5\na\nb\n0 0\na\nb\n1.5 2.5\na\nb\n-Infinity 0.2\n",
            twoPoints, "",
            "velmor: VELOCITY.DAT block 6 (the row-direction velocity on the cell faces), "
            "row 1, column 1: -inf, not a finite number, in the cell gradients of point 1 of "
            "particle 1\n"}),
    [](auto const& row) { return std::string(row.param.name); });

// Values that are only doubtful are taken, and said.
TEST_F(Faults, AVarianceThatIsNotANumberAndAPathOfLengthZeroAreNamed) {
    write("PATHLINE", "@\n@\n@\n1 3.0 5.0 0 0 0.0 1 1 1 1\n1 3.0 5.0 0 0 1.0 1 1 1 1\n");
    write("DEFAULT_PARAMETER.DAT", "NaN\n2\n");
    Outcome const out = run(defaultAnswers(1));
    EXPECT_EQ(out.status, 0);
    EXPECT_EQ(out.diagnostics,
              "velmor: warning: particle 1 has a path length of 0; its band is 0\n"
              "velmor: warning: particle 1 has a variance of Y that is not a number; its band "
              "means nothing\n");
}

// ---- No endless loop on piped answers ----

TEST_F(Faults, TheSameRefusedAnswerTwentyTimesFromAPipeEndsTheRun) {
    write("PATHLINE", pathline({{1, 3}}));
    fs::create_directory(model / "RESULT1.DAT");  // the default name cannot be created
    testing_support::StartedCommand child = start(std::string(200, '\n'));
    Outcome const out = finish(child);
    EXPECT_EQ(out.status, 1);
    std::string const refused = "velmor: cannot create result file 'RESULT1.DAT': Is a directory\n";
    std::string expected;
    for (int n = 0; n < 20; ++n) expected += refused;
    expected +=
        "velmor: the answer 'RESULT1.DAT' was refused 20 times in a row at the prompt 'Name "
        "data-file' (cannot create result file 'RESULT1.DAT': Is a directory); the answers do not "
        "come from a terminal and cannot change, so the run ends\n";
    EXPECT_EQ(out.diagnostics, expected);
    EXPECT_TRUE(fs::is_directory(model / "RESULT1.DAT"));
}

// ---- No runtime abort ----

// Under an address-space limit that leaves no room for 64 thread stacks the computation runs on
// the threads it can have, with the same results.
TEST_F(Faults, FewerThreadsThanAskedForGiveTheSameResults) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#endif
    write("PATHLINE", pathline({{1, 3000}}));
    ASSERT_EQ(run(defaultAnswers(1)).status, 0);
    std::string const unlimited = read("RESULT1.DAT");
    fs::remove(model / "RESULT1.DAT");
    testing_support::RunSettings limited;
    limited.limits = {{RLIMIT_AS, rlim_t(100) << 20}};
    limited.environment = {"OMP_NUM_THREADS=64"};
    testing_support::StartedCommand child = start(defaultAnswers(1), limited);
    Outcome const out = finish(child);
    EXPECT_EQ(out.status, 0) << out.diagnostics;
    EXPECT_EQ(out.diagnostics, "");
    EXPECT_EQ(read("RESULT1.DAT"), unlimited);
}

// ---- Causes withheld ----

// The text of a file too large for the memory left is named, with its size.
TEST_F(Faults, TheMemoryDiagnosticNamesTheTextThatCouldNotBeHeld) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the sanitizer reserves more address space than any limit leaves";
#endif
    write("PATHLINE", "");
    fs::resize_file(model / "PATHLINE", std::uintmax_t(300) << 20);  // sparse: no disk used
    testing_support::RunSettings limited;
    limited.limits = {{RLIMIT_AS, rlim_t(200) << 20}};
    testing_support::StartedCommand child = start(defaultAnswers(1), limited);
    Outcome const out = finish(child);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.diagnostics, "velmor: insufficient memory for the text of PATHLINE (314 MB)\n");
}

// Each write failure gives the system's reason. The folder is made a file system of its own
// in a mount namespace of the child's: full, or read-only. Needs the right to make one.
struct ReasonCase {
    char const* name;
    std::string mount;  // what the shell does once the model is on the new file system
    std::string diagnostics;
};
class WriteFailure : public Faults, public testing::WithParamInterface<ReasonCase> {};

TEST_P(WriteFailure, NamesTheSystemsReason) {
    if (std::system("unshare -m true 2>/dev/null") != 0) GTEST_SKIP() << "no mount namespaces here";
    write("PATHLINE", pathline({{1, 300}}));
    write("DEFAULT_PARAMETER.DAT", "");
    write("RESULT1.DAT", "older\n");
    fs::create_directory(root / "fs");
    // The script runs velmor, its arguments, in the new file system and keeps what it left.
    writeFile(root / "script",
              "set -e; cd ..; mount -t tmpfs -o size=64k tmpfs fs; cp -p model/* fs/; " +
                  GetParam().mount +
                  "; cd fs; set +e; \"$@\"; "
                  "status=$?; cp RESULT1.DAT ../result-after; ls -A | grep '^[.]' > ../hidden; "
                  "exit $status\n");
    writeFile(root / "answers", defaultAnswers(1));
    testing_support::RunSettings settings;
    settings.input = root / "answers";
    settings.wrapper = {"unshare", "-m", "sh", "../script"};
    testing_support::CommandOutcome const ran =
        testing_support::runIn(model, VELMOR_EXE, {}, settings);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err, GetParam().diagnostics);
    EXPECT_EQ(readFile(root / "result-after"), "older\n");
    EXPECT_EQ(readFile(root / "hidden"), "");  // no temporary file left
}

INSTANTIATE_TEST_SUITE_P(
    Reasons, WriteFailure,
    testing::Values(
        // 300 points: VINT.DAT fits, the result file of 36 kB does not
        ReasonCase{"DiskFull", "dd if=/dev/zero of=fs/FILL bs=1k count=8 2>/dev/null",
                   "velmor: cannot write the result file RESULT1.DAT: No space left on device\n"},
        ReasonCase{"ReadOnly", "mount -o remount,ro fs",
                   "velmor: warning: cannot create the listing file VELMOR.LST: Read-only file "
                   "system; the run goes on without it\n"
                   "velmor: cannot write VINT.DAT: Read-only file system\n"},
        // read for the statistics and for the initial moment, and warned of once
        ReasonCase{"ReadOnlyWithoutParameterFile",
                   "rm fs/DEFAULT_PARAMETER.DAT; mount -o remount,ro fs",
                   "velmor: warning: cannot create the listing file VELMOR.LST: Read-only file "
                   "system; the run goes on without it\n"
                   "velmor: warning: cannot create DEFAULT_PARAMETER.DAT: Read-only file system; "
                   "the built-in values are offered\n"
                   "velmor: cannot write VINT.DAT: Read-only file system\n"}),
    [](auto const& row) { return std::string(row.param.name); });

// As a user without the right to write in the folder: permission denied, said as such.
TEST_F(Faults, AFolderThatMayNotBeWrittenSaysPermissionDenied) {
    if (geteuid() != 0 || std::system("setpriv --version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs to run as root, with setpriv, to become another user";
    write("PATHLINE", pathline({{1, 3}}));
    write("DEFAULT_PARAMETER.DAT", "");
    fs::permissions(root, fs::perms::all);
    fs::permissions(model, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    writeFile(root / "answers", defaultAnswers(1));
    testing_support::RunSettings settings;
    settings.input = root / "answers";
    settings.wrapper = {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"};
    testing_support::CommandOutcome const ran =
        testing_support::runIn(model, VELMOR_EXE, {}, settings);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.err,
              "velmor: warning: cannot create the listing file VELMOR.LST: Permission denied; the "
              "run goes on without it\n"
              "velmor: cannot write VINT.DAT: Permission denied\n");
}

}  // namespace
}  // namespace velmor::e2e
