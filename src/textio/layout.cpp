#include "textio/layout.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace velmor {

namespace {

constexpr std::size_t stackBufferSize = 512;

void putAsterisks(std::string& line, int w) {
    if (w > 0) line.append(std::size_t(w), '*');
}

// NaN, Infinity and -Infinity in the forms Fortran runtimes write: the long name where it fits,
// "Inf" / "-Inf" where only that fits, asterisks otherwise. A NaN is written without its sign.
void putNonFinite(std::string& line, double value, int w) {
    if (std::isnan(value)) {
        putRight(line, "NaN", w);
    } else if (value > 0) {
        putRight(line, w >= 8 ? "Infinity" : "Inf", w);
    } else {
        putRight(line, w >= 9 ? "-Infinity" : "-Inf", w);
    }
}

// The correctly rounded digits of a magnitude, from std::to_chars: "0.50", "12.345", "3" fixed
// with 2, 3 and 0 decimals, "1.250000e+01" scientific with 6. They are formed on the stack when
// `room` characters fit there, as they do for every layout the program writes.
class Digits {
public:
    Digits(double magnitude, std::chars_format format, int precision, std::size_t room) {
        char* first = small_.data();
        if (room > small_.size()) {
            large_.assign(room, '\0');
            first = large_.data();
        }
        std::to_chars_result const r =
            std::to_chars(first, first + room, magnitude, format, precision);
        if (r.ec == std::errc()) text_ = std::string_view(first, std::size_t(r.ptr - first));
    }
    Digits(Digits const&) = delete;
    Digits& operator=(Digits const&) = delete;
    std::string_view text() const { return text_; }

private:
    std::array<char, stackBufferSize> small_;
    std::string large_;
    std::string_view text_;
};

// Fw.d from digits already rounded. The 0 before the point is dropped when the field is one
// column short, but only where digits follow the point: "0." alone keeps it.
void placeFixed(std::string& line, bool negative, std::string_view digits, int w, int d) {
    bool const optionalZero = d > 0 && digits.size() >= 2 && digits[0] == '0' && digits[1] == '.';
    std::size_t const len = (negative ? 1u : 0u) + digits.size() + (d == 0 ? 1u : 0u);
    std::size_t const width = std::size_t(w);
    if (len > width && !(optionalZero && len - 1 <= width)) {
        putAsterisks(line, w);
        return;
    }
    bool const dropZero = optionalZero && len > width;
    std::size_t const shown = dropZero ? len - 1 : len;
    line.append(width - shown, ' ');
    if (negative) line += '-';
    line += dropZero ? digits.substr(1) : digits;
    if (d == 0) line += '.';
}

// Fw.d for a finite value, or w asterisks when it cannot be shown in w columns.
void putFixedFinite(std::string& line, double value, int w, int d) {
    double const magnitude = std::fabs(value);
    // At least ".d...d" must fit, and at most w digits before the point; beyond that the digits
    // need not be formed at all (this also keeps the buffer small for 1e300 in F15.7).
    if (w <= 0 || d + 1 > w || magnitude >= std::pow(10.0, w)) {
        putAsterisks(line, w);
        return;
    }
    Digits const digits(magnitude, std::chars_format::fixed, d, std::size_t(w) * 2 + 4);
    placeFixed(line, std::signbit(value), digits.text(), w, d);
}

// Powers of ten held exactly in the 64-bit significand of an x87 long double: 5^27 < 2^64.
constexpr int exactPowers = 28;
constexpr std::array<long double, exactPowers> powersOfTen = [] {
    std::array<long double, exactPowers> p{};
    long double v = 1.0L;
    for (long double& e : p) {
        e = v;
        v *= 10.0L;
    }
    return p;
}();

// The same powers up to 10^19 as integers: converting a long double to an integer switches the
// x87 rounding mode and back, which would cost more than the rest of a field.
constexpr std::array<std::uint64_t, 20> integerPowersOfTen = [] {
    std::array<std::uint64_t, 20> p{};
    std::uint64_t v = 1;
    for (std::uint64_t& e : p) {
        e = v;
        v *= 10;
    }
    return p;
}();

__extension__ typedef unsigned __int128 Unsigned128;  // a GCC and Clang type, for exact products

// Powers of five below 2^63: 5^27 is the last.
constexpr std::array<std::uint64_t, exactPowers> powersOfFive = [] {
    std::array<std::uint64_t, exactPowers> p{};
    std::uint64_t v = 1;
    for (std::uint64_t& e : p) {
        e = v;
        v *= 5;
    }
    return p;
}();

// The whole part of magnitude x 10^shift, 0 <= shift < 28, and how its fraction stands to one
// half (-1 below, 0 at, +1 above), exactly: the magnitude is m 2^e with m of 53 bits, so the
// product is m 5^shift (at most 116 bits) times 2^(e + shift). False where the whole part would
// not fit in 64 bits.
bool exactScaled(double magnitude, int shift, std::uint64_t& whole, int& againstHalf) {
    int binary = 0;
    double const fraction = std::frexp(magnitude, &binary);
    auto const m = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    Unsigned128 const product = static_cast<Unsigned128>(m) * powersOfFive[std::size_t(shift)];
    int const twos = binary - 53 + shift;
    if (twos >= 0) {
        if (twos >= 11 || (product >> (64 - twos)) != 0) return false;
        whole = static_cast<std::uint64_t>(product << twos);
        againstHalf = -1;  // no fraction at all
        return true;
    }
    int const down = -twos;
    if (down >= 127) return false;
    Unsigned128 const high = product >> down;
    if ((high >> 64) != 0) return false;
    whole = static_cast<std::uint64_t>(high);
    Unsigned128 const rest = product - (high << down);
    Unsigned128 const half = static_cast<Unsigned128>(1) << (down - 1);
    againstHalf = rest < half ? -1 : rest > half ? 1 : 0;
    return true;
}

// The d significant digits (1 <= d <= 15) of a magnitude rounded to nearest, ties to even, and
// the power of ten p of d.ddd x 10^p: the same digits as to_chars gives with d - 1 decimals, at
// a fraction of the cost. The magnitude is scaled by a power of ten to y in [10^(d-1), 10^d):
// exactly in integers where the power is 10^0 to 10^27; a division, where the magnitude is
// 10^d or more, in the 64-bit significand of an x87 long double with one rounding, so y is
// within 2^-64 y of the exact quotient and, where its fraction lies clearly above or below one
// half, rounds as the quotient does. Otherwise (a fraction near one half, a scale beyond 10^27,
// a subnormal) false: the caller forms the digits by to_chars.
// Inlined into its one caller, as the digit loop of every exponent field is the hot path of a
// result file.
[[gnu::always_inline]] inline bool scaledRoundedDigits(double magnitude, int d, char* digits,
                                                       int& p) {
    if (magnitude == 0.0) {
        std::memset(digits, '0', std::size_t(d));
        p = 0;
        return true;
    }
    if (!(magnitude >= std::numeric_limits<double>::min())) return false;
    int binary = 0;
    std::frexp(magnitude, &binary);  // 2^(binary-1) <= magnitude < 2^binary
    // A first guess at the power, floor((binary - 1) log10 2), one too low at most.
    int power = int(std::floor((binary - 1) * 0.30102999566398120));
    std::uint64_t const upper = integerPowersOfTen[std::size_t(d)];
    std::uint64_t n = 0;
    bool found = false;
    for (int attempt = 0; attempt < 2 && !found; ++attempt) {
        int const shift = d - 1 - power;  // y = magnitude x 10^shift
        if (shift >= exactPowers || -shift >= exactPowers) return false;
        if (shift >= 0) {
            std::uint64_t whole = 0;
            int againstHalf = 0;
            if (!exactScaled(magnitude, shift, whole, againstHalf)) return false;
            if (whole >= upper) {
                ++power;  // the guess was one too low
                continue;
            }
            if (whole < upper / 10) return false;
            n = whole + (againstHalf > 0 || (againstHalf == 0 && whole % 2 == 1) ? 1 : 0);
        } else {
            if constexpr (std::numeric_limits<long double>::digits < 64) return false;
            long double const y =
                static_cast<long double>(magnitude) / powersOfTen[std::size_t(-shift)];
            if (y >= powersOfTen[std::size_t(d)]) {
                ++power;
                continue;
            }
            if (!(y >= powersOfTen[std::size_t(d - 1)])) return false;
            long double const whole = std::floor(y);
            long double const fraction = y - whole;
            if (std::fabs(fraction - 0.5L) <= y * 0x1p-62L) return false;
            n = static_cast<std::uint64_t>(whole) + (fraction > 0.5L ? 1 : 0);
        }
        found = true;
    }
    if (!found) return false;
    if (n >= upper) {  // 9.99 rounded to 10.0: 1.00 of the next power
        n /= 10;
        ++power;
    }
    for (int i = d - 1; i >= 0; --i) {
        digits[i] = char('0' + n % 10);
        n /= 10;
    }
    p = power;
    return true;
}

// The decimal record of a magnitude: its d significant digits (d >= 1), correctly rounded to
// nearest, ties to even, and their power p, d1.d2...dd x 10^p. Made once; the one exponent
// placer sets it, and Gw.d chooses its form from the same record.
struct Decimal {
    char const* digits;  // `count` of them, in the caller's storage
    std::size_t count;
    int power;
};

// The digits that the exact way does not give, from to_chars.
[[gnu::noinline]] Decimal decimalByToChars(double magnitude, int d, char* buffer);

// The record of `magnitude` in `buffer`, which holds d + 16 characters at least.
[[gnu::always_inline]] inline Decimal decimalOf(double magnitude, int d, char* buffer) {
    Decimal decimal{buffer, std::size_t(d), 0};
    if (d <= 15 && scaledRoundedDigits(magnitude, d, buffer, decimal.power)) return decimal;
    return decimalByToChars(magnitude, d, buffer);
}

Decimal decimalByToChars(double magnitude, int d, char* buffer) {
    std::size_t const count = std::size_t(d);
    Decimal decimal{buffer, count, 0};
    // The rare rest (a fraction next to one half, a scale beyond 10^27, a subnormal, more than
    // 15 digits) from to_chars, whose only form of digits and power is "d.ddde+pp": taken apart
    // here, the one place that reads it.
    std::to_chars_result const r =
        std::to_chars(buffer, buffer + count + 16, magnitude, std::chars_format::scientific, d - 1);
    char const* e = buffer;
    while (e < r.ptr && *e != 'e') ++e;
    bool const negativePower = e + 1 < r.ptr && e[1] == '-';
    int power = 0;
    for (char const* c = e + 2; c < r.ptr; ++c) power = power * 10 + (*c - '0');
    decimal.power = negativePower ? -power : power;
    if (count > 1) std::memmove(buffer + 1, buffer + 2, count - 1);  // drop the point
    return decimal;
}

// Calls `use` with the record of `magnitude` to d digits, held on the stack for every layout of
// the program.
template <class Use>
void withDecimal(double magnitude, int d, Use const& use) {
    constexpr std::size_t onStack = 64;
    if (std::size_t(d) + 16 <= onStack) {
        char buffer[onStack];
        use(decimalOf(magnitude, d, buffer));
    } else {
        std::vector<char> buffer(std::size_t(d) + 16);
        use(decimalOf(magnitude, d, buffer.data()));
    }
}

// The exponent field of placeExponent for more digits than any layout of the program has, in
// pieces.
void placeExponentLong(std::string& line, bool negative, bool zeroShown, Decimal const& decimal,
                       int exponent, std::size_t blanks) {
    int const absExp = std::abs(exponent);
    line.append(blanks - (zeroShown ? 1 : 0), ' ');
    if (negative) line += '-';
    if (zeroShown) line += '0';
    line += '.';
    line.append(decimal.digits, decimal.count);
    if (absExp <= 99) line += 'E';
    line += exponent < 0 ? '-' : '+';
    if (absExp > 99) line += char('0' + absExp / 100);
    line += char('0' + absExp / 10 % 10);
    line += char('0' + absExp % 10);
}

// Ew.d of a decimal record of d digits: [-][0].d1...ddE+ee, or [-][0].d1...dd+eee for an
// exponent of three digits; the 0 only when the field has a column left for it.
void placeExponent(std::string& line, bool negative, bool zero, Decimal const& decimal, int w) {
    // d.dd x 10^p is 0.ddd x 10^(p+1)
    int const exponent = zero ? decimal.power : decimal.power + 1;
    int const absExp = std::abs(exponent);
    std::size_t const expLen = 4;  // E+ee, or +eee: a double's exponent has three digits at most
    std::size_t const len = (negative ? 1u : 0u) + 1 + decimal.count + expLen;
    std::size_t const width = std::size_t(w);
    if (len > width) {
        putAsterisks(line, w);
        return;
    }
    bool const zeroShown = len < width;
    // The field set in one piece on the stack, as every layout of the program has it, and handed
    // to the line in one append.
    char field[64 + 24];  // withDecimal holds at most 48 digits on the stack, and so this
    if (len > sizeof field) {
        placeExponentLong(line, negative, zeroShown, decimal, exponent, width - len);
        return;
    }
    char* f = field;
    if (negative) *f++ = '-';
    if (zeroShown) *f++ = '0';
    *f++ = '.';
    std::memcpy(f, decimal.digits, decimal.count);
    f += decimal.count;
    if (absExp <= 99) *f++ = 'E';
    *f++ = exponent < 0 ? '-' : '+';
    if (absExp > 99) *f++ = char('0' + absExp / 100);
    *f++ = char('0' + absExp / 10 % 10);
    *f++ = char('0' + absExp % 10);
    line.append(width - len - (zeroShown ? 1 : 0), ' ');
    line.append(field, std::size_t(f - field));
}

void putExponentFinite(std::string& line, double value, int w, int d) {
    // ".dE+ee" is the least the field must hold; a Ew.0 field has no form at all.
    if (d < 1 || d + 5 > w) {
        putAsterisks(line, w);
        return;
    }
    withDecimal(std::fabs(value), d, [&](Decimal const& decimal) {
        placeExponent(line, std::signbit(value), value == 0.0, decimal, w);
    });
}

// The fixed form of Gw.d: F(w-4).decimals, then four blanks; all w columns asterisks when the
// fixed part does not fit.
void putGeneralFixed(std::string& line, double value, int w, int decimals) {
    std::size_t const before = line.size();
    putFixedFinite(line, value, w - 4, decimals);
    if (w - 4 <= 0 || line[before] == '*') {
        line.resize(before);
        putAsterisks(line, w);
        return;
    }
    line.append(4, ' ');
}

}  // namespace

void putI(std::string& line, std::int64_t value, int w) {
    char buf[24];
    std::to_chars_result const r = std::to_chars(buf, buf + sizeof buf, value);
    putRight(line, std::string_view(buf, std::size_t(r.ptr - buf)), w);
}

void putE(std::string& line, double value, int w, int d) {
    if (!std::isfinite(value)) {
        putNonFinite(line, value, w);
        return;
    }
    putExponentFinite(line, value, w, d);
}

void putG(std::string& line, double value, int w, int d) {
    if (!std::isfinite(value)) {
        putNonFinite(line, value, w);
        return;
    }
    if (d < 1) {
        putAsterisks(line, w);
        return;
    }
    if (value == 0.0) {
        putGeneralFixed(line, value, w, d - 1);
        return;
    }
    // The choice is made on the value as it would be shown with d significant digits, so
    // 0.099999996 (0.1000000) takes the fixed form and 9999999.6 (0.1000000E+08) does not.
    withDecimal(std::fabs(value), d, [&](Decimal const& decimal) {
        int const k = decimal.power + 1;  // 10^(k-1) <= |rounded| < 10^k
        if (k >= 0 && k <= d) {
            putGeneralFixed(line, value, w, d - k);
        } else if (d + 5 > w) {
            putAsterisks(line, w);
        } else {
            placeExponent(line, std::signbit(value), false, decimal, w);
        }
    });
}

void putA(std::string& line, std::string_view text) { line += text; }

void putA(std::string& line, std::string_view text, int w) {
    if (w <= 0) return;
    std::size_t const width = std::size_t(w);
    if (text.size() >= width) {
        line += text.substr(0, width);
    } else {
        line.append(width - text.size(), ' ');
        line += text;
    }
}

void putTR(std::string& line, int n) {
    if (n > 0) line.append(std::size_t(n), ' ');
}

void putRight(std::string& line, std::string_view field, int w) {
    if (w <= 0) return;
    std::size_t const width = std::size_t(w);
    if (field.size() > width) {
        line.append(width, '*');
    } else {
        line.append(width - field.size(), ' ');
        line += field;
    }
}

std::string freeFormLine(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 1);
    line += ' ';
    line += text;
    return line;
}

}  // namespace velmor
