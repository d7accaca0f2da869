#pragma once
// Runs the built velmor as a user would: model files in a fresh directory, answers piped in,
// the whole console transcript, the diagnostics, the files written and the exit status out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "command_run.hpp"
#include "test_directory.hpp"

namespace velmor::e2e {

namespace fs = std::filesystem;

using testing_support::readFile;
using testing_support::writeFile;

// The banner and the opening pause, as every run starts on a console that is not a terminal.
inline std::string banner() {
    return " \n\n\n  Program Velmor\n\n"
           "  Estimation of uncertainty of pathline in aquifer\n"
           "  due to spatial variability of hydraulic conductivity\n"
           "  as post-processing of pathline computation using PMPATH\n"
           "  \n\n  Version June 23, 2004\n\n"
           "  Press return to continue\n";
}

inline std::string pressReturn() { return "  Press return to continue\n"; }

// The model directory's path for a shared fixture, or empty when ../shared is absent.
inline fs::path sharedFixture(std::string const& name) {
    fs::path const dir = fs::path(VELMOR_SHARED_DIR) / "fixtures" / "real" / name;
    return fs::exists(dir) ? dir : fs::path();
}

// The warnings of the checks of the band's assumptions, which most small fixtures earn (short
// paths sampled coarsely, built-in statistics), taken out of `diagnostics` and returned: the
// lines "velmor: warning: particle N: ..." and the run's count of particles warned. The tests of
// other diagnostics compare what is left; the tests of the checks compare these.
inline std::string takeValidityWarnings(std::string& diagnostics) {
    std::string kept, taken;
    std::size_t at = 0;
    while (at < diagnostics.size()) {
        std::size_t const end = std::min(diagnostics.find('\n', at), diagnostics.size() - 1) + 1;
        std::string_view const line(diagnostics.data() + at, end - at);
        bool validity = line.find(" a validity warning: ") != std::string_view::npos;
        constexpr std::string_view prefix = "velmor: warning: particle ";
        if (line.starts_with(prefix)) {
            std::size_t const digits = line.find_first_not_of("0123456789", prefix.size());
            validity = validity || (digits > prefix.size() && digits != std::string_view::npos &&
                                    line[digits] == ':');
        }
        (validity ? taken : kept) += line;
        at = end;
    }
    diagnostics = kept;
    return taken;
}

class VelmorRun : public testing_support::TestDirectory {
protected:
    fs::path const& root = dir;
    fs::path const model = dir / "model";

    void SetUp() override {
        TestDirectory::SetUp();
        fs::create_directories(model);
    }

    struct Outcome {
        int status;
        std::string transcript, diagnostics;
        std::string validity;  // the validity warnings, taken out of the diagnostics
    };

    Outcome run(std::string const& answers) {
        writeFile(root / "answers", answers);
        testing_support::RunSettings settings;
        settings.input = root / "answers";
        testing_support::CommandOutcome const ran =
            testing_support::runIn(model, VELMOR_EXE, {}, settings);
        Outcome outcome{ran.status, ran.out, ran.err, {}};
        outcome.validity = takeValidityWarnings(outcome.diagnostics);
        return outcome;
    }

    void write(std::string const& name, std::string const& text) { writeFile(model / name, text); }
    // The three model files that describe the grid and its flow.
    void writeModel(std::string const& bas, std::string const& bcf, std::string const& velocity) {
        write("BAS.DAT", bas);
        write("BCF.DAT", bcf);
        write("VELOCITY.DAT", velocity);
    }
    std::string read(std::string const& name) { return readFile(model / name); }
};

}  // namespace velmor::e2e
