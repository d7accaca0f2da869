#pragma once
// The statistics of Y = ln K for one particle and the particle's initial spread.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "console/prompted_entry.hpp"

namespace velmor {

// Where a particle's value of the statistics came from: the built-in default, line 1 or 2 of
// DEFAULT_PARAMETER.DAT, a value typed at its prompt (an answer equal to the value offered
// leaves the offer's source), or one given on the command line.
enum class ParameterSource { builtIn, parameterFile, typed, given };

struct StatisticalParameters {
    float varianceY = 0.5f;          // as entered; used as its exact widening to double
    float correlationLength = 0.0f;  // as entered, in the length unit of the model coordinates
    double initialMoment = 0.0;      // initial second transversal moment; 0.0 at the start
    ParameterSource varianceSource = ParameterSource::builtIn;
    ParameterSource lambdaSource = ParameterSource::builtIn;
    double variance() const { return double(varianceY); }
    double lambda() const { return double(correlationLength); }
};

// Sets varianceY and correlationLength for a particle whose path is `pathLength` long: the
// built-in defaults (0.5, one tenth of the path), replaced by lines 1 and 2 of
// DEFAULT_PARAMETER.DAT in `dir` where it provides them (an absent file is created empty),
// then offered at the two prompts.
void fixStatisticalParameters(StatisticalParameters& parameters, double pathLength,
                              std::filesystem::path const& dir, Console& console);

// The whole text of DEFAULT_PARAMETER.DAT in `dir`, created empty as it is opened when it is
// absent (it is never written otherwise); nullopt, with a warning that says why, when it cannot
// be read even so (a folder, a pipe). A file whose status has not changed since it was last
// read gives the text of that read without being opened again.
std::optional<std::string> readParameterFile(std::filesystem::path const& dir);

// A value of DEFAULT_PARAMETER.DAT that cannot be read: a warning naming the line of `text` on
// which the read that began at `offset` failed, what the value is, and what is offered instead.
void warnUnreadableParameter(std::string_view text, std::size_t offset, std::string_view what,
                             std::string_view offered);

// A value as the warnings show it: the shortest text that reads back as the same number.
std::string shownValue(float value);

}  // namespace velmor
