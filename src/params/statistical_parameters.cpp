#include "params/statistical_parameters.hpp"

#include <fstream>
#include <ostream>
#include <system_error>

#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {

std::optional<std::string> readParameterFile(std::filesystem::path const& dir) {
    std::filesystem::path const path = dir / "DEFAULT_PARAMETER.DAT";
    std::error_code ec;
    // Opening for appending creates an absent file and never truncates one that appeared
    // meanwhile; nothing is written to it.
    if (!std::filesystem::exists(path, ec)) std::ofstream(path, std::ios::app);
    return readWholeFile(path);
}

void fixStatisticalParameters(StatisticalParameters& parameters, double pathLength,
                              std::filesystem::path const& dir, Console& console) {
    // The built-in defaults, anew for each particle: what was typed for the one before does not
    // carry over. A tenth of the path is taken with the single-precision 0.1, on purpose.
    parameters.varianceY = 0.5f;
    parameters.correlationLength = float(pathLength * double(0.1f));

    if (std::optional<std::string> const text = readParameterFile(dir)) {
        // " ", " Read file DEFAULT_PARAMETER", "/": the notice and an empty line
        console.out << "  Read file DEFAULT_PARAMETER\n\n";
        // Line 1 the variance, line 2 the correlation length; a value that cannot be read
        // leaves it and the one after it as they stand.
        FreeFormReader reader(*text);
        float value = parameters.varianceY;
        if (reader.read({value}) == ReadStatus::ok) {
            parameters.varianceY = value;
            value = parameters.correlationLength;
            if (reader.read({value}) == ReadStatus::ok) parameters.correlationLength = value;
        }
    }

    std::int32_t status = 0;
    parameters.varianceY = R4MOD(console, -1, status, parameters.varianceY, "Variance of Y=Ln(K)");
    parameters.correlationLength =
        R4MOD(console, -1, status, parameters.correlationLength, "Correlation length of Y=ln(K)");
}

}  // namespace velmor
