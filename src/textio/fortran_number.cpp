#include "textio/fortran_number.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>
#include <utility>

#include "textio/char_class.hpp"

namespace velmor {

std::size_t detail::scanWord(std::string_view rest, FortranNumber& n) {
    for (auto const& [word, kind] :
         {std::pair{std::string_view("infinity"), FortranNumber::Kind::infinity},
          std::pair{std::string_view("inf"), FortranNumber::Kind::infinity},
          std::pair{std::string_view("nan"), FortranNumber::Kind::nan}}) {
        if (rest.size() < word.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < word.size() && same; ++k) same = asciiLower(rest[k]) == word[k];
        if (same) {
            n.kind = kind;
            return word.size();
        }
    }
    return 0;
}

namespace {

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
        case FortranNumber::Kind::finite:
            break;
    }
    if constexpr (std::is_same_v<Real, double>) {
        double fast = 0.0;
        if (exactDouble(n, impliedDecimals, fast)) return fast;
    }
    return convertFinite<Real>(n, policy, impliedDecimals);
}

}  // namespace

std::optional<double> toDouble(FortranNumber const& number, RealPolicy policy,
                               std::int64_t impliedDecimals) {
    return convert<double>(number, policy, impliedDecimals);
}

std::optional<float> toFloat(FortranNumber const& number, RealPolicy policy,
                             std::int64_t impliedDecimals) {
    return convert<float>(number, policy, impliedDecimals);
}

}  // namespace velmor
