#pragma once
// A directory of its own for each test, under the system's temporary directory: made afresh
// before the test and removed after it, or kept when the test failed, to look at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmor::testing_support {

namespace fs = std::filesystem;

inline void writeFile(fs::path const& path, std::string const& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readFile(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The running test's suite and name, fit for a file name (parameterised ones hold slashes).
inline std::string currentTestName() {
    testing::TestInfo const* info = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& c : name)
        if (c == '/') c = '_';
    return name;
}

// The console report of BAS.DAT, and the notice written when BCF.DAT has been opened.
inline std::string gridReport(int ncol, int nrow, int nlay) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "  Read file BAS.DAT\n\n  Number of columns:%5d\n  Number of rows:   %5d\n"
                  "  Number of layers: %5d\n",
                  ncol, nrow, nlay);
    return text;
}
inline std::string bcfNotice() { return " \n  Read file BCF.DAT\n"; }

class TestDirectory : public testing::Test {
protected:
    fs::path const dir = fs::temp_directory_path() /
                         ("velmor-" + currentTestName() + "-" + std::to_string(getpid()));

    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir);
    }
};

}  // namespace velmor::testing_support
