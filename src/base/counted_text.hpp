#pragma once
// A count and what it counts, as the companion commands' console and error lines say it.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmor {

// "1 point", "2 points", "0 points"; `many` for a plural that is not `one` + "s" ("1 point
// lies", "3 points lie").
std::string counted(std::int64_t n, std::string_view one, std::string_view many = {});

}  // namespace velmor
