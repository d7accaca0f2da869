#pragma once
// The one grammar of a real number in every reader of this program: fixed fields, the answers
// at the prompts, formatted records and free-form model files. A number is an optional sign,
// digits with at most one decimal point, and an optional exponent: E or D in either case
// followed by an optionally signed integer, or a signed integer alone (1.5+3). Q is no exponent
// letter: the flow model and the tracker write E or D, and a Q in a field is a typing error, not
// a quadruple-precision number. The words Inf, Infinity and NaN (any case, after an optional
// sign) are recognised, so that a policy can decide about them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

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
    bool point = false;          // a decimal point was written
    bool exponentGiven = false;  // an exponent was written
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
std::size_t scanFortranNumber(std::string_view text, FortranNumber& number);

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
bool exactDouble(FortranNumber const& number, std::int64_t impliedDecimals, double& out);

}  // namespace velmor
