#pragma once
// The PATHLINE that writePathline makes, whole in one string, for the tests to read back.
#include <cstdint>
#include <string>
#include <string_view>

#include "convert/pathline_from_tracks.hpp"

namespace velmor::testing_support {

inline std::string pathlineText(TrackFile const& file, ConvertedPathlines const& converted,
                                std::int32_t direction, std::string const& source) {
    std::string text;
    writePathline(file, converted, direction, source,
                  [&](std::string_view piece) { text += piece; });
    return text;
}

}  // namespace velmor::testing_support
