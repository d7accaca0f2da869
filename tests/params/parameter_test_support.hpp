#pragma once
// A model directory of its own for each parameter test, and the console lines the parameter
// steps write.
#include <string>

#include "test_directory.hpp"

namespace velmor::testing_params {

class ParameterDirectory : public testing_support::TestDirectory {
protected:
    void writeParameters(std::string const& text) {
        testing_support::writeFile(dir / "DEFAULT_PARAMETER.DAT", text);
    }
};

// The notice written when DEFAULT_PARAMETER.DAT has been opened.
inline std::string const readNotice = "  Read file DEFAULT_PARAMETER\n\n";

// The menu of the initial moment and its Type prompt with the default 0.
inline std::string const menu =
    " \n"
    "  Initial second transversal moment:\n"
    "  0= Input second moment\n"
    "  1= Estimate moment at stagnation point downstream\n"
    "  2= Estimate moment at stagnation point upstream\n"
    "\n";
inline std::string typePrompt() {
    return "  Type. . . . . . . . . . . . . . [I*4]             0 : ";
}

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
