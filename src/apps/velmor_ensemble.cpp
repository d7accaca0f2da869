// velmor-ensemble: a Monte Carlo study of a canonical aquifer beside velmor's band.
#include <iostream>

#include "commands/ensemble_command.hpp"

int main(int argc, char** argv) {
    return velmor::runCommand(velmor::ensembleCommand(), argc, argv, velmor::runEnsemble, std::cout,
                              std::cerr);
}
