#pragma once
// What a fuzz target may see a reader do besides returning: end the run as the program would,
// or find no memory for a grid. Anything else that escapes is a finding.
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <new>
#include <string>
#include <string_view>

#include "base/failure.hpp"
#include "shown_failure.hpp"

namespace velmor::fuzz {

// A broken expectation: printed, then the fuzzer sees a crash and keeps the input.
[[noreturn]] inline void finding(std::string const& what) {
    std::fprintf(stderr, "finding: %s\n", what.c_str());
    std::abort();
}

// A companion's failure is one line that begins with the file it names and holds no control
// character.
inline void expectOneLine(std::string const& message, std::string_view name) {
    if (!message.starts_with(name) || message.find('\n') != std::string::npos)
        finding("failure said as '" + message + "'");
    for (char c : message)
        if (static_cast<unsigned char>(c) < 32 || c == 127)
            finding("a control character in '" + message + "'");
}

// Runs `read`; a stop must carry one of the lines a reader of `files` may end the run with.
template <class Read>
void expectReaderOutcome(Read read, std::initializer_list<std::string_view> files) {
    try {
        read();
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        bool known = false;
        for (std::string_view name : files) {
            std::string const file(name);
            known =
                known ||
                (!stop.onStandardError &&
                 (stop.line == "Error reading file " + file ||
                  stop.line == "Error opening file " + file + " or file does not exist")) ||
                (stop.onStandardError &&
                 // the reader may say where in the file, after a comma
                 (stop.line == "velmor: end of file met while reading " + file ||
                  stop.line.starts_with("velmor: end of file met while reading " + file + ", ")));
        }
        if (!known) finding("unexpected stop: " + stop.line);
        // where and why, when said, is one more line of the program's own
        if (!stop.diagnostic.empty() && (!stop.diagnostic.starts_with("velmor: ") ||
                                         stop.diagnostic.find('\n') != std::string::npos))
            finding("diagnostic not one line of velmor's: " + stop.diagnostic);
    } catch (std::bad_alloc const&) {
    }
}

}  // namespace velmor::fuzz
