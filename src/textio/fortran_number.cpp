#include "textio/fortran_number.hpp"

#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

#include "textio/char_class.hpp"

namespace velmor {
namespace {

// An exponent is held up to this bound: a number written with it is far beyond any type's
// range, and no text the program reads has as many digits as would bring it back.
constexpr std::int64_t exponentCap = 1'000'000'000'000'000;

// Does `text` begin with `word` in any letter case?
bool startsWithWord(std::string_view text, std::string_view word) {
    if (text.size() < word.size()) return false;
    for (std::size_t k = 0; k < word.size(); ++k)
        if (asciiLower(text[k]) != word[k]) return false;
    return true;
}

// Digits from p on, added to the number's mantissa; returns where they end.
char const* takeDigits(char const* p, char const* end, FortranNumber& n) {
    std::uint64_t mantissa = n.mantissa;
    int significant = n.significantDigits;
    if (significant == 0)
        while (p < end && *p == '0') ++p;  // a leading zero is not significant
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
char const* takeExponent(char const* p, char const* end, FortranNumber& n) {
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

// The decimal exponent of the mantissa's last digit.
std::int64_t mantissaExponent(FortranNumber const& n, std::int64_t impliedDecimals) {
    return n.exponent - std::int64_t(n.fractionDigits.size()) - (n.point ? 0 : impliedDecimals);
}

// The decimal order of the first significant digit: positive for a number of at least 1.
std::int64_t orderOf(FortranNumber const& n, std::int64_t impliedDecimals) {
    std::size_t const lead = n.integerDigits.find_first_not_of('0');
    std::int64_t order = 0;
    if (lead != std::string_view::npos) {
        order = std::int64_t(n.integerDigits.size() - lead);
    } else if (std::size_t const first = n.fractionDigits.find_first_not_of('0');
               first != std::string_view::npos) {
        order = -std::int64_t(first);
    }
    return order + n.exponent - (n.point ? 0 : impliedDecimals);
}

// The general way: the number rewritten as "[-]digits.digitse[-]exponent", implied decimals
// folded into the exponent, and converted once by from_chars.
template <class Real>
std::optional<Real> convertFinite(FortranNumber const& n, RealPolicy policy,
                                  std::int64_t impliedDecimals) {
    std::size_t const need = n.integerDigits.size() + n.fractionDigits.size() + 32;
    std::array<char, 128> small;
    std::string large;
    char* out = small.data();
    if (need > small.size()) {
        large.resize(need);
        out = large.data();
    }
    char* p = out;
    if (n.negative) *p++ = '-';
    p = std::copy(n.integerDigits.begin(), n.integerDigits.end(), p);
    if (n.point) *p++ = '.';
    p = std::copy(n.fractionDigits.begin(), n.fractionDigits.end(), p);
    *p++ = 'e';
    p = std::to_chars(p, out + need, n.exponent - (n.point ? 0 : impliedDecimals)).ptr;

    Real value{};
    std::from_chars_result const r = std::from_chars(out, p, value, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Beyond the type's range: from_chars says so for a zero or an infinity, and the order
        // of the first significant digit tells which.
        if (orderOf(n, impliedDecimals) <= 0) return n.negative ? -Real(0) : Real(0);
        if (policy == RealPolicy::strict) return std::nullopt;  // no value the type can hold
        Real const inf = std::numeric_limits<Real>::infinity();
        return n.negative ? -inf : inf;
    }
    if (r.ec != std::errc() || r.ptr != p) return std::nullopt;
    return value;
}

template <class Real>
std::optional<Real> convert(FortranNumber const& n, RealPolicy policy,
                            std::int64_t impliedDecimals) {
    bool const strict = policy == RealPolicy::strict;
    switch (n.kind) {
        case FortranNumber::Kind::noDigits:  // as Fortran runtimes read a lone sign or point
            return strict ? std::optional<Real>(Real(0)) : std::nullopt;
        case FortranNumber::Kind::infinity: {
            if (strict) return std::nullopt;  // no such value slips in at a prompt
            Real const inf = std::numeric_limits<Real>::infinity();
            return n.negative ? -inf : inf;
        }
        case FortranNumber::Kind::nan: {
            if (strict) return std::nullopt;
            Real const nan = std::numeric_limits<Real>::quiet_NaN();
            return n.negative ? -nan : nan;
        }
        case FortranNumber::Kind::finite: break;
    }
    if constexpr (std::is_same_v<Real, double>) {
        double fast = 0.0;
        if (exactDouble(n, impliedDecimals, fast)) return fast;
    }
    return convertFinite<Real>(n, policy, impliedDecimals);
}

}  // namespace

std::size_t scanFortranNumber(std::string_view text, FortranNumber& n) {
    // Member by member: a whole new record copied in costs more than the scan of a short number.
    n.negative = n.point = n.exponentGiven = false;
    n.integerDigits = n.fractionDigits = {};
    n.exponent = 0;
    n.mantissa = 0;
    n.significantDigits = 0;
    char const* const begin = text.data();
    char const* const end = begin + text.size();
    char const* p = begin;
    if (p < end && (*p == '+' || *p == '-')) n.negative = *p++ == '-';
    char const* const integerStart = p;
    p = takeDigits(p, end, n);
    n.integerDigits = std::string_view(integerStart, std::size_t(p - integerStart));
    if (p < end && *p == '.') {
        n.point = true;
        char const* const fractionStart = ++p;
        p = takeDigits(p, end, n);
        n.fractionDigits = std::string_view(fractionStart, std::size_t(p - fractionStart));
    }
    if (n.integerDigits.empty() && n.fractionDigits.empty()) {
        if (!n.point) {  // the words, straight after the sign
            std::string_view const rest(p, std::size_t(end - p));
            for (auto [word, kind] : {std::pair{std::string_view("infinity"),
                                                FortranNumber::Kind::infinity},
                                      std::pair{std::string_view("inf"),
                                                FortranNumber::Kind::infinity},
                                      std::pair{std::string_view("nan"), FortranNumber::Kind::nan}})
                if (startsWithWord(rest, word)) {
                    n.kind = kind;
                    return std::size_t(p - begin) + word.size();
                }
        }
        n.kind = FortranNumber::Kind::noDigits;  // an exponent needs a number before it
        return std::size_t(p - begin);
    }
    n.kind = FortranNumber::Kind::finite;
    return std::size_t(takeExponent(p, end, n) - begin);
}

bool exactDouble(FortranNumber const& n, std::int64_t impliedDecimals, double& out) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    if (n.kind != FortranNumber::Kind::finite) return false;
    if (n.significantDigits == 0) {  // every digit a zero, whatever the exponent
        out = n.negative ? -0.0 : 0.0;
        return true;
    }
    if (n.significantDigits > 19 || n.mantissa > (std::uint64_t(1) << 53)) return false;
    std::int64_t const e = mantissaExponent(n, impliedDecimals);
    if (e < -22 || e > 22) return false;
    double value = double(n.mantissa);
    value = e < 0 ? value / powersOfTen[-e] : value * powersOfTen[e];
    out = n.negative ? -value : value;
    return true;
}

std::optional<double> toDouble(FortranNumber const& number, RealPolicy policy,
                               std::int64_t impliedDecimals) {
    return convert<double>(number, policy, impliedDecimals);
}

std::optional<float> toFloat(FortranNumber const& number, RealPolicy policy,
                             std::int64_t impliedDecimals) {
    return convert<float>(number, policy, impliedDecimals);
}

}  // namespace velmor
