// velmor-route: from a flow model's name file to the map of the uncertainty bands in one command.
#include <iostream>

#include "commands/route_command.hpp"

int main(int argc, char** argv) {
    return velmor::runCommand(velmor::routeCommand(), argc, argv, velmor::runRoute, std::cout,
                              std::cerr);
}
