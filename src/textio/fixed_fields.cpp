#include "textio/fixed_fields.hpp"

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <system_error>

namespace velmor {

namespace {

// Blanks in a field are ignored wherever they stand; a tab or a carriage return left in an
// answer typed in a DOS editor counts as one.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

// The field with its blanks taken out, written into out (of room field.size()).
std::size_t compact(std::string_view field, char* out) {
    std::size_t n = 0;
    for (char const c : field)
        if (!isBlank(c)) out[n++] = c;
    return n;
}

// Iw: an optional sign and at least one digit; the value within [lo, hi].
std::optional<std::int64_t> readIntegerField(std::string_view field, std::int64_t lo,
                                             std::int64_t hi) {
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < field.size() && isBlank(field[i])) ++i;
    };
    skipBlanks();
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

// Fw.d over the blank-free text: [sign] [digits] [. digits] [exponent], the exponent being
// E or D (any case) with an optionally signed integer, or a sign and an integer alone. The number
// is rewritten as "[-]digits.digitse[-]exp" (implied decimals folded into the exponent) and
// converted once, straight to the target type.
template <class Real>
std::optional<Real> readRealText(std::string_view text, int d, char* out) {
    std::size_t i = 0;
    std::size_t n = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (negative) out[n++] = '-';
    std::int64_t leadingDigits = 0;    // significant digits before the point
    std::int64_t zerosAfterPoint = 0;  // zeros after the point before the first significant one
    bool point = false, anyDigit = false, anyNonZero = false;
    for (; i < text.size(); ++i) {
        char const c = text[i];
        if (isDigit(c)) {
            anyDigit = true;
            if (c != '0') anyNonZero = true;
            if (!point && anyNonZero) ++leadingDigits;
            if (point && !anyNonZero) ++zerosAfterPoint;
            out[n++] = c;
        } else if (c == '.' && !point) {
            point = true;
            out[n++] = '.';
        } else {
            break;
        }
    }
    bool const mantissaEmpty = !anyDigit;

    std::int64_t exponent = 0;
    if (i < text.size()) {
        char const c = lower(text[i]);
        if (c == 'e' || c == 'd') {
            ++i;
        } else if (c != '+' && c != '-') {
            return std::nullopt;
        }
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            ++i;
        }
        if (i == text.size()) return std::nullopt;  // "1.5e", "1.5e+", "1+"
        for (; i < text.size(); ++i) {
            if (!isDigit(text[i])) return std::nullopt;
            // Far beyond any type's range: refused or zero either way.
            exponent = std::min<std::int64_t>(exponent * 10 + (text[i] - '0'), 100000);
        }
        if (expNegative) exponent = -exponent;
        // An exponent needs a number before it: "e3" and "-.e2" are not numbers.
        if (mantissaEmpty) return std::nullopt;
    }
    // A field holding only a sign or a point reads as zero, as Fortran runtimes read it.
    if (mantissaEmpty) return Real(0);

    if (!point) exponent -= d;  // the last d digits are decimals
    out[n++] = 'e';
    std::to_chars_result const er = std::to_chars(out + n, out + n + 24, exponent);
    n = std::size_t(er.ptr - out);

    Real value{};
    std::from_chars_result const r =
        std::from_chars(out, out + n, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the type's range. A tiny number reads as zero; a number too large for the
        // type is no value it can hold, and an answer that would silently become an infinity
        // is refused like any other that does not convert. The decimal order of the first
        // significant digit tells which.
        std::int64_t const order =
            (leadingDigits > 0 ? leadingDigits : -zerosAfterPoint) + exponent;
        if (order > 0) return std::nullopt;
        return negative ? -Real(0) : Real(0);
    }
    if (r.ec != std::errc() || r.ptr != out + n) return std::nullopt;
    return value;
}

template <class Real>
std::optional<Real> readRealField(std::string_view field, int d) {
    if (d < 0) d = 0;
    // Room for the field's characters, the letter e and an exponent of up to 20 characters.
    std::size_t const need = field.size() + 32;
    std::array<char, 128> small;
    std::string large;
    char* buf = small.data();
    if (need > small.size()) {
        large.assign(need, '\0');
        buf = large.data();
    }
    // The blank-free text goes to the far end of the buffer, the rewritten number to its start;
    // the rewrite never overtakes the text it reads.
    char* text = buf + need - field.size();
    std::size_t const len = compact(field, text);
    if (len == 0) return Real(0);
    std::string_view const t(text, len);
    // Only a sign, digits, a point and an exponent make a number: "NaN" and "Inf" are refused,
    // so that no such value slips in at a prompt.
    return readRealText<Real>(t, d, buf);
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
    return readRealField<float>(field, d);
}

std::optional<double> readF8Field(std::string_view field, int d) {
    return readRealField<double>(field, d);
}

}  // namespace velmor
