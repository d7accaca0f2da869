#pragma once
// A model directory of its own for each parameter test, and the console lines the parameter
// steps write.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "test_directory.hpp"

namespace velmor::testing_params {

namespace fs = std::filesystem;

class ParameterDirectory : public testing_support::TestDirectory {
protected:
    void writeParameters(std::string const& text) {
        std::ofstream(dir / "DEFAULT_PARAMETER.DAT", std::ios::binary) << text;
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
