#include "textio/free_form.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

// Character classes of list-directed input. A carriage return is a blank, so that CR LF ends a
// line like LF alone; a tab is a blank.
enum : unsigned char { other = 0, blank = 1, comma = 2, slash = 3, lineEnd = 4 };

constexpr std::array<unsigned char, 256> classTable() {
    std::array<unsigned char, 256> t{};
    t[' '] = blank;
    t['\t'] = blank;
    t['\r'] = blank;
    t[','] = comma;
    t['/'] = slash;
    t['\n'] = lineEnd;
    return t;
}
constexpr std::array<unsigned char, 256> charClass = classTable();

inline unsigned char classOf(char c) { return charClass[static_cast<unsigned char>(c)]; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// An integer item is an integer field without blanks (an item holds none): an optional sign
// and at least one digit, within the target's range. The target is set only when it converts.
template <class Int>
bool store(std::optional<Int> const value, Int& out) {
    if (value) out = *value;
    return value.has_value();
}

// Rewrites the Fortran forms that from_chars does not take: a leading plus, a D (or Q)
// exponent letter, and an exponent given by its sign alone (1.5+3). Empty when the token is
// no number at all.
std::string normalisedReal(std::string_view token) {
    std::string s;
    std::size_t i = 0;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) {
        if (token[i] == '-') s += '-';
        ++i;
    }
    bool digits = false, point = false;
    for (; i < token.size(); ++i) {
        char const c = token[i];
        if (isDigit(c)) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        s += c;
    }
    if (!digits) {
        // Infinity and NaN in any case, as Fortran reads them.
        std::string rest(token.substr(i));
        for (char& c : rest) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (s.size() <= 1 && (rest == "inf" || rest == "infinity" || rest == "nan"))
            return s + rest;
        return {};
    }
    if (i == token.size()) return s;
    char const c = token[i];
    if (c == 'e' || c == 'E' || c == 'd' || c == 'D' || c == 'q' || c == 'Q') {
        ++i;
    } else if (c != '+' && c != '-') {
        return {};
    }
    s += 'e';
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) s += token[i++];
    if (i == token.size()) return {};
    for (; i < token.size(); ++i) {
        if (!isDigit(token[i])) return {};
        s += token[i];
    }
    return s;
}

template <class Real>
bool parseReal(std::string_view text, Real& out) {
    Real value{};
    auto const [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value,
                                           std::chars_format::general);
    if (ptr != text.data() + text.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        // Beyond the range of the type: an infinity or a zero, as the C library rounds it.
        std::string const z(text);
        if constexpr (std::is_same_v<Real, float>) {
            value = std::strtof(z.c_str(), nullptr);
        } else {
            value = std::strtod(z.c_str(), nullptr);
        }
    } else if (ec != std::errc()) {
        return false;
    }
    out = value;
    return true;
}

// The numbers of a model file mostly have few digits and a small exponent ("0.1234567E-03").
// Such a number is an integer of at most 15 digits times a power of ten of at most 22, both
// exact in a double, so one multiplication or division gives the correctly rounded value.
// Anything else is left to from_chars (false).
bool toDoubleFast(std::string_view token, double& out) {
    static constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                             1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                             1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    char const* p = token.data();
    char const* const end = p + token.size();
    bool const negative = *p == '-';
    if (negative) ++p;
    std::uint64_t mantissa = 0;
    int significant = 0, exponent = 0;
    bool anyDigit = false;
    for (; p < end && isDigit(*p); ++p) {
        anyDigit = true;
        if (mantissa != 0 || *p != '0') ++significant;
        mantissa = mantissa * 10 + std::uint64_t(*p - '0');
        if (significant > 15) return false;
    }
    if (p < end && *p == '.') {
        for (++p; p < end && isDigit(*p); ++p) {
            anyDigit = true;
            if (mantissa != 0 || *p != '0') ++significant;
            mantissa = mantissa * 10 + std::uint64_t(*p - '0');
            --exponent;
            if (significant > 15) return false;
        }
    }
    if (!anyDigit) return false;
    if (p < end) {
        if (*p != 'E' && *p != 'e') return false;
        ++p;
        bool const negativeExponent = p < end && *p == '-';
        if (p < end && (*p == '-' || *p == '+')) ++p;
        if (p == end) return false;
        int e = 0;
        for (; p < end; ++p) {
            if (!isDigit(*p) || e > 1000) return false;
            e = e * 10 + (*p - '0');
        }
        exponent += negativeExponent ? -e : e;
    }
    if (exponent < -22 || exponent > 22) return false;
    double value = double(mantissa);
    value = exponent < 0 ? value / powersOfTen[-exponent] : value * powersOfTen[exponent];
    out = negative ? -value : value;
    return true;
}

template <class Real>
bool toReal(std::string_view token, Real& out) {
    if constexpr (std::is_same_v<Real, double>) {
        if (toDoubleFast(token, out)) return true;
    }
    // The common forms go straight to from_chars; it also takes "nan(...)", which is no
    // Fortran number.
    if (token[0] != '+' && token.back() != ')' && parseReal(token, out)) return true;
    std::string const s = normalisedReal(token);
    return !s.empty() && parseReal(std::string_view(s), out);
}

}  // namespace

struct FreeFormReader::Item {
    enum class Kind { value, null, slash } kind = Kind::value;
    std::string_view token;
};

ReadStatus FreeFormReader::nextItem(Item& item) {
    if (repeatLeft_ > 0) {
        --repeatLeft_;
        item.kind = repeatNull_ ? Item::Kind::null : Item::Kind::value;
        item.token = repeatToken_;
        return ReadStatus::ok;
    }
    std::size_t const n = text_.size();
    for (;;) {
        while (pos_ < n && classOf(text_[pos_]) == blank) ++pos_;
        if (pos_ >= n) return ReadStatus::endOfFile;
        switch (classOf(text_[pos_])) {
            case lineEnd:
                ++pos_;  // the end of a line separates like a blank
                continue;
            case comma:
                lastItemPos_ = pos_++;
                if (pendingSeparator_) {  // the comma that ends the value before it
                    pendingSeparator_ = false;
                    continue;
                }
                item.kind = Item::Kind::null;  // nothing between two separators
                return ReadStatus::ok;
            case slash:
                lastItemPos_ = pos_++;
                item.kind = Item::Kind::slash;
                return ReadStatus::ok;
            default:
                break;
        }
        std::size_t const start = pos_;
        while (pos_ < n && classOf(text_[pos_]) == other) ++pos_;
        lastItemPos_ = pos_ - 1;
        pendingSeparator_ = true;
        std::string_view token = text_.substr(start, pos_ - start);
        lastToken_ = token;
        item.kind = Item::Kind::value;
        item.token = token;
        // r*v: r copies of v; r*: r null values. Only digits before the asterisk make a repeat
        // count: "****" or "x*y" in a heading is an item like any other.
        std::size_t const star = token.find('*');
        std::string_view const count = token.substr(0, std::min(star, token.size()));
        if (star != std::string_view::npos && !count.empty() &&
            std::all_of(count.begin(), count.end(), isDigit)) {
            std::int32_t r = 0;
            if (!store(readI4Field(count), r) || r == 0) return ReadStatus::error;
            repeatToken_ = token.substr(star + 1);
            repeatNull_ = repeatToken_.empty();
            repeatLeft_ = std::size_t(r) - 1;
            item.kind = repeatNull_ ? Item::Kind::null : Item::Kind::value;
            item.token = repeatToken_;
        }
        return ReadStatus::ok;
    }
}

void FreeFormReader::beginStatement() {
    pendingSeparator_ = false;
    repeatLeft_ = 0;
    repeatNull_ = false;
    lastItemPos_ = npos;
    lastToken_ = {};
}

void FreeFormReader::endStatement() {
    // Whatever is left on the line of the last item is discarded.
    if (lastItemPos_ != npos) {
        std::size_t const nl = text_.find('\n', lastItemPos_);
        pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    }
    repeatLeft_ = 0;
}

ReadStatus FreeFormReader::read(std::span<FreeTarget const> targets) {
    // A list that holds no value at all (none, or only runs of none) still takes one line.
    if (std::all_of(targets.begin(), targets.end(),
                    [](FreeTarget const& target) { return target.count() == 0; }))
        return skipLine();
    beginStatement();
    ReadStatus status = ReadStatus::ok;
    Item item;
    for (FreeTarget const& target : targets) {
        for (std::size_t e = 0; e < target.count(); ++e) {
            status = nextItem(item);
            if (status != ReadStatus::ok) break;
            if (item.kind == Item::Kind::slash) break;
            if (item.kind == Item::Kind::null) continue;
            bool converted = false;
            switch (target.kind()) {
                case FreeTarget::Kind::real8:
                    converted = toReal(item.token, *static_cast<double*>(target.target()));
                    break;
                case FreeTarget::Kind::real8s:
                    converted = toReal(item.token, static_cast<double*>(target.target())[e]);
                    break;
                case FreeTarget::Kind::real4:
                    converted = toReal(item.token, *static_cast<float*>(target.target()));
                    break;
                case FreeTarget::Kind::int4:
                    converted = store(readI4Field(item.token),
                                      *static_cast<std::int32_t*>(target.target()));
                    break;
                case FreeTarget::Kind::int2:
                    converted = store(readI2Field(item.token),
                                      *static_cast<std::int16_t*>(target.target()));
                    break;
                case FreeTarget::Kind::text:
                    static_cast<std::string*>(target.target())
                        ->assign(item.token.substr(0, target.textLength()));
                    converted = true;
                    break;
            }
            if (!converted) {
                status = ReadStatus::error;
                break;
            }
        }
        if (status != ReadStatus::ok || item.kind == Item::Kind::slash) break;
    }
    if (status == ReadStatus::endOfFile) {
        pos_ = text_.size();
    } else {
        endStatement();
    }
    return status;
}

std::size_t FreeFormReader::lineAt(std::size_t offset) const {
    std::string_view const before = text_.substr(0, std::min(offset, text_.size()));
    return 1 + std::size_t(std::count(before.begin(), before.end(), '\n'));
}

ReadStatus FreeFormReader::skipLine() {
    if (pos_ >= text_.size()) return ReadStatus::endOfFile;
    std::size_t const nl = text_.find('\n', pos_);
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    return ReadStatus::ok;
}

ReadStatus FreeFormReader::skipText(std::size_t length) {
    std::string scratch;
    return read({FreeTarget(scratch, length)});
}

ReadStatus FreeFormReader::takeLine(std::string_view& line) {
    if (pos_ >= text_.size()) return ReadStatus::endOfFile;
    std::size_t const nl = text_.find('\n', pos_);
    std::size_t const end = nl == std::string_view::npos ? text_.size() : nl;
    line = text_.substr(pos_, end - pos_);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    pos_ = nl == std::string_view::npos ? text_.size() : nl + 1;
    return ReadStatus::ok;
}

}  // namespace velmor
