#pragma once
// Runs a built command as a user would, in a folder of the test's own: its arguments, what it
// wrote on the console and on standard error, and its exit status. The one way the tests start
// a program: `runIn` runs it to its end; `startIn` hands back the running child, to be waited
// on for a file or a line and sent a signal at that moment.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "test_directory.hpp"

extern char** environ;

namespace velmor::testing_support {

struct CommandOutcome {
    int status;
    std::string out, err;
    int signal = 0;     // the signal that ended it, or 0 when it exited
    bool hung = false;  // still running at the deadline, and killed
};

// A child's exit status as the shell reports it: its own status, or 128 and the number of the
// signal that ended it. `raw` is what waitpid gives.
inline int exitStatus(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw); }

// How a command is run besides its arguments: what it reads on standard input (a file, or an
// empty answer to every question it asks), variables set for it alone ("OMP_NUM_THREADS=2"),
// a command it runs under ("setpriv", "--reuid=65534", ...; the program and its arguments
// follow that command's own), limits of its own (file size, address space: soft and hard), and
// how long it may take before it is killed as hung. Under a file-size limit of 0 its console is
// thrown away, as the limit would stop any file that kept it.
struct RunSettings {
    fs::path input = "/dev/null";
    bool emptyAnswers = false;  // in place of `input`, an empty line whenever it reads one
    std::vector<std::string> environment;
    std::vector<std::string> wrapper;
    std::vector<std::pair<int, rlim_t>> limits;  // resource and its limit
    std::chrono::duration<double> deadline = std::chrono::minutes(10);

    bool noFileSize() const {
        for (auto const& [resource, limit] : limits)
            if (resource == RLIMIT_FSIZE && limit == 0) return true;
        return false;
    }
};

// A started command. Its standard error comes back through a pipe, which no file-size limit
// touches and which is drained while the test waits, so a child that says much never blocks;
// its console is kept in a file beside the folder. A child still running when its handle goes
// is killed.
class StartedCommand {
public:
    StartedCommand(fs::path const& folder, std::string const& exe,
                   std::vector<std::string> const& args, RunSettings const& settings)
        : out_(folder.parent_path() / (folder.filename().string() + ".out")),
          keepsConsole_(!settings.noFileSize()),
          deadline_(settings.deadline) {
        // Everything the child needs is made here: the test process may hold threads (OpenMP's),
        // so between fork and exec the child makes system calls only, and allocates nothing.
        std::vector<std::string> words = settings.wrapper;
        words.push_back(exe);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        std::vector<std::string> variables;
        for (char** variable = environ; *variable != nullptr; ++variable) {
            std::string const entry = *variable;
            bool replaced = false;
            for (std::string const& own : settings.environment)
                replaced = replaced || entry.starts_with(own.substr(0, own.find('=') + 1));
            if (!replaced) variables.push_back(entry);
        }
        variables.insert(variables.end(), settings.environment.begin(), settings.environment.end());
        std::vector<char*> envp;
        for (std::string& variable : variables) envp.push_back(variable.data());
        envp.push_back(nullptr);
        std::string const dir = folder.string();
        std::string const input = settings.input.string();
        std::string const console = keepsConsole_ ? out_.string() : "/dev/null";

        int answers[2] = {-1, -1};
        if (settings.emptyAnswers) {
            if (pipe2(answers, O_CLOEXEC) != 0) {
                ended_ = true;
                return;
            }
            // As `yes ''`: newlines until the command no longer reads.
            feeder_ = fork();
            if (feeder_ == 0) {
                ::close(answers[0]);
                std::signal(SIGPIPE, SIG_DFL);
                char const lines[] = "\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n";
                while (::write(answers[1], lines, sizeof lines - 1) > 0) {
                }
                _exit(0);
            }
        }
        int err[2];
        if (pipe2(err, O_CLOEXEC) != 0) {
            if (answers[0] >= 0) {
                ::close(answers[0]);
                ::close(answers[1]);
            }
            stopFeeder();
            ended_ = true;
            return;
        }
        pid_ = fork();
        if (pid_ == 0) {
            // The dispositions a test process may have changed, as a shell would give them.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int s : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) std::signal(s, SIG_DFL);
            if (chdir(dir.c_str()) != 0) _exit(126);
            int const in = settings.emptyAnswers ? answers[0] : ::open(input.c_str(), O_RDONLY);
            int const o = ::open(console.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (in < 0 || o < 0 || dup2(in, 0) < 0 || dup2(o, 1) < 0 || dup2(err[1], 2) < 0)
                _exit(126);
            for (auto const& [resource, limit] : settings.limits) {
                struct rlimit const value{limit, limit};
                if (setrlimit(resource, &value) != 0) _exit(126);
            }
            execvpe(argv[0], argv.data(), envp.data());
            _exit(127);
        }
        if (answers[0] >= 0) {
            ::close(answers[0]);
            ::close(answers[1]);
        }
        ::close(err[1]);
        err_ = err[0];
        if (pid_ < 0) {
            stopFeeder();
            ended_ = true;
            raw_ = -1;
        }
    }
    ~StartedCommand() {
        if (pid_ > 0 && !ended_) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        stopFeeder();
        if (err_ >= 0) ::close(err_);
    }
    StartedCommand(StartedCommand const&) = delete;
    StartedCommand& operator=(StartedCommand const&) = delete;

    pid_t pid() const { return pid_; }

    // Waits until `ready` holds or the child ends, at most `seconds`; whether `ready` held.
    bool waitFor(std::function<bool()> const& ready, double seconds = 60) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            if (ready()) return true;
            if (ended()) return ready();
            if (std::chrono::steady_clock::now() >= end) return false;
            drain(2);
        }
    }
    // Whether the signal was sent: never to a child that has already ended.
    bool signal(int number) { return !ended() && ::kill(pid_, number) == 0; }

    // The outcome once the child has ended; one still running at the deadline is killed, and
    // the outcome says it hung.
    CommandOutcome wait() { return wait(deadline_.count()); }
    CommandOutcome wait(double seconds) {
        if (!waitFor([] { return false; }, seconds) && !ended()) {
            hung_ = true;
            ::kill(pid_, SIGKILL);
            waitpid(pid_, &raw_, 0);
            ended_ = true;
        }
        // What it wrote last; a child killed as hung may have left a process holding the pipe.
        while (err_ >= 0 && drain(hung_ ? 0 : -1)) {
        }
        stopFeeder();
        if (raw_ == -1) return {-1, "", errText_, 0, false};
        return {exitStatus(raw_), keepsConsole_ ? readFile(out_) : std::string(), errText_,
                WIFSIGNALED(raw_) ? WTERMSIG(raw_) : 0, hung_};
    }

private:
    bool ended() {
        if (!ended_ && waitpid(pid_, &raw_, WNOHANG) == pid_) ended_ = true;
        return ended_;
    }
    // Reads what standard error holds, waiting at most `milliseconds` for some (-1: until there
    // is some or the pipe ends); false once the pipe has ended.
    bool drain(int milliseconds) {
        if (err_ < 0) {
            if (milliseconds > 0) poll(nullptr, 0, milliseconds);
            return false;
        }
        pollfd ready{err_, POLLIN, 0};
        int const n = poll(&ready, 1, milliseconds);
        if (n < 0) return errno == EINTR;
        if (n == 0) return milliseconds != 0;
        char buffer[4096];
        ssize_t const got = ::read(err_, buffer, sizeof buffer);
        if (got > 0) {
            errText_.append(buffer, std::size_t(got));
            return true;
        }
        if (got < 0 && errno == EINTR) return true;
        ::close(err_);
        err_ = -1;
        return false;
    }
    void stopFeeder() {
        if (feeder_ > 0) {
            ::kill(feeder_, SIGKILL);
            waitpid(feeder_, nullptr, 0);
            feeder_ = -1;
        }
    }

    fs::path out_;
    bool keepsConsole_;
    std::chrono::duration<double> deadline_;
    pid_t pid_ = -1, feeder_ = -1;
    int err_ = -1;
    bool ended_ = false, hung_ = false;
    int raw_ = -1;
    std::string errText_;
};

// `exe` with `args`, started in `folder`.
inline StartedCommand startIn(fs::path const& folder, std::string const& exe,
                              std::vector<std::string> const& args,
                              RunSettings const& settings = {}) {
    return StartedCommand(folder, exe, args, settings);
}

// `exe` with `args`, run in `folder` to its end.
inline CommandOutcome runIn(fs::path const& folder, std::string const& exe,
                            std::vector<std::string> const& args,
                            RunSettings const& settings = {}) {
    return startIn(folder, exe, args, settings).wait();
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
