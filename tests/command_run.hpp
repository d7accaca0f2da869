#pragma once
// Runs a built companion command as a user would, in a folder of the test's own: its
// arguments, what it wrote on the console and on standard error, and its exit status.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "test_directory.hpp"

namespace velmor::testing_support {

struct CommandOutcome {
    int status;
    std::string out, err;
};

// A child's exit status as the shell reports it: its own status, or 128 and the number of the
// signal that ended it. `raw` is what std::system, pclose or waitpid gives.
inline int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// A shell word for any text: in single quotes, each quote written as '\''.
inline std::string shellQuoted(std::string const& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// `exe` with `args`, run in `folder` with standard input from /dev/null; its output is kept
// beside the folder.
inline CommandOutcome runIn(fs::path const& folder, std::string const& exe,
                            std::vector<std::string> const& args) {
    std::string command = "cd " + shellQuoted(folder.string()) + " && " + shellQuoted(exe);
    for (std::string const& arg : args) command += " " + shellQuoted(arg);
    fs::path const out = folder.parent_path() / (folder.filename().string() + ".out");
    fs::path const err = folder.parent_path() / (folder.filename().string() + ".err");
    command += " < /dev/null > " + shellQuoted(out.string()) + " 2> " + shellQuoted(err.string());
    return {exitStatus(std::system(command.c_str())), readFile(out), readFile(err)};
}

// A test's own folder with the folder `work` in it, where the command under test runs.
class CommandFolder : public TestDirectory {
protected:
    fs::path const work = dir / "work";
    void SetUp() override {
        TestDirectory::SetUp();
        fs::create_directories(work);
    }
};

}  // namespace velmor::testing_support
