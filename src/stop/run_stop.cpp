/*
 * Builds the message for each fatal condition and throws it as RunStopped. The specific stops word
 * their line and hand it to stopRun, except the overload with a reason, which throws directly
 * because stopRun leaves the diagnostic empty.
 */
#include "stop/run_stop.hpp"

#include <iostream>

#include "textio/free_form.hpp"

namespace velmor {

std::string_view fileName(ModelFile file) {
    switch (file) {
        case ModelFile::bas: return "BAS.DAT";
        case ModelFile::bcf: return "BCF.DAT";
        case ModelFile::velocity: return "VELOCITY.DAT";
        case ModelFile::pathline: return "PATHLINE";
    }
    // Reached only by a value outside the four enumerators; without it control would run off the
    // end, which is undefined.
    return "?";
}

void stopOnOpen(ModelFile file) {
    stopRun("Error opening file " + std::string(fileName(file)) + " or file does not exist", false);
}

void stopOnOpen(ModelFile file, std::string_view reason) {
    // The reason is copied into the exception, so the caller's buffer may be destroyed during
    // unwinding.
    throw RunStopped{"Error opening file " + std::string(fileName(file)) + " or file does not exist",
                     false, "velmor: cannot open " + std::string(fileName(file)) + ": " +
                                std::string(reason)};
}

void stopForMemory(std::string const& what) {
    stopRun("velmor: insufficient memory for " + what, true);
}

void stopOnRead(ModelFile file) {
    stopRun("Error reading file " + std::string(fileName(file)), false);
}

// Returns normally for any status other than error and endOfFile.
void stopUnlessRead(ReadStatus status, ModelFile file) {
    if (status == ReadStatus::error) stopOnRead(file);
    if (status == ReadStatus::endOfFile) stopAtEndOfFile(fileName(file));
}

void stopAtEndOfFile(std::string_view source) {
    stopRun("velmor: end of file met while reading " + std::string(source), true);
}

void warn(std::string_view text) { std::cerr << "velmor: warning: " << text << '\n'; }

void stopRun(std::string line, bool onStandardError) {
    throw RunStopped{std::move(line), onStandardError, {}};
}

}  // namespace velmor
