/*
 * Checks the number formats as whole strings, so the sign of a zero, the digits of an exponent and
 * the words inf and nan count too. significantText, fixedText and exponentText are held against
 * snprintf's %.*g, %.*f and %.*E over awkward values and several digit counts. shortestText,
 * decimalText and percentText are held against results written out by hand.
 */
#include "base/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace velmor {
namespace {

// The C library's %.*g is the reference the messages were written with before.
std::string printfG(double value, int digits) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

std::string printfF(double value, int decimals) {
    // The longest text here is the largest double with 12 decimals: 309 digits, a point and 12
    // more make 322 characters, well within the buffer.
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string printfE(double value, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*E", decimals, value);
    return text;
}

constexpr double inf = std::numeric_limits<double>::infinity();

TEST(SignificantText, IsTheCLibrarysGeneralFormForEveryScaleAndDigitCount) {
    // The fixed seed gives the same values on each run with the same library, so a mismatch can be
    // met again.
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    // The ends go past the normal doubles: at 308 a mantissa beyond about 1.8 overflows to
    // infinity, and near -320 the product is subnormal or 0. Both still have to match printf.
    std::uniform_int_distribution<int> scale(-320, 308);
    // Several values change form by rounding: 999999.5 to 6 digits becomes 1e+06, and 0.00009999
    // to 3 digits becomes 0.0001, so the choice between plain and exponent form has to follow the
    // rounded value.
    double const special[] = {0.0,
                              -0.0,
                              0.5,
                              1059.68372,
                              1e-5,
                              1.25e-05,
                              999999.5,
                              9.9999995e6,
                              0.0001,
                              0.00009999,
                              1e100,
                              5e-324,
                              std::numeric_limits<double>::max(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (int digits : {1, 2, 3, 5, 6, 7, 10, 17}) {
        for (double const v : special)
            EXPECT_EQ(significantText(v, digits), printfG(v, digits)) << v << " to " << digits;
        for (int n = 0; n < 500; ++n) {
            double const v = mantissa(random) * std::pow(10.0, scale(random));
            // Ends the test at the first mismatch, while the special values above are all
            // reported; there are 4000 of these comparisons.
            ASSERT_EQ(significantText(v, digits), printfG(v, digits)) << v << " to " << digits;
        }
    }
}

TEST(SignificantText, NaNAndTooFewDigits) {
    EXPECT_EQ(significantText(std::nan(""), 7), "nan");
    EXPECT_EQ(significantText(2.5, 0), "2");  // one digit at least, as %.0g has it; a tie to even
}

TEST(ShortestText, ReadsBackToTheSameValue) {
    EXPECT_EQ(shortestText(0.1), "0.1");
    EXPECT_EQ(shortestText(1e30), "1e+30");
    EXPECT_EQ(shortestText(-0.0), "-0");
    EXPECT_EQ(shortestText(0.1f), "0.1");  // the float's own shortest, not the double's
    EXPECT_EQ(shortestText(std::numeric_limits<double>::infinity()), "inf");
}

TEST(FixedText, IsTheCLibrarysFixedFormAtTheEdges) {
    // ties (0.125, 2.5, 9.9995 is a little below its tie), a carry into a new digit, values
    // whose digits all fall beyond the decimals, the largest double and the specials
    double const values[] = {
        0.0,     -0.0,       0.5,         2.5,    -0.4,
        0.125,   9.9995,     9.995,       99.5,   1e-100,
        -1e-100, 1e15 + 0.5, 1e300,       5e-324, std::numeric_limits<double>::max(),
        inf,     -inf,       std::nan("")};
    // The same value meets other edges at other counts: 0.125 is a tie at 2 and gives 0.12, 99.5
    // at 0 carries to 100, and -0.4 at 0 keeps its sign as -0.
    for (int decimals : {0, 1, 2, 3, 12})
        for (double const v : values)
            EXPECT_EQ(fixedText(v, decimals), printfF(v, decimals)) << v << " to " << decimals;
    EXPECT_EQ(fixedText(2.5, -1), "2");  // no decimals at least, and a tie to even
}

TEST(ExponentText, IsTheCLibrarysCapitalExponentFormAtTheEdges) {
    // HNOFLO's usual values, ties, a carry into the exponent (9.9995e5), three-digit exponents,
    // a subnormal and the specials
    double const values[] = {1e30,  -1e30,  0.0,    -0.0,   999.0, -999.99, 9.9995e5,    0.125,
                             1e100, 1e-300, 5e-324, 2.5e-7, inf,   -inf,    std::nan("")};
    // At 3 decimals 999950 lies exactly between 9.999E+05 and 1.000E+06 and goes to the even one,
    // which raises the exponent.
    for (int decimals : {0, 3, 16})
        for (double const v : values)
            EXPECT_EQ(exponentText(v, decimals), printfE(v, decimals)) << v << " to " << decimals;
}

struct DecimalCase {
    double value;
    int decimals;
    std::string_view expected;
};
class DecimalText : public testing::TestWithParam<DecimalCase> {};
// The expected text is the rounded value without its closing zeros: 12.504 gives 12.50 and so
// 12.5, while 9.99951 gives 10.000 and loses the point as well.
TEST_P(DecimalText, DropsTheZerosThatEndTheDecimals) {
    EXPECT_EQ(decimalText(GetParam().value, GetParam().decimals), GetParam().expected);
}
// No name function is given, so the rows are numbered from 0 and a row put in the middle renames
// those after it.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalText,
    testing::Values(DecimalCase{12.504, 2, "12.5"}, DecimalCase{3.0, 2, "3"},
                    DecimalCase{1000.0, 2, "1000"},  // zeros before the point stay
                    DecimalCase{-0.001, 2, "-0"}, DecimalCase{0.0, 0, "0"},
                    DecimalCase{9.9995, 3, "9.999"}, DecimalCase{9.99951, 3, "10"},
                    DecimalCase{1e-100, 12, "0"}, DecimalCase{inf, 2, "inf"}));

TEST(DecimalText, LeavesAnExponentFormWhole) {
    EXPECT_EQ(trailingZerosDropped("1.5e+70"), "1.5e+70");  // not 1.5e+7
    EXPECT_EQ(trailingZerosDropped("100"), "100");
    EXPECT_EQ(trailingZerosDropped("2.500"), "2.5");
}

struct PercentCase {
    std::string_view name;
    // A fraction of one, not a percentage: 0.25 is written as 25 %.
    double share;
    // Significant digits for a share below 0.01: 0.000456 is 0.0456 %, written 0.046 with 2 digits
    // and 0.05 with 1.
    int traceDigits;
    std::string_view expected;
};
class PercentText : public testing::TestWithParam<PercentCase> {};
TEST_P(PercentText, WholePercentsATraceInItsDigitsAWildShareInThree) {
    EXPECT_EQ(percentText(GetParam().share, GetParam().traceDigits), GetParam().expected);
}
INSTANTIATE_TEST_SUITE_P(
    Shares, PercentText,
    testing::Values(
        PercentCase{"Zero", 0.0, 2, "0 %"}, PercentCase{"NegativeZero", -0.0, 2, "-0 %"},
        PercentCase{"Whole", 0.25, 2, "25 %"}, PercentCase{"TieToEven", 0.125, 2, "12 %"},
        PercentCase{"AllOfIt", 1.0, 1, "100 %"},
        PercentCase{"TraceInTwoDigits", 0.000456, 2, "0.046 %"},
        PercentCase{"TraceInOneDigit", 0.000456, 1, "0.05 %"},
        PercentCase{"TraceRoundsUpToOnePercent", 0.0099995, 2, "1 %"},
        PercentCase{"JustAPercent", 0.01, 1, "1 %"}, PercentCase{"TinyTrace", 1e-100, 2, "1e-98 %"},
        PercentCase{"NegativeIsATrace", -0.5, 2, "-50 %"},
        PercentCase{"FarNegativeIsATrace", -5.0, 2, "-5e+02 %"},
        PercentCase{"HundredWholes", 100.0, 2, "1e+04 %"},
        PercentCase{"JustBelowHundredWholes", 99.99, 2, "9999 %"},
        PercentCase{"Infinite", inf, 2, "inf %"}, PercentCase{"NaN", std::nan(""), 2, "nan %"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
