// velmor: uncertainty of a computed pathline due to the spatial variability of hydraulic
// conductivity. Runs in the model's working directory; takes no arguments but --help and
// --version.
#include <iostream>

#include "commands/velmor_command.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);  // the keyboard is tied to the console: prompts still show
    return velmor::velmorCommand(argc, argv, std::cin, std::cout, std::cerr,
                                 velmor::standardOutputIsTerminal(),
                                 velmor::standardInputAnswers());
}
