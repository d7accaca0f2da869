// What every command meets at the file system's edge, run as a user runs it: a model file that is
// a named pipe, a file-size limit of 0, names that hold line ends and escapes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "command_run.hpp"

namespace velmor {
namespace {

using namespace testing_support;

struct PipeCase {
    std::string_view name;
    std::string exe;
    std::vector<std::string> args;  // the pipe is "grid"
    std::string_view line;
};

class GridFileIsAPipe : public CommandFolder, public testing::WithParamInterface<PipeCase> {};

// The grid file is looked at before the others are read: a pipe there must not hold the command
// waiting for a writer that never comes (timeout ends a hung command with 124).
TEST_P(GridFileIsAPipe, EndsAtOnceWithTheRegularFileMessage) {
    PipeCase const& c = GetParam();
    ASSERT_EQ(mkfifo((work / "grid").c_str(), 0644), 0);
    std::vector<std::string> args{"20", c.exe};
    args.insert(args.end(), c.args.begin(), c.args.end());
    CommandOutcome const out = runIn(work, "timeout", args);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, std::string(c.line) + "\n");
    EXPECT_EQ(out.out, "");
}

INSTANTIATE_TEST_SUITE_P(
    Files, GridFileIsAPipe,
    testing::Values(PipeCase{"VelocityDis",
                             VELMOR_VELOCITY_EXE,
                             {"--budget", "model.cbc", "--dis", "grid", "--porosity", "0.3"},
                             "velmor-velocity: grid: it is a named pipe, not a regular file"},
                    PipeCase{"VelocityGrb",
                             VELMOR_VELOCITY_EXE,
                             {"--budget", "model.cbc", "--grb", "grid", "--porosity", "0.3"},
                             "velmor-velocity: grid: it is a named pipe, not a regular file"},
                    PipeCase{"PathlineGrid",
                             VELMOR_PATHLINE_EXE,
                             {"--grid", "grid", "model.pth"},
                             "velmor-pathline: grid: it is a named pipe, not a regular file"}),
    [](auto const& row) { return std::string(row.param.name); });

// The golden map's inputs, in `folder`.
void copyMapInputs(fs::path const& folder) {
    fs::path const golden = fs::path(VELMOR_SOURCE_DIR) / "tests" / "map" / "golden";
    for (char const* name : {"BAS.DAT", "BCF.DAT", "PATHLINE", "RESULT1.DAT", "RESULT2.DAT"})
        fs::copy_file(golden / name, folder / name);
}

// `exe` run in `folder` under a file-size limit of 0, its console thrown away.
CommandOutcome underNoFileSize(fs::path const& folder, std::string const& exe,
                               fs::path const& input = "/dev/null") {
    RunSettings settings;
    settings.input = input;
    settings.limits = {{RLIMIT_FSIZE, 0}};
    return runIn(folder, exe, {}, settings);
}

std::vector<std::string> hiddenFiles(fs::path const& folder) {
    std::vector<std::string> found;
    for (auto const& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
    return found;
}

class FileBoundary : public CommandFolder {};

// Killed by SIGXFSZ before: status 153 and not a word.
TEST_F(FileBoundary, AFileSizeLimitOfZeroEndsTheMapWithFileTooLarge) {
    copyMapInputs(work);
    CommandOutcome const out = underNoFileSize(work, VELMOR_MAP_EXE);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, "velmor-map: BANDS.SVG: cannot be written: File too large\n");
    EXPECT_FALSE(fs::exists(work / "BANDS.SVG"));
    EXPECT_EQ(hiddenFiles(work), std::vector<std::string>{});
}

TEST_F(FileBoundary, AFileSizeLimitOfZeroEndsVelmorWithFileTooLarge) {
    writeFile(work / "BAS.DAT", "limit\n\n         1         1         2         1         1\n");
    writeFile(work / "BCF.DAT", "0 0\n0\n0 1.0\n1.0\n0 1.0\n10 10\n0 1.0\n5\n");
    writeFile(work / "VELOCITY.DAT",
              "v\n0 0\na\nb\n1 1\na\nb\n0 0\na\nb\n0 0\na\nb\n1 1\na\nb\n0 0\n");
    writeFile(work / "PATHLINE",
              "h1\nh2\nh3\n1 5.0 2.5 0 0 0.0 1 1 1 1\n1 15.0 2.5 0 0 9.0 2 1 1 1\n");
    writeFile(work / "DEFAULT_PARAMETER.DAT", "0.5\n2\n");
    writeFile(dir / "answers", std::string(8, '\n'));
    CommandOutcome const out = underNoFileSize(work, VELMOR_EXE, dir / "answers");
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err,
              "velmor: warning: cannot write the listing file VELMOR.LST: File too large; the run "
              "goes on without it\n"
              "velmor: cannot write VINT.DAT: File too large\n");
    EXPECT_FALSE(fs::exists(work / "VINT.DAT"));
    EXPECT_FALSE(fs::exists(work / "RESULT1.DAT"));
    EXPECT_EQ(hiddenFiles(work), std::vector<std::string>{});
}

// A name that holds a line end and a terminal's escape is shown escaped: the message is one line
// and nothing reaches the terminal as a command.
struct NameCase {
    std::string_view name;
    std::string exe;
    std::vector<std::string> args;
    std::string_view line;
};
class OddName : public CommandFolder, public testing::WithParamInterface<NameCase> {};

TEST_P(OddName, GivesOneEscapedLine) {
    NameCase const& c = GetParam();
    copyMapInputs(work);
    CommandOutcome const out = runIn(work, c.exe, c.args);
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, std::string(c.line) + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddName,
    testing::Values(
        NameCase{"MapInput",
                 VELMOR_MAP_EXE,
                 {"--wel", "a\nb\x1b[31m.wel"},
                 "velmor-map: a\\nb\\x1b[31m.wel: cannot be opened or read: No such file or "
                 "directory"},
        NameCase{"MapOutput",
                 VELMOR_MAP_EXE,
                 {"--out", "none/a\nb\x1b[31m.svg"},
                 "velmor-map: none/a\\nb\\x1b[31m.svg: cannot be written: No such file or "
                 "directory"},
        NameCase{"PathlineInput",
                 VELMOR_PATHLINE_EXE,
                 {"a\nb\x1b[2J.pth"},
                 "velmor-pathline: a\\nb\\x1b[2J.pth: cannot be opened or read: No such file or "
                 "directory"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
