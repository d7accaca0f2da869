// The one grammar of a number, as every reader applies it: the fixed fields and the prompts
// under the strict policy, formatted records through the fixed fields, free-form model files
// under the model-file policy.
#include "textio/fortran_number.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "textio/fixed_fields.hpp"
#include "textio/format_read.hpp"
#include "textio/free_form.hpp"

namespace velmor {
namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

testing::AssertionResult sameValue(std::optional<double> got, std::optional<double> want) {
    if (got.has_value() != want.has_value())
        return testing::AssertionFailure()
               << (got ? "read" : "refused") << ", want " << (want ? "a value" : "refused");
    if (!got) return testing::AssertionSuccess();
    if (std::isnan(*got) && std::isnan(*want)) return testing::AssertionSuccess();
    if (*got == *want && std::signbit(*got) == std::signbit(*want))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << *got << ", want " << *want;
}

// What a free-form read of one double makes of the token: nullopt for a read error.
std::optional<double> freeForm(std::string_view token) {
    std::string const text = std::string(token) + "\n";
    double v = -1.0;
    if (FreeFormReader(text).read({v}) != ReadStatus::ok) return std::nullopt;
    return v;
}

// What a formatted read (F30.0) of the token makes of it.
std::optional<double> formatted(std::string_view token) {
    std::string const text = std::string(token) + "\n";
    FreeFormReader in(text);
    std::vector<double> v(1, -1.0);
    if (readFormatted(in, *InputFormat::parse("(F30.0)"), v) != ReadStatus::ok) return std::nullopt;
    return v[0];
}

struct GrammarCase {
    std::string_view name, token;
    std::optional<double> strict, modelFile;  // nullopt: refused
};

class OneGrammar : public testing::TestWithParam<GrammarCase> {};

TEST_P(OneGrammar, HoldsInEveryReader) {
    GrammarCase const& c = GetParam();
    EXPECT_TRUE(sameValue(readF8Field(c.token, 0), c.strict)) << "fixed field " << c.token;
    std::optional<float> const f4 = readF4Field(c.token, 0);
    EXPECT_TRUE(sameValue(f4 ? std::optional<double>(*f4) : std::nullopt, c.strict))
        << "fixed F4 field " << c.token;
    EXPECT_TRUE(sameValue(formatted(c.token), c.strict)) << "formatted " << c.token;
    EXPECT_TRUE(sameValue(freeForm(c.token), c.modelFile)) << "free form " << c.token;
}

constexpr std::optional<double> refused;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Tokens, OneGrammar, testing::Values(
    GrammarCase{"EExponent", "1.5E3", 1500.0, 1500.0},
    GrammarCase{"DExponent", "1.5d3", 1500.0, 1500.0},
    GrammarCase{"SignAloneExponent", "1.5+3", 1500.0, 1500.0},
    GrammarCase{"NegativeSignAloneExponent", "-25-1", -2.5, -2.5},
    // Q is no exponent letter anywhere: the model files write E or D.
    GrammarCase{"QIsNoExponentLetter", "1.5q3", refused, refused},
    GrammarCase{"UpperQIsNoExponentLetter", "1.5Q3", refused, refused},
    GrammarCase{"ExponentWithoutDigits", "1.5E", refused, refused},
    GrammarCase{"ExponentWithoutMantissa", "E5", refused, refused},
    GrammarCase{"TwoPoints", "1.2.3", refused, refused},
    // A sign or a point alone: zero in a field, as Fortran reads it; no number in a list.
    GrammarCase{"LoneSign", "-", 0.0, refused},
    GrammarCase{"LonePoint", ".", 0.0, refused},
    // The words: refused at a prompt or in a field, taken from a model file.
    GrammarCase{"Infinity", "-Infinity", refused, -inf},
    GrammarCase{"Inf", "INF", refused, inf},
    GrammarCase{"NaN", "NaN", refused, nan},
    GrammarCase{"NaNWithText", "nan(1)", refused, refused},
    GrammarCase{"WordCutShort", "infin", refused, refused},
    // Too large for a double: refused in a field, an infinity of its sign in a list.
    GrammarCase{"Overflow", "-1e400", refused, -inf},
    GrammarCase{"HugeExponent", "1e99999999999999999999", refused, inf},
    GrammarCase{"Underflow", "-1e-400", -0.0, -0.0}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

TEST(FortranNumber, ScanGivesThePartsAndStopsWhereTheNumberDoes) {
    FortranNumber n;
    EXPECT_EQ(scanFortranNumber("-012.50D+3 rest", n), 10u);
    EXPECT_EQ(n.kind, FortranNumber::Kind::finite);
    EXPECT_TRUE(n.negative);
    EXPECT_TRUE(n.point);
    EXPECT_EQ(n.integerDigits, "012");
    EXPECT_EQ(n.fractionDigits, "50");
    EXPECT_TRUE(n.exponentGiven);
    EXPECT_EQ(n.exponent, 3);
    EXPECT_EQ(n.mantissa, 1250u);  // the leading zero is not significant
    EXPECT_EQ(n.significantDigits, 4);
    EXPECT_EQ(scanFortranNumber("1.5e+x", n), 3u);  // an exponent without digits is not taken
    EXPECT_FALSE(n.exponentGiven);
    EXPECT_EQ(scanFortranNumber("2-", n), 1u);
    EXPECT_EQ(scanFortranNumber("+Infinity", n), 9u);
    EXPECT_EQ(n.kind, FortranNumber::Kind::infinity);
    EXPECT_EQ(scanFortranNumber("nanometre", n), 3u);
    EXPECT_EQ(n.kind, FortranNumber::Kind::nan);
    EXPECT_EQ(scanFortranNumber("x", n), 0u);
    EXPECT_EQ(scanFortranNumber("-.", n), 2u);
    EXPECT_EQ(n.kind, FortranNumber::Kind::noDigits);
}

// Numbers of every shape, from 1 to 24 digits with the point anywhere, leading and trailing
// zeros, every exponent form: the free-form reader (the exact way and the general one) and the
// fixed-field reader give the correctly rounded value of each, as from_chars does.
TEST(FortranNumber, EveryShapeIsCorrectlyRounded) {
    std::mt19937_64 random(20261223);
    auto pick = [&](int lo, int hi) { return int(random() % std::uint64_t(hi - lo + 1)) + lo; };
    for (int k = 0; k < 40000; ++k) {
        std::string digits;
        int const length = pick(1, 24);
        for (int d = 0; d < length; ++d) digits += char('0' + pick(0, 9));
        if (pick(0, 3) == 0) digits.insert(0, std::string(std::size_t(pick(1, 6)), '0'));
        int const point = pick(-1, int(digits.size()));  // -1: none
        std::string mantissa = digits;
        if (point >= 0) mantissa.insert(std::size_t(point), ".");
        int const exponent = pick(-40, 40);
        bool const negative = pick(0, 1) == 1;
        std::string written = (negative ? "-" : "") + mantissa, plain = written;
        switch (pick(0, 3)) {
            case 0:
                break;  // no exponent
            case 1:
                written += "E" + std::to_string(exponent);
                break;
            case 2:
                written += "d" + std::to_string(exponent);
                break;
            default:
                written += (exponent < 0 ? "" : "+") + std::to_string(exponent);
                break;
        }
        if (written != plain) plain += "e" + std::to_string(exponent);
        double expected = 0.0;
        std::from_chars(plain.data(), plain.data() + plain.size(), expected);
        ASSERT_TRUE(sameValue(freeForm(written), expected)) << written;
        ASSERT_TRUE(sameValue(readF8Field(written, 0), expected)) << written;
    }
}

}  // namespace
}  // namespace velmor
