// velmor-velocity: VELOCITY.DAT for velmor from a MODFLOW-2005 or MODFLOW 6 model's outputs.
#include <iostream>

#include "commands/velocity_command.hpp"

int main(int argc, char** argv) {
    return velmor::runCommand(velmor::velocityCommand(), argc, argv, velmor::runVelocityCommand,
                              std::cout, std::cerr);
}
