#pragma once
// Runs the built velmor as a user would: model files in a fresh directory, answers piped in,
// the whole console transcript, the diagnostics, the files written and the exit status out.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
    };

    Outcome run(std::string const& answers) {
        writeFile(root / "answers", answers);
        int const raw = std::system(("cd '" + model.string() + "' && '" VELMOR_EXE
                                     "' < ../answers > ../transcript 2> ../diagnostics")
                                        .c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, readFile(root / "transcript"),
                readFile(root / "diagnostics")};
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
