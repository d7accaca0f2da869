#pragma once
// A model directory of its own for each parameter test, and the console lines the parameter
// steps write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmor::testing_params {

namespace fs = std::filesystem;

class ParameterDirectory : public testing::Test {
protected:
    fs::path dir = fs::temp_directory_path() /
                   ("velmor-params-" + testName() + "-" + std::to_string(getpid()));
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    void writeParameters(std::string const& text) {
        std::ofstream(dir / "DEFAULT_PARAMETER.DAT", std::ios::binary) << text;
    }

private:
    static std::string testName() {
        testing::TestInfo const* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "-" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        return name;
    }
};

// A real prompt as it is left open, with the default as G13.7 shows it.
inline std::string realPrompt(std::string const& leaderWithPrompt, std::string const& shown) {
    return "  " + leaderWithPrompt + "  " + shown + ": ";
}
inline std::string variancePrompt(std::string const& shown) {
    return realPrompt("Variance of Y=Ln(K) . . . . . . [R*4]", shown);
}
inline std::string correlationPrompt(std::string const& shown) {
    return realPrompt("Correlation length of Y=ln(K) . [R*4]", shown);
}
inline std::string momentPrompt(std::string const& shown) {
    return realPrompt("Init. trans. 2. moment. . . . . [R*4]", shown);
}

}  // namespace velmor::testing_params
