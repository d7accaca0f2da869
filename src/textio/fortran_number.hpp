#pragma once
// The one grammar of a real number in every reader of this program: fixed fields, the answers
// at the prompts, formatted records and free-form model files. A number is an optional sign,
// digits with at most one decimal point, and an optional exponent: E or D in either case
// followed by an optionally signed integer, or a signed integer alone (1.5+3). Q is no exponent
// letter: the flow model and the tracker write E or D, and a Q in a field is a typing error, not
// a quadruple-precision number. The words Inf, Infinity and NaN (any case, after an optional
// sign) are recognised, so that a policy can decide about them.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

#include "textio/char_class.hpp"

namespace velmor {

// The parts of a number as written.
struct FortranNumber {
    enum class Kind {
        finite,    // at least one digit
        noDigits,  // a sign, a point, or both, and nothing else
        infinity,
        nan
    };
    Kind kind = Kind::noDigits;
    bool negative = false;
    bool point = false;                              // a decimal point was written
    bool exponentGiven = false;                      // an exponent was written
    std::string_view integerDigits, fractionDigits;  // before and after the point
    std::int64_t exponent = 0;  // as written; saturated far beyond any type's range
    // The significant digits as one integer, while there are at most 19 of them.
    std::uint64_t mantissa = 0;
    int significantDigits = 0;  // counted up to 20
};

// The longest start of `text` that is a number (for a finite one: its sign, digits and a
// complete exponent), as its parts; returns the characters it takes, 0 when `text` does not
// begin with a sign, a digit, a point or one of the words. An exponent without its digits
// ("1.5e", "1.5e+") is not taken: the number ends before its letter.
inline std::size_t scanFortranNumber(std::string_view text, FortranNumber& number);

// How a reader takes what the grammar allows.
enum class RealPolicy {
    // Prompts and fixed fields: NaN, the infinities and values too large for the type are
    // refused; a sign or a point alone reads as zero.
    strict,
    // Free-form model files: NaN and the infinities are taken, a value too large for the type
    // becomes an infinity of its sign; a sign or a point alone is refused.
    modelFile
};

// The value of a scanned number in the target type, rounded once from the decimal. Without a
// decimal point the last `impliedDecimals` digits are decimals (Fw.d). A value too small for
// the type reads as a zero of its sign. nullopt where the policy refuses.
std::optional<double> toDouble(FortranNumber const& number, RealPolicy policy,
                               std::int64_t impliedDecimals = 0);
std::optional<float> toFloat(FortranNumber const& number, RealPolicy policy,
                             std::int64_t impliedDecimals = 0);

// The exact way for most numbers of a model file ("0.1234567E-03"): a finite number whose
// significant digits make an integer of at most 2^53 and whose decimal exponent is within
// +-22 is one exact integer times one exact power of ten, so a single multiplication or
// division gives the correctly rounded double. false when it does not apply (toDouble then
// takes the general way, with the same result wherever both apply).
inline bool exactDouble(FortranNumber const& number, std::int64_t impliedDecimals, double& out);

// The scanner and the exact way are inline: they run once for each value of a large file.
namespace detail {

// An exponent is held up to this bound: a number written with it is far beyond any type's
// range, and no text the program reads has as many digits as would bring it back.
inline constexpr std::int64_t exponentCap = 1'000'000'000'000'000;

// Inf, Infinity or NaN at the start of `rest`: the characters they take, 0 for none.
std::size_t scanWord(std::string_view rest, FortranNumber& n);

// The digits at the start of the eight characters p[0..7], at most eight, as their number of
// characters and their value: eight characters tested and converted at once.
inline int eightDigits(char const* p, std::uint64_t& value) {
    std::uint64_t v = 0;
    std::memcpy(&v, p, 8);
    if constexpr (std::endian::native != std::endian::little) return 0;
    // A byte below '0' or above '9' sets its top bit; a borrow or carry reaches only the bytes
    // after it, so the lowest byte set is the first that is no digit.
    std::uint64_t const notDigit =
        ((v + 0x4646464646464646) | (v - 0x3030303030303030)) & 0x8080808080808080;
    int const n = notDigit == 0 ? 8 : std::countr_zero(notDigit) / 8;
    if (n == 0) return 0;
    // The n digits in the high bytes, zeros before them; then pairs, fours and eights added up.
    std::uint64_t t = (v - 0x3030303030303030) << (8 * (8 - n));
    t = t * 10 + (t >> 8);
    t = (((t & 0x000000FF000000FF) * (100 + (1000000ULL << 32))) +
         (((t >> 16) & 0x000000FF000000FF) * (1 + (10000ULL << 32)))) >>
        32;
    value = t;
    return n;
}

// Digits from p on, added to the number's mantissa; returns where they end.
inline char const* takeDigits(char const* p, char const* end, FortranNumber& n) {
    static constexpr std::uint64_t powersOfTen[] = {1,      10,      100,      1000,     10000,
                                                    100000, 1000000, 10000000, 100000000};
    std::uint64_t mantissa = n.mantissa;
    int significant = n.significantDigits;
    if (significant == 0)
        while (p < end && *p == '0') ++p;  // a leading zero is not significant
    // Eight characters at a time while the mantissa has room for eight more digits.
    while (significant <= 11 && end - p >= 8) {
        std::uint64_t eight = 0;
        int const k = eightDigits(p, eight);
        if (k == 0) break;
        mantissa = mantissa * powersOfTen[k] + eight;
        significant += k;
        p += k;
        if (k < 8) break;  // a character that is no digit follows
    }
    for (; p < end && isDigit(*p); ++p) {
        if (significant < 19) {
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
            ++significant;
        } else {
            significant = 20;  // more than the mantissa holds
        }
    }
    n.mantissa = mantissa;
    n.significantDigits = significant;
    return p;
}

// An exponent from p on: a letter E or D with an optionally signed integer, or a signed integer
// alone. Returns where it ends, or p itself when there is no complete exponent there.
inline char const* takeExponent(char const* p, char const* end, FortranNumber& n) {
    char const* q = p;
    if (q == end) return p;
    char const c = asciiLower(*q);
    if (c == 'e' || c == 'd') {
        ++q;
    } else if (c != '+' && c != '-') {
        return p;
    }
    bool negative = false;
    if (q < end && (*q == '+' || *q == '-')) negative = *q++ == '-';
    if (q == end || !isDigit(*q)) return p;  // "1.5e", "1.5e+", "1+": no exponent
    std::int64_t e = 0;
    for (; q < end && isDigit(*q); ++q) e = std::min(e * 10 + (*q - '0'), exponentCap);
    n.exponent = negative ? -e : e;
    n.exponentGiven = true;
    return q;
}

}  // namespace detail

[[gnu::always_inline]] inline std::size_t scanFortranNumber(std::string_view text,
                                                            FortranNumber& n) {
    // Member by member: a whole new record copied in costs more than the scan of a short number.
    n.negative = n.point = n.exponentGiven = false;
    n.integerDigits = {};
    n.fractionDigits = {};
    n.exponent = 0;
    n.mantissa = 0;
    n.significantDigits = 0;
    char const* const begin = text.data();
    char const* const end = begin + text.size();
    char const* p = begin;
    if (p < end && (*p == '+' || *p == '-')) n.negative = *p++ == '-';
    char const* const integerStart = p;
    p = detail::takeDigits(p, end, n);
    n.integerDigits = std::string_view(integerStart, std::size_t(p - integerStart));
    if (p < end && *p == '.') {
        n.point = true;
        char const* const fractionStart = ++p;
        p = detail::takeDigits(p, end, n);
        n.fractionDigits = std::string_view(fractionStart, std::size_t(p - fractionStart));
    }
    if (n.integerDigits.empty() && n.fractionDigits.empty()) {
        n.kind = FortranNumber::Kind::noDigits;  // an exponent needs a number before it
        std::size_t const taken = std::size_t(p - begin);
        if (n.point) return taken;
        return taken + detail::scanWord(std::string_view(p, std::size_t(end - p)), n);
    }
    n.kind = FortranNumber::Kind::finite;
    return std::size_t(detail::takeExponent(p, end, n) - begin);
}

inline bool exactDouble(FortranNumber const& n, std::int64_t impliedDecimals, double& out) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n.kind != FortranNumber::Kind::finite) return false;
    if (n.significantDigits == 0) {  // every digit a zero, whatever the exponent
        out = n.negative ? -0.0 : 0.0;
        return true;
    }
    if (n.significantDigits > 19 || n.mantissa > (std::uint64_t(1) << 53)) return false;
    // The decimal exponent of the mantissa's last digit.
    std::int64_t const e =
        n.exponent - std::int64_t(n.fractionDigits.size()) - (n.point ? 0 : impliedDecimals);
    if (e < -22 || e > 22) return false;
    double value = double(n.mantissa);
    value = e < 0 ? value / powersOfTen[-e] : value * powersOfTen[e];
    out = n.negative ? -value : value;
    return true;
}

}  // namespace velmor
