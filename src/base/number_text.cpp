#include "base/number_text.hpp"

#include <charconv>
#include <cmath>

namespace velmor {
namespace {

// Large enough for any of the forms: 17 significant digits of a double, or a fixed form of up to
// 308 digits before the point when many digits are asked for.
constexpr std::size_t room = 400;

template <class T, class... Format>
std::string textOf(T value, Format... format) {
    char buf[room];
    std::to_chars_result const r = std::to_chars(buf, buf + sizeof buf, value, format...);
    // only a fixed form with more decimals than any message asks for overflows the room: its
    // shortest form says the same to a person
    if (r.ec != std::errc()) return textOf(value);
    return std::string(buf, r.ptr);
}

}  // namespace

std::string shortestText(double value) { return textOf(value); }
std::string shortestText(float value) { return textOf(value); }

std::string significantText(double value, int digits) {
    // to_chars' general form with a precision is %.*g's
    return textOf(value, std::chars_format::general, digits < 1 ? 1 : digits);
}

std::string fixedText(double value, int decimals) {
    return textOf(value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
}

std::string exponentText(double value, int decimals) {
    std::string text = textOf(value, std::chars_format::scientific, decimals < 0 ? 0 : decimals);
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string trailingZerosDropped(std::string text) {
    // an exponent form ("1.5e+70") has a point but ends in its exponent's digits
    if (text.find('.') == std::string::npos || text.find_first_of("eE") != std::string::npos)
        return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

std::string decimalText(double value, int decimals) {
    return trailingZerosDropped(fixedText(value, decimals));
}

std::string percentText(double share, int traceDigits) {
    double const percent = share * 100.0;
    if (std::isfinite(share) && share < 0.01 && share != 0.0)
        return significantText(percent, traceDigits) + " %";
    if (std::isfinite(share) && share < 100.0) return fixedText(percent, 0) + " %";
    return significantText(percent, 3) + " %";
}

}  // namespace velmor
