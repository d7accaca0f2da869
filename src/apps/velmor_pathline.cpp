// velmor-pathline: a pathline file of MODPATH 3 to 7 written as velmor's PATHLINE.
#include <iostream>

#include "commands/pathline_command.hpp"

int main(int argc, char** argv) {
    return velmor::runCommand(velmor::pathlineCommand(), argc, argv, velmor::runPathline, std::cout,
                              std::cerr);
}
