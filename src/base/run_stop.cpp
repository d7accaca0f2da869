/*
 * Builds and throws the exceptions that end a run, and writes them out. The stopOn functions word
 * the case and mostly go through stopWithConsoleLine or stopWithDiagnostic, which fill a
 * RunStopped with a line, its channel and an optional diagnostic. writeStop later turns that
 * object into output, and stopReason gives its text to a caller that wants no prefix. failCommand
 * stands apart: it throws CommandFailed, which carries only a message.
 */
#include "base/run_stop.hpp"

#include <cerrno>
#include <cstring>
#include <iostream>

#include "base/printable_text.hpp"

#ifndef VELMOR_VERSION
#define VELMOR_VERSION "unknown"
#endif

namespace velmor {
namespace {

constexpr std::string_view prefix = "velmor: ";

}  // namespace

std::string_view fileName(ModelFile file) {
    switch (file) {
        case ModelFile::bas: return "BAS.DAT";
        case ModelFile::bcf: return "BCF.DAT";
        case ModelFile::velocity: return "VELOCITY.DAT";
        case ModelFile::pathline: return "PATHLINE";
    }
    return "?";
}

std::string diagnosticLine(std::string_view text) {
    // A text that went through here before keeps its single prefix, so callers may pass either
    // form.
    if (text.starts_with(prefix)) return std::string(text);
    return std::string(prefix) + std::string(text);
}

std::string stopReason(RunStopped const& stop) {
    // The view refers to a string inside `stop`; the return statement copies it, so the result
    // does not depend on `stop` staying alive.
    std::string_view const said = stop.diagnostic.empty() ? stop.line : stop.diagnostic;
    return std::string(said.starts_with(prefix) ? said.substr(prefix.size()) : said);
}

void writeStop(RunStopped const& stop, std::ostream& console, std::ostream& errors) {
    console.flush();  // what the run wrote so far comes first
    // The fixed console lines as they stand; what goes to standard error kept to one line each,
    // whatever names and answers it quotes.
    if (stop.onStandardError)
        errors << printable(stop.line) << '\n';
    else
        console << stop.line << '\n';
    // Flushed before the diagnostic, so that where both streams share a terminal the fixed line
    // stands above its reason.
    console.flush();
    if (!stop.diagnostic.empty()) errors << printable(stop.diagnostic) << '\n';
}

void stopWithConsoleLine(std::string line, std::string_view reason) {
    // An empty reason must stay empty and not become a bare "velmor: ", because writeStop prints
    // every diagnostic that is not empty.
    throw RunStopped{std::move(line), false, reason.empty() ? std::string() : diagnosticLine(reason)};
}

void stopWithDiagnostic(std::string_view reason) {
    throw RunStopped{diagnosticLine(reason), true, {}};
}

namespace {

// What writes a missing file from the flow model's and the tracker's own files.
std::string madeBy(ModelFile file) {
    // The hints start with "; " because stopOnOpen appends them to a finished reason.
    switch (file) {
        case ModelFile::bas:
        case ModelFile::bcf:
            return "; velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow "
                   "model's files";
        case ModelFile::velocity:
            return "; velmor-velocity writes it from the flow model's budget, grid and head "
                   "files (--grid-files: BAS.DAT and BCF.DAT too)";
        case ModelFile::pathline:
            return "; velmor-pathline writes it from the tracker's pathline file";
    }
    return {};
}

}  // namespace

void stopOnOpen(ModelFile file) {
    // Saved before any string is built, since the allocations below may change errno. Zero means
    // that no system reason is known, and the text then ends after "working folder".
    int const error = errno;  // of the open, the read or the status that just failed
    std::string const name(fileName(file));
    stopWithConsoleLine("Error opening file " + name + " or file does not exist",
                        "cannot open " + name + " in the working folder" +
                            (error != 0 ? ": " + std::string(std::strerror(error)) : "") +
                            (error == ENOENT ? madeBy(file) : ""));
}

void stopOnOpen(ModelFile file, std::string_view reason) {
    // The hint about what writes the file depends on the wording: it is added only when `reason`
    // equals the system's own text for ENOENT.
    stopWithConsoleLine("Error opening file " + std::string(fileName(file)) + " or file does not exist",
                        "cannot open " + std::string(fileName(file)) + " in the working folder: " +
                            std::string(reason) +
                            (reason == std::strerror(ENOENT) ? madeBy(file) : ""));
}

void stopForMemory(std::string_view what) {
    stopWithDiagnostic("insufficient memory for " + std::string(what));
}

void stopOnRead(ModelFile file) { stopWithConsoleLine("Error reading file " + std::string(fileName(file))); }

void stopOnRead(ModelFile file, std::string diagnostic) {
    stopWithConsoleLine("Error reading file " + std::string(fileName(file)), diagnostic);
}

void stopAtEndOfFile(std::string_view source) { stopAtEndOfFile(source, {}); }

void stopAtEndOfFile(std::string_view source, std::string diagnostic) {
    throw RunStopped{diagnosticLine("end of file met while reading " + std::string(source)), true,
                     diagnostic.empty() ? std::string() : diagnosticLine(diagnostic)};
}

void failCommand(std::string message) { throw CommandFailed{std::move(message)}; }

std::string_view programVersion() { return VELMOR_VERSION; }

}  // namespace velmor
