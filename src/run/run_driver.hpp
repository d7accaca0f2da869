#pragma once
// The program's main sequence: banner and pause, the model read once, then the particles of
// PATHLINE one after the other, and the closing pause; the listing VELMOR.LST beside it.
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "run/given_statistics.hpp"
#include "textio/text_file.hpp"

namespace velmor {

// Where the answers come from: a terminal (typed), or a file or pipe, which the run reads too.
struct AnswerSource {
    bool typed = false;
    std::optional<FileIdentity> file;  // the file or pipe behind the answers, when known
};

// Runs in the model directory `dir`, reading the keyboard from `in` and writing the console to
// `out`. A fatal condition ends it by throwing a Failure, a lack of memory among them (named
// with what the arrays were for), once the listing has its last line. clearScreen is set when
// the console is a terminal. The end of input at the closing pause is a normal end. With
// `given` statistics the prompts take their answers from it and `in` is never read. With
// `refine` the moment integral cuts every segment of a path into pieces of at most a tenth of
// the correlation length (refinedMomentIncrements) instead of summing over the tracker's points.
void runVelmor(std::filesystem::path const& dir, std::istream& in, std::ostream& out,
               bool clearScreen, AnswerSource const& answers = {},
               GivenStatistics const* given = nullptr, bool refine = false);

}  // namespace velmor
