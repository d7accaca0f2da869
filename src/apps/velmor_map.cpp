// velmor-map: the pathlines and their uncertainty bands drawn over the model grid.
#include <iostream>

#include "commands/map_command.hpp"

int main(int argc, char** argv) {
    return velmor::runCommand(velmor::mapCommand(), argc, argv, velmor::runMap, std::cout,
                              std::cerr);
}
