#include "input/result_file_name.hpp"

#include "base/text_words.hpp"

namespace velmor {

namespace {

std::string withoutTrailingBlanks(std::string const& name) {
    return std::string(trimmedRight(name, " "));
}

}  // namespace

std::string defaultResultFileName(std::int32_t particleId) {
    std::string name = "RESULT";
    // '1' (49) for particle 1 up to '~' (126) for particle 78; 127 would be DEL, and from
    // there on the code's low byte would repeat and hold control and non-ASCII bytes
    if (particleId >= 1 && particleId <= 78)
        name += char(48 + particleId);
    else
        name += std::to_string(particleId);
    name += ".DAT";
    name.resize(resultNameLength, ' ');
    return name;
}

std::string offeredResultFile(std::int32_t particleId) {
    return withoutTrailingBlanks(defaultResultFileName(particleId));
}

}  // namespace velmor
