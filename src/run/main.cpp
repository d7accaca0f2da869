// velmor: uncertainty of a computed pathline due to the spatial variability of hydraulic
// conductivity. Runs in the model's working directory; takes no arguments.
#include <sys/stat.h>
#include <unistd.h>

#include <iostream>
#include <new>
#include <stdexcept>

#include "run/run_driver.hpp"
#include "stop/run_stop.hpp"

int main() {
    std::ios::sync_with_stdio(false);  // the keyboard is tied to the console: prompts still show
    try {
        velmor::AnswerSource answers;
        answers.typed = isatty(STDIN_FILENO) != 0;
        if (struct stat st {}; fstat(STDIN_FILENO, &st) == 0)
            answers.file = velmor::FileIdentity{st.st_dev, st.st_ino};
        velmor::runVelmor(".", std::cin, std::cout, isatty(STDOUT_FILENO) != 0, answers);
        if (std::cout.flush()) return 0;
    } catch (velmor::RunStopped const& stop) {
        velmor::writeStop(stop, std::cout, std::cerr);
    } catch (std::bad_alloc const&) {
        std::cout.flush();
        std::cerr << "velmor: insufficient memory for the model arrays\n";
    } catch (std::length_error const&) {  // a count no array can hold
        std::cout.flush();
        std::cerr << "velmor: insufficient memory for the model arrays\n";
    }
    if (!std::cout.flush()) std::cerr << "velmor: the console output could not be written\n";
    return 1;  // a run that ended early must not look like success to a script
}
