#include "stop/run_stop.hpp"

#include "textio/free_form.hpp"

namespace velmor {

std::string_view fileName(ModelFile file) {
    switch (file) {
        case ModelFile::bas: return "BAS.DAT";
        case ModelFile::bcf: return "BCF.DAT";
        case ModelFile::velocity: return "VELOCITY.DAT";
        case ModelFile::pathline: return "PATHLINE";
    }
    return "?";
}

void stopOnOpen(ModelFile file) {
    stopRun("Error opening file " + std::string(fileName(file)) + " or file does not exist", false);
}

void stopOnRead(ModelFile file) { stopOnRead(file, {}); }

void stopOnRead(ModelFile file, std::string diagnostic) {
    throw RunStopped{"Error reading file " + std::string(fileName(file)), false,
                     std::move(diagnostic)};
}

void stopUnlessRead(ReadStatus status, ModelFile file) {
    if (status == ReadStatus::error) stopOnRead(file);
    if (status == ReadStatus::endOfFile) stopAtEndOfFile(fileName(file));
}

void stopAtEndOfFile(std::string_view source) { stopAtEndOfFile(source, {}); }

void stopAtEndOfFile(std::string_view source, std::string diagnostic) {
    throw RunStopped{"velmor: end of file met while reading " + std::string(source), true,
                     std::move(diagnostic)};
}

void stopRun(std::string line, bool onStandardError) {
    throw RunStopped{std::move(line), onStandardError};
}

}  // namespace velmor
