#pragma once
// Runs the built velmor as a child process of the test, for what a shell line cannot arrange:
// limits of its own (file size, address space), a signal sent while it computes, and a deadline
// after which a run that hangs is killed and reported as such.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "command_run.hpp"

namespace velmor::e2e {

struct ChildSetup {
    std::vector<std::pair<int, rlim_t>> limits;                    // resource, soft and hard limit
    std::vector<std::pair<std::string, std::string>> environment;  // set in the child
};

// A started velmor: standard input from `answers`, output to `out` and `err`, run in `dir`.
class VelmorChild {
public:
    VelmorChild(std::filesystem::path const& dir, std::filesystem::path const& answers,
                std::filesystem::path const& out, std::filesystem::path const& err,
                ChildSetup const& setup = {}) {
        pid_ = fork();
        if (pid_ != 0) return;
        // In the child: only what exec needs.
        if (chdir(dir.c_str()) != 0) _exit(126);
        int const in = open(answers.c_str(), O_RDONLY);
        int const o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int const e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || o < 0 || e < 0) _exit(126);
        dup2(in, 0);
        dup2(o, 1);
        dup2(e, 2);
        for (auto const& [resource, limit] : setup.limits) {
            struct rlimit const value{limit, limit};
            if (setrlimit(resource, &value) != 0) _exit(126);
        }
        for (auto const& [name, value] : setup.environment) setenv(name.c_str(), value.c_str(), 1);
        execl(VELMOR_EXE, VELMOR_EXE, static_cast<char*>(nullptr));
        _exit(127);
    }
    ~VelmorChild() {
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    VelmorChild(VelmorChild const&) = delete;
    VelmorChild& operator=(VelmorChild const&) = delete;

    pid_t pid() const { return pid_; }
    bool running() {
        if (waited_) return false;
        int raw = 0;
        if (waitpid(pid_, &raw, WNOHANG) == pid_) {
            waited_ = true;
            raw_ = raw;
        }
        return !waited_;
    }
    // Waits until `ready` holds or the child ends, at most `seconds`; whether `ready` held.
    bool waitUntil(std::function<bool()> const& ready, double seconds) {
        auto const end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end) {
            if (ready()) return true;
            if (!running()) return ready();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    // The wait status once the child has ended; a child still running after `seconds` is
    // killed, and hung() tells so.
    int finish(double seconds = 60) {
        if (!waitUntil([&] { return !running(); }, seconds)) {
            hung_ = true;
            kill(pid_, SIGKILL);
            waitpid(pid_, &raw_, 0);
            waited_ = true;
        }
        return raw_;
    }
    bool hung() const { return hung_; }

private:
    pid_t pid_ = -1;
    bool waited_ = false, hung_ = false;
    int raw_ = 0;
};

using testing_support::exitStatus;

}  // namespace velmor::e2e
