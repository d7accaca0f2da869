// Fixed-layout input fields. Expected values were checked against what gfortran 12 reads with
// the same edit descriptors; where the two part, the row says why.
#include "textio/fixed_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace velmor {
namespace {

auto caseName = [](auto const& row) { return std::string(row.param.name); };

struct IntCase {
    std::string_view name;
    std::string_view field;
    std::optional<std::int64_t> i4, i2;  // nullopt: the field does not convert
};

class IntegerField : public testing::TestWithParam<IntCase> {};
TEST_P(IntegerField, ReadsIntoFourAndTwoBytes) {
    IntCase const& c = GetParam();
    std::optional<std::int32_t> const i4 = readI4Field(c.field);
    std::optional<std::int16_t> const i2 = readI2Field(c.field);
    EXPECT_EQ(i4.has_value(), c.i4.has_value()) << '"' << c.field << '"';
    EXPECT_EQ(i2.has_value(), c.i2.has_value()) << '"' << c.field << '"';
    if (i4 && c.i4) {
        EXPECT_EQ(*i4, *c.i4);
    }
    if (i2 && c.i2) {
        EXPECT_EQ(*i2, *c.i2);
    }
}
constexpr std::optional<std::int64_t> fails;
// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, IntegerField, testing::Values(
    IntCase{"RightJustified", "        20", 20, 20},
    IntCase{"LeftJustified", "7         ", 7, 7},
    IntCase{"AllBlankIsZero", "          ", 0, 0},
    IntCase{"EmptyIsZero", "", 0, 0},
    IntCase{"BlanksInsideIgnored", "1 5", 15, 15},
    IntCase{"BlankAfterSign", "-  1 2", -12, -12},
    IntCase{"TabAndCarriageReturnAreBlanks", "\t3\r", 3, 3},
    IntCase{"PlusSign", "+42", 42, 42},
    IntCase{"LeadingZeros", "0000000000000000000042", 42, 42},
    IntCase{"LargestInt16", "32767", 32767, 32767},
    IntCase{"SmallestInt16", "-32768", -32768, -32768},
    IntCase{"BeyondInt16", "32768", 32768, fails},
    IntCase{"LargestInt32", "2147483647", 2147483647, fails},
    IntCase{"SmallestInt32", "-2147483648", -2147483648, fails},
    IntCase{"BeyondInt32", "2147483648", fails, fails},
    IntCase{"BelowInt32", "-2147483649", fails, fails},
    IntCase{"FarBeyondAnyInteger", "99999999999999999999999999", fails, fails},
    IntCase{"LoneSign", "-", fails, fails},
    IntCase{"TwoSigns", "+-1", fails, fails},
    IntCase{"SignAfterDigits", "1-", fails, fails},
    IntCase{"DecimalPoint", "12.5", fails, fails},
    IntCase{"Exponent", "1e3", fails, fails},
    IntCase{"Letters", "abc", fails, fails},
    IntCase{"Comma", "1,5", fails, fails}),
    caseName);
// clang-format on

struct RealCase {
    std::string_view name;
    std::string_view field;
    int d;
    std::optional<double> f8;  // nullopt: the field does not convert
    std::optional<float> f4;
};
constexpr std::optional<double> noDouble;
constexpr std::optional<float> noFloat;

// Same value, or both NaN; a zero's sign counts.
testing::AssertionResult sameReal(double got, double want) {
    if (std::isnan(got) && std::isnan(want)) return testing::AssertionSuccess();
    if (got == want && std::signbit(got) == std::signbit(want)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "got " << got << ", want " << want;
}

class RealField : public testing::TestWithParam<RealCase> {};
TEST_P(RealField, ReadsIntoEightAndFourBytes) {
    RealCase const& c = GetParam();
    std::optional<double> const f8 = readF8Field(c.field, c.d);
    std::optional<float> const f4 = readF4Field(c.field, c.d);
    ASSERT_EQ(f8.has_value(), c.f8.has_value()) << '"' << c.field << "\" F." << c.d;
    ASSERT_EQ(f4.has_value(), c.f4.has_value()) << '"' << c.field << "\" F." << c.d;
    if (f8) {
        EXPECT_TRUE(sameReal(*f8, *c.f8)) << '"' << c.field << '"';
    }
    if (f4) {  // the decimal rounded once to float, not through a double
        EXPECT_TRUE(sameReal(double(*f4), double(*c.f4))) << '"' << c.field << '"';
    }
}
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr float inff = std::numeric_limits<float>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr float nanf = std::numeric_limits<float>::quiet_NaN();
// clang-format off
INSTANTIATE_TEST_SUITE_P(Fields, RealField, testing::Values(
    // The first 11 characters of the answer 0.0012345678 at a real prompt.
    RealCase{"PromptAnswerCut", "0.001234567", 0, 0.001234567, 0.001234567f},
    RealCase{"SmallDecimal", "0.00123456", 0, 0.00123456, 0.00123456f},
    RealCase{"PlainExponent", "1e3", 0, 1000.0, 1000.0f},
    RealCase{"WholeNumber", "7", 0, 7.0, 7.0f},
    RealCase{"LeadingPoint", "-.5", 0, -0.5, -0.5f},
    RealCase{"TrailingPoint", "5.", 0, 5.0, 5.0f},
    RealCase{"AllBlankIsZero", "           ", 0, 0.0, 0.0f},
    RealCase{"BlanksInsideIgnored", "1 5", 0, 15.0, 15.0f},
    // gfortran rejects blanks after a sign; blanks anywhere are ignored here.
    RealCase{"BlanksEverywhere", "- 1 . 5 e - 3", 0, -1.5e-3, -1.5e-3f},
    RealCase{"TabIsBlank", "\t2.5\r", 0, 2.5, 2.5f},
    RealCase{"ImpliedDecimals", "12345", 3, 12.345, 12.345f},
    RealCase{"ImpliedDecimalsFewerDigits", "7", 3, 0.007, 0.007f},
    RealCase{"PointOverridesImpliedDecimals", "12.5", 3, 12.5, 12.5f},
    RealCase{"ImpliedDecimalsWithExponent", "123e2", 3, 12.3, 12.3f},
    RealCase{"ImpliedDecimalsBlanksIgnored", "1 2 3", 1, 12.3, 12.3f},
    RealCase{"DExponent", "1.5D3", 0, 1500.0, 1500.0f},
    RealCase{"LowerDExponent", "1.5d-3", 0, 1.5e-3, 1.5e-3f},
    RealCase{"SignedExponentAlone", "1.5+3", 0, 1500.0, 1500.0f},
    RealCase{"NegativeExponentAlone", "1-3", 0, 1e-3, 1e-3f},
    RealCase{"NegativeZero", "-0.0", 0, -0.0, -0.0f},
    // gfortran reads a lone sign or point as zero, and so does this program.
    RealCase{"LonePlus", "+", 0, 0.0, 0.0f},
    RealCase{"LoneMinus", "-", 0, 0.0, 0.0f},
    RealCase{"LonePoint", ".", 0, 0.0, 0.0f},
    // gfortran also reads an exponent without digits before it as zero; here it is refused.
    RealCase{"ExponentWithoutNumber", "e3", 0, noDouble, noFloat},
    RealCase{"PointAndExponentOnly", ".e2", 0, noDouble, noFloat},
    RealCase{"TwoSigns", "+-1", 0, noDouble, noFloat},
    RealCase{"ExponentLetterAlone", "1.5e", 0, noDouble, noFloat},
    RealCase{"ExponentSignAlone", "1.5e+", 0, noDouble, noFloat},
    RealCase{"TwoPoints", "1.2.3", 0, noDouble, noFloat},
    RealCase{"PointInExponent", "1.5E3.", 0, noDouble, noFloat},
    RealCase{"Comma", "1,5", 0, noDouble, noFloat},
    RealCase{"OtherExponentLetter", "1.5q3", 0, noDouble, noFloat},
    RealCase{"Letters", "abc", 0, noDouble, noFloat},
    // Words are no numbers: a NaN or infinity typed at a prompt is refused.
    RealCase{"Infinity", "Inf", 0, noDouble, noFloat},
    RealCase{"SignedInfinity", "+Inf", 0, noDouble, noFloat},
    RealCase{"MinusInfinity", "-Infinity", 0, noDouble, noFloat},
    RealCase{"InfinityAnyCase", "INFINITY", 0, noDouble, noFloat},
    RealCase{"InfinityWithBlanks", " -i n f ", 0, noDouble, noFloat},
    RealCase{"NaN", "nan", 0, noDouble, noFloat},
    RealCase{"TruncatedInfinity", "infin", 0, noDouble, noFloat},
    RealCase{"NaNWithText", "NaN(abc)", 0, noDouble, noFloat},  // gfortran takes it; refused here
    // Beyond the range of the type: too large is refused, too small reads as zero.
    RealCase{"OverflowsBoth", "1e400", 0, noDouble, noFloat},
    RealCase{"NegativeOverflowsBoth", "-1e400", 0, noDouble, noFloat},
    RealCase{"OverflowsFloatOnly", "1e39", 0, 1e39, noFloat},
    RealCase{"UnderflowsFloatOnly", "1e-50", 0, 1e-50, 0.0f},
    RealCase{"NegativeUnderflowsBoth", "-1e-400", 0, -0.0, -0.0f},
    RealCase{"UnderflowWithImpliedDecimals", "1e-323", 5, 0.0, 0.0f},
    RealCase{"LongMantissaUnderflows", "0.000000000000000000001e-310", 0, 0.0, 0.0f},
    RealCase{"HugeExponent", "1e999999999999999999999", 0, noDouble, noFloat},
    RealCase{"SubnormalDouble", "4.9e-324", 0, 4.9406564584124654e-324, 0.0f},
    RealCase{"ZeroWithHugeExponent", "0e999999", 0, 0.0, 0.0f}),
    caseName);
// clang-format on

TEST(FixedFields, FloatIsRoundedOnceFromTheDecimal) {
    // 1.00000005960464477539062500000001 lies just above the midpoint between the floats 1 and
    // 1 + 2^-23; as a double it becomes the midpoint itself, which then rounds to even (1.0).
    std::string_view const justAboveMidpoint = "1.00000005960464477539062500000001";
    EXPECT_EQ(readF4Field(justAboveMidpoint, 0), 1.0f + 0x1p-23f);
    EXPECT_EQ(float(*readF8Field(justAboveMidpoint, 0)), 1.0f);
}

TEST(FixedFields, FieldsOfAFixedLayoutLine) {
    // The dimension line of BAS.DAT as 5I10, and a line shorter than its layout.
    std::string_view const line = "         1        20        30         1";
    EXPECT_EQ(readI4Field(fieldAt(line, 0, 10)), 1);
    EXPECT_EQ(readI4Field(fieldAt(line, 10, 10)), 20);
    EXPECT_EQ(readI4Field(fieldAt(line, 20, 10)), 30);
    EXPECT_EQ(readI4Field(fieldAt(line, 30, 10)), 1);
    EXPECT_EQ(readI4Field(fieldAt(line, 40, 10)), 0);  // past the line's end: blanks
    EXPECT_EQ(fieldAt("abc", 1, 10), "bc");
    // A long field is no trouble for the reader.
    std::string const longField = std::string(300, ' ') + "2.5" + std::string(300, '0');
    EXPECT_EQ(readF8Field("0." + std::string(400, '0') + "1e401", 0), 1.0);
    EXPECT_EQ(readF8Field(longField, 0), 2.5);
}

}  // namespace
}  // namespace velmor
