// The numeric layouts against the texts gfortran 12 writes with the same edit descriptors
// (expected strings pasted from its output); rows where this program chose for itself say so.
#include "textio/layout.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
namespace {

// A NaN is expected as the bare word NaN, right-justified; the row with -nan shows that its sign
// bit is not written.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
// The width picks the form of an infinity, whatever d is: the full word from 8 columns, Inf from
// 3, asterisks below that. A minus sign needs one column more, so -inf in 8 columns is already cut
// to -Inf.
constexpr double inf = std::numeric_limits<double>::infinity();

struct FieldCase {
    std::string_view name;
    double value;
    // Total width and number of digits, as in Ew.d or Gw.d. The width has to hold the sign, the
    // point and the exponent too.
    int w, d;
    std::string_view expected;
};

// The generic parameter lets one generator serve all the case types here, provided they have a
// name member. GoogleTest builds test names from the result, so names must be unique within a
// table and consist of letters, digits and underscores.
auto caseName = [](auto const& row) { return std::string(row.param.name); };

using PutReal = void (*)(std::string&, double, int, int);

// Taking the writer as a function pointer lets the E and G tables share one check; the letter is
// used in the failure message alone.
void expectField(PutReal put, char letter, FieldCase const& c) {
    // The field is appended to what the line already holds, which stays as it was.
    std::string line = "ab";
    put(line, c.value, c.w, c.d);
    EXPECT_EQ(line, "ab" + std::string(c.expected))
        << c.value << " in " << letter << c.w << '.' << c.d;
}

// The zero before the point gives way when columns run out. -12.5 with d = 4 needs 11 columns in
// full; in 10 it becomes -.1250E+02, and in 9 it no longer fits and the field fills with
// asterisks. A three-digit exponent costs no extra column, because it takes the place of the
// letter E: 1e100 ends in +101.
class EditE : public testing::TestWithParam<FieldCase> {};
TEST_P(EditE, MatchesTheEditDescriptor) { expectField(putE, 'E', GetParam()); }
// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, EditE, testing::Values(
    FieldCase{"RoomForLeadingZero", 12.5, 15, 7, "  0.1250000E+02"},
    FieldCase{"ZeroHasExponentZero", 0.0, 15, 7, "  0.0000000E+00"},
    // gfortran keeps the sign of a negative zero.
    FieldCase{"NegativeZero", -0.0, 15, 7, " -0.0000000E+00"},
    FieldCase{"NegativeDropsLeadingZero", -12.5, 10, 4, "-.1250E+02"},  // one column short
    FieldCase{"NegativeTooNarrow", -12.5, 9, 4, "*********"},
    FieldCase{"PositiveDropsLeadingZero", 12.5, 9, 4, ".1250E+02"},
    FieldCase{"PositiveTooNarrow", 12.5, 8, 4, "********"},
    FieldCase{"ConsoleMoment", 12.5, 11, 4, " 0.1250E+02"},
    FieldCase{"ResultBandEdge", 7.0710678118654755, 17, 10, " 0.7071067812E+01"},
    FieldCase{"ResultBandEdgeNegative", -7.0710678118654755, 17, 10, "-0.7071067812E+01"},
    FieldCase{"RoundingCarriesExponent", 9.99999999, 15, 7, "  0.1000000E+02"},
    FieldCase{"RoundingCarriesShortField", 9.9996, 10, 3, " 0.100E+02"},
    FieldCase{"RoundingCarriesToThreeDigits", 9.999999999e98, 15, 7, "  0.1000000+100"},
    FieldCase{"RoundingCarriesPastThreeDigits", 9.9996e99, 10, 3, " 0.100+101"},
    FieldCase{"OneDigitTieToEven", 0.25, 10, 1, "   0.2E+00"},
    FieldCase{"OneTenth", 0.1, 15, 7, "  0.1000000E+00"},
    FieldCase{"ThreeDigitExponentDropsE", 1e100, 15, 7, "  0.1000000+101"},
    FieldCase{"NegativeThreeDigitExponent", -1e100, 15, 7, " -0.1000000+101"},
    FieldCase{"ThreeDigitExponentShort", -1e100, 13, 7, "-.1000000+101"},
    FieldCase{"SmallThreeDigitExponent", 1e-100, 15, 7, "  0.1000000E-99"},
    FieldCase{"TwoDigitNegativeExponent", 1e-99, 15, 7, "  0.1000000E-98"},
    FieldCase{"LargestDouble", 1.7976931348623157e308, 15, 7, "  0.1797693+309"},
    FieldCase{"SmallestSubnormal", 4.9406564584124654e-324, 15, 7, "  0.4940656-323"},
    FieldCase{"Subnormal", 1e-310, 12, 1, "     0.1-309"},
    FieldCase{"NaN", nan, 15, 7, "            NaN"},
    FieldCase{"NegativeNaNUnsigned", -nan, 15, 7, "            NaN"},
    FieldCase{"InfinityFitsInNine", inf, 9, 2, " Infinity"},
    FieldCase{"InfinityFitsInEight", inf, 8, 2, "Infinity"},
    FieldCase{"InfinityShort", inf, 3, 2, "Inf"},
    FieldCase{"InfinityTooNarrow", inf, 2, 1, "**"},
    FieldCase{"MinusInfinity", -inf, 17, 10, "        -Infinity"},
    FieldCase{"MinusInfinityFitsInNine", -inf, 9, 2, "-Infinity"},
    FieldCase{"MinusInfinityShort", -inf, 8, 2, "    -Inf"},
    FieldCase{"MinusInfinityShortest", -inf, 4, 2, "-Inf"},
    FieldCase{"MinusInfinityTooNarrow", -inf, 3, 2, "***"},
    // gfortran refuses Ew.0 at run time; this program writes asterisks instead.
    FieldCase{"NoDigitsHasNoForm", 12.5, 10, 0, "**********"}),
    caseName);
// clang-format on

// Ew.d against the correctly rounded digits printf forms ("%.*e"), over values of every scale
// and the ones whose digits past the d-th lie at or next to one half: exact ties (1234567890.5,
// 0.125), the halves of short decimals (2.675, 1.0000000005) and their neighbouring doubles.
std::string printfE(double value, int w, int d) {
    // Ample for the digit counts used here: with d = 18 the text is at most 24 characters long. d
    // must be at least 1, since d - 1 is passed as the precision, and the value must be finite,
    // since the text of an infinity or a NaN has no 'e' for strchr to find.
    char sci[64];
    // %e puts one digit before the point, so a precision of d - 1 gives d significant digits. The
    // sign is left out here and put back when the field is assembled.
    std::snprintf(sci, sizeof sci, "%.*e", d - 1, std::fabs(value));
    std::string digits(1, sci[0]);
    char const* e = std::strchr(sci, 'e');
    // With one digit printf writes no point, so the 'e' stands at sci + 1 and the length computed
    // here would be -1, a huge count once unsigned. The test on d prevents that.
    if (d > 1) digits.append(sci + 2, std::size_t(e - (sci + 2)));
    // Moving the point in front of the first digit raises the exponent by one: 12.5 is 1.250e+01
    // to printf and .1250E+02 here. Zero is exempt and keeps the exponent 0.
    int exponent = std::atoi(e + 1) + (value == 0.0 ? 0 : 1);
    char power[8];
    // Both forms are four characters long, E+02 or +101, so the width of the field does not depend
    // on the size of the exponent.
    std::snprintf(power, sizeof power, std::abs(exponent) <= 99 ? "E%+03d" : "%+04d", exponent);
    std::string field = (std::signbit(value) ? "-" : "") + std::string(".") + digits + power;
    // The check comes before the optional zero is added, so a field that fits only without that
    // zero is kept: .1250E+02 passes in 9 columns and turns into asterisks in 8.
    if (field.size() > std::size_t(w)) return std::string(std::size_t(w), '*');
    // One free column is enough for the zero, which goes behind a minus sign and not in front of
    // it.
    if (field.size() < std::size_t(w)) field.insert(std::signbit(value) ? 1 : 0, "0");
    return std::string(std::size_t(w) - field.size(), ' ') + field;
}

TEST(TextLayouts, ExponentDigitsAreThoseRoundedExactly) {
    // Fixed picks for the hard spots: ties and near-ties, a carry through a row of nines, the
    // smallest subnormal, the smallest normal double, and an integer above 2^53.
    std::vector<double> values = {
        1234567890.5,        0.125,        2.675,  1.0000000005,
        0.30000000000000004, 9.9999999995, 5e-324, 2.2250738585072014e-308,
        123456789012345678.0};
    // A fixed seed makes every run draw the same bit patterns, so a failure can be reproduced.
    std::mt19937_64 bits(20261223);
    for (int n = 0; n < 20000; ++n) {
        double v;
        // Each draw is used twice. Its 64 bits are taken as a double, which spreads the values
        // over all exponents; then its remainder below 10^11 is scaled by a power of ten from
        // 10^-16 to 10^15, chosen by its top five bits (0 to 31, less 16).
        std::uint64_t const b = bits();
        std::memcpy(&v, &b, sizeof v);
        // Infinities and NaNs must stay out, because printfE can take apart finite values only.
        if (std::isfinite(v)) values.push_back(v);
        // decimal-looking values, as a model's coordinates and moments are
        values.push_back(double(b % 100000000000ull) * std::pow(10.0, int(b >> 59) - 16));
    }
    // The loop runs over a copy because its body appends to values; growing a vector while
    // iterating over it would invalidate the iterators.
    for (double const v : std::vector<double>(values)) {
        values.push_back(std::nextafter(v, 0.0));
        values.push_back(std::nextafter(v, inf));
    }
    int mismatches = 0;
    for (double const v : values)
        for (int d = 1; d <= 18; ++d) {
            std::string line;
            // A width of d + 8 leaves room for the leading zero even with a minus sign, which
            // takes d + 7 columns. This loop therefore tests digits and exponents; dropped zeros
            // and asterisks are left to the table above.
            putE(line, v, d + 8, d);
            // The count goes up for every mismatch, but only the first five are reported, so a
            // systematic error does not flood the log. Hexadecimal output identifies the double
            // exactly, which the default six digits would not.
            if (line != printfE(v, d + 8, d) && ++mismatches <= 5)
                ADD_FAILURE() << std::hexfloat << v << " in E" << d + 8 << '.' << d << ": " << line
                              << " against " << printfE(v, d + 8, d);
        }
    EXPECT_EQ(mismatches, 0);
}

// The form depends on the value after rounding to d digits. From 0.1 up to but not including 10^d
// it is fixed, in w - 4 columns with four blanks behind; otherwise it is the E form. With d = 7,
// 0.099999996 rounds up to 0.1000000 and stays fixed, while 9999999.6 rounds up to 10^7 and
// becomes 0.1000000E+08. Zero is written in the fixed form.
class EditG : public testing::TestWithParam<FieldCase> {};
TEST_P(EditG, MatchesTheEditDescriptor) { expectField(putG, 'G', GetParam()); }
// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, EditG, testing::Values(
    FieldCase{"FixedFormAndFourBlanks", 0.5, 13, 7, "0.5000000    "},
    FieldCase{"FixedFormDropsLeadingZero", 0.5, 12, 7, ".5000000    "},
    FieldCase{"NegativeDropsLeadingZero", -0.5, 13, 7, "-.5000000    "},
    FieldCase{"FixedPartTooNarrow", 0.5, 8, 7, "********"},
    FieldCase{"NegativeFixedPartTooNarrow", -0.5, 12, 7, "************"},
    // Zero in the fixed form, as gfortran writes it; chosen for the prompts' default 0.0.
    FieldCase{"Zero", 0.0, 13, 7, " 0.000000    "},
    FieldCase{"NegativeZero", -0.0, 13, 7, "-0.000000    "},
    FieldCase{"ZeroOneDigit", 0.0, 6, 1, "0.    "},
    FieldCase{"ZeroTooNarrow", 0.0, 5, 1, "*****"},
    FieldCase{"OneTenthIsFixed", 0.1, 13, 7, "0.1000000    "},
    FieldCase{"FloatOneTenthIsFixed", 0.1000000014901161, 13, 7, "0.1000000    "},
    FieldCase{"RoundsUpToOneTenthIsFixed", 0.099999996, 13, 7, "0.1000000    "},
    FieldCase{"JustBelowOneTenthIsExponent", 0.09999999, 13, 7, "0.9999999E-01"},
    FieldCase{"StaysBelowOneTenthIsExponent", 0.0999999949, 13, 7, "0.9999999E-01"},
    FieldCase{"SmallIsExponent", 0.05, 13, 7, "0.5000000E-01"},
    FieldCase{"SmallInWiderField", 0.05, 15, 7, "  0.5000000E-01"},
    FieldCase{"SmallPromptAnswer", 0.001234567014315724, 13, 7, "0.1234567E-02"},
    FieldCase{"Quarter", 0.25, 13, 7, "0.2500000    "},
    FieldCase{"Whole", 7.0, 13, 7, " 7.000000    "},
    FieldCase{"Thousand", 1000.0, 13, 7, " 1000.000    "},
    FieldCase{"TwoIntegerDigits", 12.5, 13, 7, " 12.50000    "},
    FieldCase{"NegativeTwoIntegerDigits", -12.5, 13, 7, "-12.50000    "},
    FieldCase{"CarryToTen", 9.999999999, 13, 7, " 10.00000    "},
    FieldCase{"CarryToHundred", 99.999996, 13, 7, " 100.0000    "},
    FieldCase{"SevenIntegerDigits", 1234567.0, 13, 7, " 1234567.    "},
    FieldCase{"NegativeSevenIntegerDigits", -1234567.0, 13, 7, "-1234567.    "},
    FieldCase{"JustBelowTenToTheD", 9999999.4, 13, 7, " 9999999.    "},
    FieldCase{"NegativeJustBelowTenToTheD", -9999999.4, 13, 7, "-9999999.    "},
    FieldCase{"RoundsToTenToTheD", 9999999.6, 13, 7, "0.1000000E+08"},
    FieldCase{"TieRoundsToTenToTheD", 9999999.5, 13, 7, "0.1000000E+08"},
    FieldCase{"NegativeRoundsToTenToTheD", -9999999.6, 13, 7, "-.1000000E+08"},
    FieldCase{"OneDigitRoundsToTen", 9.6, 6, 1, ".1E+02"},
    FieldCase{"OneDigitRoundsToTenWide", 9.6, 8, 1, " 0.1E+02"},
    FieldCase{"OneDigitFixed", 0.5, 6, 1, ".5    "},
    FieldCase{"LargeIsExponent", 1e10, 13, 7, "0.1000000E+11"},
    FieldCase{"ThreeDigitExponent", 1e100, 13, 7, "0.1000000+101"},
    FieldCase{"Subnormal", 1e-310, 13, 7, "0.1000000-309"},
    FieldCase{"NaN", nan, 13, 7, "          NaN"},
    FieldCase{"Infinity", inf, 13, 7, "     Infinity"},
    FieldCase{"MinusInfinity", -inf, 13, 7, "    -Infinity"}),
    caseName);
// clang-format on

struct IntegerCase {
    std::string_view name;
    std::int64_t value;
    int w;
    std::string_view expected;
};
// The sign counts as a column, so 1000 and -100 both overflow three columns and become asterisks.
// The smallest int64 is in the table because its magnitude is one above the largest int64, so
// simply negating it would overflow.
class EditI : public testing::TestWithParam<IntegerCase> {};
TEST_P(EditI, MatchesTheEditDescriptor) {
    IntegerCase const& c = GetParam();
    std::string line = "ab";
    putI(line, c.value, c.w);
    EXPECT_EQ(line, "ab" + std::string(c.expected)) << c.value << " in I" << c.w;
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, EditI, testing::Values(
    IntegerCase{"RightJustified", 42, 5, "   42"},
    IntegerCase{"Negative", -42, 5, "  -42"},
    IntegerCase{"Zero", 0, 5, "    0"},
    IntegerCase{"ExactFit", 7, 1, "7"},
    IntegerCase{"NegativeExactFit", -99, 3, "-99"},
    IntegerCase{"TooWide", 1000, 3, "***"},
    IntegerCase{"SignMakesTooWide", -100, 3, "***"},
    IntegerCase{"SmallestInt32", -2147483648, 11, "-2147483648"},
    IntegerCase{"SmallestInt64", std::numeric_limits<std::int64_t>::min(), 20,
                "-9223372036854775808"}),
    caseName);
// clang-format on

struct TextCase {
    std::string_view name;
    std::string_view text;
    int w;
    // The same case type serves two writers that differ when the text is too long: putA keeps the
    // leading characters, so abcdef in 3 gives abc, while putRight gives up the field, so 123456
    // in 5 gives five asterisks.
    std::string_view expected;
};
class EditA : public testing::TestWithParam<TextCase> {};
TEST_P(EditA, MatchesTheEditDescriptor) {
    TextCase const& c = GetParam();
    std::string line = "ab";
    putA(line, c.text, c.w);
    EXPECT_EQ(line, "ab" + std::string(c.expected)) << '"' << c.text << "\" in A" << c.w;
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, EditA, testing::Values(
    TextCase{"LongerTextIsCut", "abcdef", 3, "abc"},
    TextCase{"ShorterTextIsRightJustified", "abc", 8, "     abc"},
    TextCase{"ExactFit", "abc", 3, "abc"},
    // The real prompt shows 39 of the 40 characters of its prompt line.
    TextCase{"PromptLine", "Type. . . . . . . . . . . . . . [R*4]   ", 39,
             "Type. . . . . . . . . . . . . . [R*4]  "},
    TextCase{"ZeroWidth", "abc", 0, ""}),
    caseName);
// clang-format on

class EditRight : public testing::TestWithParam<TextCase> {};
// A number cut short would still look like a number, 12345 for 123456, so a text that does not fit
// must show as asterisks. Width 0 adds nothing, not even an asterisk.
TEST_P(EditRight, RightJustifiesOrFillsWithAsterisks) {
    TextCase const& c = GetParam();
    std::string line = "ab";
    putRight(line, c.text, c.w);
    EXPECT_EQ(line, "ab" + std::string(c.expected));
}
// clang-format off
INSTANTIATE_TEST_SUITE_P(Layouts, EditRight, testing::Values(
    TextCase{"Shorter", "12", 5, "   12"},
    TextCase{"ExactFit", "12345", 5, "12345"},
    TextCase{"Longer", "123456", 5, "*****"},
    TextCase{"ZeroWidth", "1", 0, ""}),
    caseName);
// clang-format on

TEST(TextLayouts, PlainTextBlanksAndFreeFormLines) {
    // A line as the prompts build it: TR2, a text in full length, a literal.
    std::string line;
    putTR(line, 2);
    // Without a width the text goes in whole, its nine trailing blanks included; they keep the
    // colon in the same column for shorter and longer names.
    putA(line, "RESULT1.DAT         ");
    putA(line, ": ");
    EXPECT_EQ(line, "  RESULT1.DAT         : ");
    putTR(line, 0);
    putTR(line, -3);  // a move to the left is not a layout of this program: nothing happens
    EXPECT_EQ(line, "  RESULT1.DAT         : ");

    EXPECT_EQ(freeFormLine("*** Programm in R4MOD  mit ^Z beendet ***"),
              " *** Programm in R4MOD  mit ^Z beendet ***");
    // Even an empty text gets the leading blank, so the line is never empty.
    EXPECT_EQ(freeFormLine(""), " ");
}

TEST(TextLayouts, ResultLineOfATwoPointPath) {
    // A blank and seven E17.10 fields: a negative value abuts the field before it.
    std::string line = " ";
    // A positive value takes 16 of its 17 columns and so leaves a blank in front; the minus sign
    // uses that column up, and the two numbers touch. Such a line has to be split by columns, not
    // at blanks.
    for (double const v : {10.0, 0.0, 5.0, 7.0710678118654755, 5.0, -7.0710678118654755, 12.5})
        putE(line, v, 17, 10);
    EXPECT_EQ(line,
              "  0.1000000000E+02 0.0000000000E+00 0.5000000000E+01 0.7071067812E+01"
              " 0.5000000000E+01-0.7071067812E+01 0.1250000000E+02");
    // One blank and seven fields of 17 columns: 1 + 7 * 17 = 120.
    EXPECT_EQ(line.size(), 120u);
}

}  // namespace
}  // namespace velmor
