#pragma once
// The statistics of a run given on velmor's command line instead of at its prompts: the same
// values for every particle (--variance, --correlation-length, --initial-moment or --estimate,
// --result-names) and, per particle, the rows of a table (--statistics FILE). Each value is
// kept as the text a user would type at its prompt, so that the run takes it exactly as it
// takes a typed answer.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_line.hpp"
#include "console/prompted_entry.hpp"

namespace velmor {

// One answer and where it came from ("--variance", "stats.csv line 3").
struct GivenValue {
    std::string text;
    std::string source;
};

// The answers for one particle; a value not given takes the prompt's default.
struct ParticleAnswers {
    std::optional<GivenValue> variance, correlationLength, momentType, initialMoment, resultFile;
};

struct GivenStatistics {
    ParticleAnswers everyParticle;             // from the options
    std::optional<std::string> resultPattern;  // "P%04d.DAT"
    std::string table;                         // the table's name as given, empty without one
    struct Row {
        std::int32_t particle = 0;
        std::size_t line = 0;  // its line in the table
        ParticleAnswers answers;
    };
    std::vector<Row> rows;

    // The answers of `particle`: its row's values over the options' ones.
    ParticleAnswers forParticle(std::int32_t particle) const;
};

// The options of velmor's command line that answer its prompts.
std::vector<CommandOption> givenStatisticsOptions();

// The statistics the arguments give, the table read and checked whole, or nullopt when none of
// the options is given (the run asks at its prompts). A value that is no answer the prompt
// would take, or a row of the table that cannot be read, ends the command (failCommand) with a
// line naming the option or the table's line.
std::optional<GivenStatistics> givenStatistics(CommandArguments const& arguments);

// The answers by prompt, as the console takes them.
GivenAnswers promptAnswers(ParticleAnswers const& answers);

// "P%04d.DAT" with the particle's number in it.
std::string resultName(std::string const& pattern, std::int32_t particle);

}  // namespace velmor
