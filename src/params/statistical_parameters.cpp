#include "params/statistical_parameters.hpp"

#include <algorithm>
#include <charconv>
#include <ostream>

#include "stop/run_stop.hpp"
#include "textio/free_form.hpp"
#include "textio/text_file.hpp"

namespace velmor {

std::optional<std::string> readParameterFile(std::filesystem::path const& dir) {
    InputText input =
        readInputFile(dir / "DEFAULT_PARAMETER.DAT", "DEFAULT_PARAMETER.DAT", true);
    if (!input.text) warn("cannot read DEFAULT_PARAMETER.DAT: " + input.reason + "; its values are not used");
    return std::move(input.text);
}

void warnUnreadableParameter(std::string_view text, std::size_t offset, std::string_view what,
                             std::string_view offered) {
    // The read passes over blank lines: the line it failed on is the first one with an item.
    std::size_t const item = std::min(text.find_first_not_of(" \t\r\n", offset), text.size());
    std::size_t const lineNumber =
        std::size_t(std::count(text.begin(), text.begin() + std::ptrdiff_t(item), '\n')) + 1;
    std::size_t const lineEnd = std::min(text.find('\n', item), text.size());
    std::string_view line = text.substr(item, lineEnd - item);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    warn("DEFAULT_PARAMETER.DAT line " + std::to_string(lineNumber) + ", '" + std::string(line) +
         "', cannot be read as " + std::string(what) + "; " + std::string(offered) +
         " offered instead");
}

std::string shownValue(float value) {
    char text[32];
    auto const end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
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
        std::size_t offset = reader.offset();
        ReadStatus status = reader.read({value});
        if (status == ReadStatus::ok) {
            parameters.varianceY = value;
            value = parameters.correlationLength;
            offset = reader.offset();
            status = reader.read({value});
            if (status == ReadStatus::ok) {
                parameters.correlationLength = value;
            } else if (status == ReadStatus::error) {
                warnUnreadableParameter(*text, offset, "the correlation length of Y",
                                        "the correlation length " +
                                            shownValue(parameters.correlationLength) + " is");
            }
        } else if (status == ReadStatus::error) {
            warnUnreadableParameter(*text, offset, "the variance of Y",
                                    "the variance " + shownValue(parameters.varianceY) +
                                        " and the correlation length " +
                                        shownValue(parameters.correlationLength) + " are");
        }
    }

    std::int32_t status = 0;
    parameters.varianceY = R4MOD(console, -1, status, parameters.varianceY, "Variance of Y=Ln(K)");
    parameters.correlationLength =
        R4MOD(console, -1, status, parameters.correlationLength, "Correlation length of Y=ln(K)");
}

}  // namespace velmor
