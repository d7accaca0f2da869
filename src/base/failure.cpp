/*
 * Fills Failure objects, throws them, and turns a caught one into text. The stop and fail
 * functions set the file, phase, place and reason, and everything they throw is a Failure. On the
 * catching side, fixedLine picks the console line from the file and phase, while described and
 * ownLines build the program's own words from the name, place, item and reason. writeFailure
 * prints both kinds; summary reduces them to one line.
 */
#include "base/failure.hpp"

#include <cerrno>
#include <cstring>
#include <ostream>

#include "base/printable_text.hpp"

#ifndef VELMOR_VERSION
#define VELMOR_VERSION "unknown"
#endif

namespace velmor {

std::string_view fileName(ModelFile file) {
    switch (file) {
        case ModelFile::bas:
            return "BAS.DAT";
        case ModelFile::bcf:
            return "BCF.DAT";
        case ModelFile::velocity:
            return "VELOCITY.DAT";
        case ModelFile::pathline:
            return "PATHLINE";
        case ModelFile::other:
            break;
    }
    return "?";
}

std::string fixedLine(Failure const& failure) {
    // A line given with the failure wins over the model file's family; for any other file it is
    // the only one, and may be empty.
    if (!failure.consoleLine.empty() || failure.file == ModelFile::other)
        return failure.consoleLine;
    std::string const name(fileName(failure.file));
    switch (failure.phase) {
        case Failure::Phase::open:
            return "Error opening file " + name + " or file does not exist";
        case Failure::Phase::read:
            return "Error reading file " + name;
        // These phases have no line in the family, so the result is empty.
        case Failure::Phase::endOfFile:
        case Failure::Phase::other:
            break;
    }
    return {};
}

std::string described(Failure const& failure) {
    // With neither place nor item the name is not added, so such a reason has to name the file
    // itself, as those of stopOnOpen do.
    if (failure.place.empty() && failure.item.empty()) return failure.reason;
    std::string text = failure.name;
    if (!failure.place.empty()) text += (text.empty() ? "" : " ") + failure.place;
    bool const itemInPlace = !failure.item.empty() && failure.place.ends_with(" " + failure.item);
    if (!failure.item.empty() && !itemInPlace)
        text += (text.empty() ? "" : " ") + ("(" + failure.item + ")");
    return text + ": " + failure.reason;
}

std::vector<std::string> ownLines(Failure const& failure) {
    std::vector<std::string> lines;
    if (failure.phase == Failure::Phase::endOfFile)
        lines.push_back("end of file met while reading " + failure.name);
    // Comes after the end of file line because summary takes the last line, which is then the more
    // exact one.
    if (std::string text = described(failure); !text.empty()) lines.push_back(std::move(text));
    return lines;
}

std::string summary(Failure const& failure) {
    std::vector<std::string> const lines = ownLines(failure);
    return lines.empty() ? fixedLine(failure) : lines.back();
}

void writeFailure(Failure const& failure, std::string_view program, std::ostream& console,
                  std::ostream& errors) {
    console.flush();
    // The fixed console lines as they stand; what goes to standard error kept to one line each,
    // whatever names and answers it quotes.
    if (std::string const line = fixedLine(failure); !line.empty()) console << line << '\n';
    // Flushed again so that the fixed line is out before the lines on the error stream.
    console.flush();
    for (std::string const& line : ownLines(failure))
        errors << program << ": " << printable(line) << '\n';
}

void stopWithConsoleLine(std::string line, std::string_view reason) {
    Failure failure;
    failure.reason = std::string(reason);
    failure.consoleLine = std::move(line);
    throw failure;
}

void stopWithDiagnostic(std::string_view reason) {
    Failure failure;
    failure.reason = std::string(reason);
    throw failure;
}

namespace {

// The failure of the file named `name` at `place`, for `reason`.
Failure placed(std::string name, FilePlace place, std::string reason) {
    Failure failure;
    failure.name = std::move(name);
    failure.place = std::move(place.at);
    failure.item = std::move(place.item);
    failure.reason = std::move(reason);
    return failure;
}

[[noreturn]] void stopOn(ModelFile file, Failure::Phase phase, std::string reason,
                         FilePlace place = {}) {
    // The name is set for described, the file and phase below for fixedLine; both are needed to
    // get the two kinds of line.
    Failure failure = placed(std::string(fileName(file)), std::move(place), std::move(reason));
    failure.file = file;
    failure.phase = phase;
    throw failure;
}

// What writes a missing file from the flow model's and the tracker's own files.
std::string madeBy(ModelFile file) {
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
        case ModelFile::other:
            break;
    }
    return {};
}

}  // namespace

void stopOnOpen(ModelFile file) {
    // Read before any string is built, since the calls that follow may change errno.
    int const error = errno;  // of the open, the read or the status that just failed
    stopOn(file, Failure::Phase::open,
           "cannot open " + std::string(fileName(file)) + " in the working folder" +
               (error != 0 ? ": " + std::string(std::strerror(error)) : "") +
               (error == ENOENT ? madeBy(file) : ""));
}

void stopOnOpen(ModelFile file, std::string_view reason) {
    stopOn(file, Failure::Phase::open,
           "cannot open " + std::string(fileName(file)) + " in the working folder: " +
               std::string(reason) + (reason == std::strerror(ENOENT) ? madeBy(file) : ""));
}

// With no reason and no place, described is empty and only the fixed console line is written.
void stopOnRead(ModelFile file) { stopOn(file, Failure::Phase::read, {}); }

void stopOnRead(ModelFile file, std::string reason) {
    stopOn(file, Failure::Phase::read, std::move(reason));
}

void stopOnRead(ModelFile file, FilePlace place, std::string reason) {
    stopOn(file, Failure::Phase::read, std::move(reason), std::move(place));
}

void stopAtEndOfFile(std::string_view source) { stopAtEndOfFile(source, {}, {}); }

void stopAtEndOfFile(std::string_view source, std::string reason) {
    stopAtEndOfFile(source, {}, std::move(reason));
}

void stopAtEndOfFile(std::string_view source, FilePlace place, std::string reason) {
    // The file stays `other` even when the source is a model file, so fixedLine gives nothing and
    // the end of file line comes from the name and phase alone.
    Failure failure = placed(std::string(source), std::move(place), std::move(reason));
    failure.phase = Failure::Phase::endOfFile;
    throw failure;
}

void failCommand(std::string message) { stopWithDiagnostic(message); }

void failAt(std::string name, FilePlace place, std::string reason) {
    throw placed(std::move(name), std::move(place), std::move(reason));
}

void failForMemory(std::string_view what) {
    stopWithDiagnostic(what.empty() ? std::string("insufficient memory")
                                    : "insufficient memory for " + std::string(what));
}

std::string_view programVersion() { return VELMOR_VERSION; }

}  // namespace velmor
