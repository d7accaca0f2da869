// DEFAULT_PARAMETER.DAT: the input is the file's text, written to a folder of this process.
// The statistics are fixed from it, then the initial moment of each type (0, 1, 2), every
// prompt answered with its default, as a run does. The file must never be written, what it
// says must be warnings, and no stop may escape with every answer given.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_folder.hpp"
#include "fuzz_outcome.hpp"
#include "params/initial_moment.hpp"
#include "params/statistical_parameters.hpp"
#include "shown_failure.hpp"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
    using namespace velmor;
    std::string const text(reinterpret_cast<char const*>(data), size);
    std::filesystem::path const& dir = fuzz::fuzzFolder("parameters");
    std::ofstream(dir / "DEFAULT_PARAMETER.DAT", std::ios::binary) << text;
    std::ostringstream said;
    DiagnosticsTo const quiet(said);
    for (std::int32_t type = 0; type <= 2; ++type) {
        // Variance, correlation length, the moment type, the moment: all as offered.
        std::istringstream answers("\n\n" + std::to_string(type) + "\n\n");
        std::ostringstream screen;
        Console console{answers, screen};
        StatisticalParameters parameters;
        parameters.initialMoment = 0.25;
        try {
            fixStatisticalParameters(parameters, 10.0, dir, console);
            fixInitialMoment(parameters, 1.0, 2.0, dir, console);
        } catch (Failure const& failure_) {
            testing_support::ShownFailure const stop = testing_support::shown(failure_);
            fuzz::finding("a run stop with every answer given: " + stop.line);
        }
    }
    std::istringstream lines(said.str());
    for (std::string line; std::getline(lines, line);)
        if (!line.starts_with("velmor: warning: ")) fuzz::finding("not a warning: " + line);
    if (fuzz::readBack(dir / "DEFAULT_PARAMETER.DAT") != text)
        fuzz::finding("the file was written");
    return 0;
}
