/*
 * Joins a number and its noun; only exactly 1 takes the singular, so 0 and negative counts are
 * plural.
 */
#include "base/counted_text.hpp"

namespace velmor {

std::string counted(std::int64_t n, std::string_view one, std::string_view many) {
    std::string const word = n == 1         ? std::string(one)
                             : many.empty() ? std::string(one) + "s"
                                            : std::string(many);
    return std::to_string(n) + " " + word;
}

}  // namespace velmor
