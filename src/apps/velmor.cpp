// velmor: uncertainty of a computed pathline due to the spatial variability of hydraulic
// conductivity. Runs in the model's working directory; takes no arguments but --help and
// --version.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>

#include "commands/velmor_command.hpp"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);  // the keyboard is tied to the console: prompts still show
    // The answers: typed at a terminal, or from a file or pipe that no result may replace.
    velmor::AnswerSource answers;
    answers.typed = isatty(STDIN_FILENO) != 0;
    if (struct stat st{}; fstat(STDIN_FILENO, &st) == 0)
        answers.file = velmor::FileIdentity{st.st_dev, st.st_ino};
    return velmor::velmorCommand(argc, argv, std::cin, std::cout, std::cerr,
                                 isatty(STDOUT_FILENO) != 0, answers);
}
