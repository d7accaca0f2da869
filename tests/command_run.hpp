#pragma once
// Runs a built companion command as a user would, in a folder of the test's own: its
// arguments, what it wrote on the console and on standard error, and its exit status.
#include <sys/wait.h>

#include <cstdio>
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
// signal that ended it. `raw` is what pclose or waitpid gives.
inline int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// A shell word for any text: in single quotes, each quote written as '\''.
inline std::string shellQuoted(std::string const& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// How a command is run besides its arguments: what it reads on standard input (a file, or an
// empty answer to every question it asks), variables set for it alone ("OMP_NUM_THREADS=2"),
// a command it runs under ("setpriv", "--reuid=65534", ...; the program and its arguments
// follow that command's own), and whether it runs under a file-size limit of 0. Under the limit
// its console is thrown away, as the limit would stop any file that kept it.
struct RunSettings {
    fs::path input = "/dev/null";
    bool emptyAnswers = false;  // in place of `input`, an empty line whenever it reads one
    std::vector<std::string> environment;
    std::vector<std::string> wrapper;
    bool noFileSize = false;
};

// `exe` with `args`, run in `folder`. Its standard error comes back through a pipe, which no
// file-size limit touches; its console is kept in a file beside the folder.
inline CommandOutcome runIn(fs::path const& folder, std::string const& exe,
                            std::vector<std::string> const& args,
                            RunSettings const& settings = {}) {
    std::string command = "cd " + shellQuoted(folder.string()) + " && ";
    if (settings.noFileSize) command += "ulimit -f 0 && ";
    if (settings.emptyAnswers) command += "yes '' | ";
    for (std::string const& variable : settings.environment) command += variable + " ";
    for (std::string const& word : settings.wrapper) command += shellQuoted(word) + " ";
    command += shellQuoted(exe);
    for (std::string const& arg : args) command += " " + shellQuoted(arg);
    fs::path const out = folder.parent_path() / (folder.filename().string() + ".out");
    if (!settings.emptyAnswers) command += " < " + shellQuoted(settings.input.string());
    command +=
        " 2>&1 > " + (settings.noFileSize ? std::string("/dev/null") : shellQuoted(out.string()));
    std::FILE* const pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {-1, "", ""};
    std::string err;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        err.append(buffer, n);
    int const raw = pclose(pipe);
    return {exitStatus(raw), settings.noFileSize ? std::string() : readFile(out), err};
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
