#include "base/number_text.hpp"

#include <charconv>

namespace velmor {
namespace {

// Large enough for any of the forms: 17 significant digits of a double, or a fixed form of up to
// 308 digits before the point when many digits are asked for.
constexpr std::size_t room = 400;

template <class T, class... Format>
std::string textOf(T value, Format... format) {
    char buf[room];
    std::to_chars_result const r = std::to_chars(buf, buf + sizeof buf, value, format...);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string shortestText(double value) { return textOf(value); }
std::string shortestText(float value) { return textOf(value); }

std::string significantText(double value, int digits) {
    // to_chars' general form with a precision is %.*g's, and never depends on the locale
    return textOf(value, std::chars_format::general, digits < 1 ? 1 : digits);
}

}  // namespace velmor
