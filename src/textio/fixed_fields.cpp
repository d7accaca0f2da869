#include "textio/fixed_fields.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "textio/char_class.hpp"
#include "textio/fortran_number.hpp"

namespace velmor {

namespace {

// Iw: an optional sign and at least one digit; the value within [lo, hi].
std::optional<std::int64_t> readIntegerField(std::string_view field, std::int64_t lo,
                                             std::int64_t hi) {
    std::size_t i = 0;
    while (i < field.size() && isBlank(field[i])) ++i;
    if (i == field.size()) return 0;
    bool negative = false;
    if (field[i] == '+' || field[i] == '-') {
        negative = field[i] == '-';
        ++i;
    }
    // The magnitude is held up to one past the largest allowed, so that no digit string,
    // however long, can overflow the sum.
    std::int64_t const cap = std::max(hi, -lo) + 1;
    std::int64_t magnitude = 0;
    bool anyDigit = false;
    for (; i < field.size(); ++i) {
        char const c = field[i];
        if (isBlank(c)) continue;
        if (!isDigit(c)) return std::nullopt;
        anyDigit = true;
        magnitude = std::min(magnitude * 10 + (c - '0'), cap);
    }
    if (!anyDigit) return std::nullopt;  // a lone sign is not a number
    std::int64_t const value = negative ? -magnitude : magnitude;
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

// The field's text without its blanks, scanned as one number: the whole of it must be one.
// Calls `take` with the parts (and whether there were any characters at all) and returns what
// it gives; nullopt for a text that is not entirely a number.
template <class Result, class Take>
std::optional<Result> withNumber(std::string_view field, Take const& take) {
    std::array<char, 128> small;
    std::string large;
    char* text = small.data();
    if (field.size() > small.size()) {
        large.resize(field.size());
        text = large.data();
    }
    std::size_t n = 0;
    for (char const c : field)
        if (!isBlank(c)) text[n++] = c;
    std::string_view const compact(text, n);
    FortranNumber number;
    if (n != 0 && scanFortranNumber(compact, number) != n) return std::nullopt;
    return take(number, n == 0);
}

}  // namespace

std::string_view fieldAt(std::string_view line, std::size_t first, std::size_t w) {
    if (first >= line.size()) return {};
    return line.substr(first, w);
}

std::optional<std::int32_t> readI4Field(std::string_view field) {
    std::optional<std::int64_t> const v = readIntegerField(
        field, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max());
    if (!v) return std::nullopt;
    return std::int32_t(*v);
}

std::optional<std::int16_t> readI2Field(std::string_view field) {
    std::optional<std::int64_t> const v = readIntegerField(
        field, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max());
    if (!v) return std::nullopt;
    return std::int16_t(*v);
}

std::optional<float> readF4Field(std::string_view field, int d) {
    return withNumber<float>(field, [&](FortranNumber const& number, bool blank) {
        return blank ? std::optional<float>(0.0f)
                     : toFloat(number, RealPolicy::strict, std::max(d, 0));
    });
}

std::optional<double> readF8Field(std::string_view field, int d) {
    return readScaledF8Field(field, d, 0);
}

std::optional<double> readScaledF8Field(std::string_view field, int d, int k) {
    return withNumber<double>(
        field, [&](FortranNumber const& number, bool blank) -> std::optional<double> {
            if (blank) return 0.0;
            std::optional<double> v = toDouble(number, RealPolicy::strict, std::max(d, 0));
            if (v && k != 0 && !number.exponentGiven) *v /= std::pow(10.0, k);
            return v;
        });
}

}  // namespace velmor
