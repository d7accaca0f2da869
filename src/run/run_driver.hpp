#pragma once
// The program's main sequence: banner and pause, the model read once, then the particles of
// PATHLINE one after the other, and the closing pause; the listing VELMOR.LST beside it.
#include <filesystem>
#include <iosfwd>

namespace velmor {

// Runs in the model directory `dir`, reading the keyboard from `in` and writing the console to
// `out`. A fatal condition ends it by throwing RunStopped, a lack of memory among them (named
// with what the arrays were for), once the listing has its last line. clearScreen is set when
// the console is a terminal. The end of input at the closing pause is a normal end.
void runVelmor(std::filesystem::path const& dir, std::istream& in, std::ostream& out,
               bool clearScreen);

}  // namespace velmor
