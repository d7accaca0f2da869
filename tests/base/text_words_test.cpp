/*
 * Checks how words are read as numbers and how text is cut into lines and words. integerWord and
 * realWord take one whole word and give a value or nothing, so their tables set accepted forms
 * beside near misses. The other functions split or trim, and their tests give small texts in which
 * line ends, quotes, comment marks and blanks meet.
 */
#include "base/text_words.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmor {
namespace {

using Words = std::vector<std::string_view>;

struct IntegerCase {
    std::string_view name;
    std::string_view word;
    // Empty where the word is refused, which keeps a refusal apart from a 0 that was read.
    std::optional<std::int32_t> expected;
};
class IntegerWord : public testing::TestWithParam<IntegerCase> {};
// The word has to be used up to its last character: 5.0 and 1E3 begin with digits and are still
// refused, not read as 5 and 1.
TEST_P(IntegerWord, IsOneSignAtMostThenDigitsOnly) {
    EXPECT_EQ(integerWord<std::int32_t>(GetParam().word), GetParam().expected);
}
// The smallest value is written as a subtraction because 2147483648 does not fit a 32-bit int, and
// the minus sign is no part of the literal.
INSTANTIATE_TEST_SUITE_P(Grammar, IntegerWord,
                         testing::Values(IntegerCase{"Plain", "42", 42},
                                         IntegerCase{"Plus", "+5", 5},
                                         IntegerCase{"Minus", "-5", -5},
                                         IntegerCase{"LeadingZeros", "007", 7},
                                         IntegerCase{"PlusMinus", "+-5", std::nullopt},
                                         IntegerCase{"MinusPlus", "-+5", std::nullopt},
                                         IntegerCase{"TwoPluses", "++5", std::nullopt},
                                         IntegerCase{"TwoMinuses", "--5", std::nullopt},
                                         IntegerCase{"SignAlone", "+", std::nullopt},
                                         IntegerCase{"Empty", "", std::nullopt},
                                         IntegerCase{"Blank", " 5", std::nullopt},
                                         IntegerCase{"Decimal", "5.0", std::nullopt},
                                         IntegerCase{"Exponent", "1E3", std::nullopt},
                                         IntegerCase{"Largest", "2147483647", 2147483647},
                                         IntegerCase{"Smallest", "-2147483648", -2147483647 - 1},
                                         IntegerCase{"TooLarge", "2147483648", std::nullopt}),
                         [](auto const& row) { return std::string(row.param.name); });

TEST(IntegerWord, TakesTheWholeRangeOfItsType) {
    EXPECT_EQ(integerWord<std::int64_t>("+9223372036854775807"), INT64_MAX);
    // A negative number is refused for an unsigned type and not wrapped round to 4294967295.
    EXPECT_EQ(integerWord<std::uint32_t>("-1"), std::nullopt);
}

struct RealCase {
    std::string_view name;
    std::string_view word;
    std::optional<double> expected;
};
class RealWord : public testing::TestWithParam<RealCase> {};
// Compared with ==, so the result has to be the very double the compiler makes of the literal. NaN
// equals nothing, itself included, and therefore has a test of its own.
TEST_P(RealWord, IsOneSignAtMostThenANumber) {
    EXPECT_EQ(realWord(GetParam().word), GetParam().expected);
}
// Infinity is read when spelled out, but a number too large for a double is refused and does not
// become infinity: +inf has a value, 1e400 has none.
INSTANTIATE_TEST_SUITE_P(
    Grammar, RealWord,
    testing::Values(RealCase{"Plain", "2.5", 2.5}, RealCase{"Plus", "+2.5", 2.5},
                    RealCase{"Minus", "-1e-3", -1e-3}, RealCase{"NoLeadingDigit", ".5", 0.5},
                    RealCase{"Tiny", "1e-100", 1e-100}, RealCase{"Infinity", "+inf", INFINITY},
                    RealCase{"PlusMinus", "+-5", std::nullopt},
                    RealCase{"TwoPluses", "++5", std::nullopt},
                    RealCase{"MinusPlus", "-+5", std::nullopt},
                    RealCase{"SignAlone", "+", std::nullopt}, RealCase{"Empty", "", std::nullopt},
                    RealCase{"Blank", " 5", std::nullopt},
                    RealCase{"TrailingBlank", "5 ", std::nullopt},
                    RealCase{"FortranExponent", "1.5D3", std::nullopt},
                    RealCase{"BeyondDoubles", "1e400", std::nullopt}),
    [](auto const& row) { return std::string(row.param.name); });

TEST(RealWord, ReadsNaN) {
    std::optional<double> const read = realWord("nan");
    // Ends the test if nothing was read, since the next line takes the value out of the optional.
    ASSERT_TRUE(read);
    EXPECT_TRUE(std::isnan(*read));
}

// The lines are views into the text, which has to outlive them, as literals do. A line end closes
// a line and opens none: "a\n" is one line and the empty text has none, while an empty line in the
// middle is kept.
TEST(TextWords, LinesDropTheCarriageReturnOfADosLineEnd) {
    // The round brackets keep the commas of the braced list from being taken as further macro
    // arguments.
    EXPECT_EQ(textLines("a\r\n\nb"), (Words{"a", "", "b"}));
    EXPECT_EQ(textLines("a\n"), (Words{"a"}));
    EXPECT_EQ(textLines(""), Words{});
    EXPECT_EQ(textLines("a\rb\n"), (Words{"a\rb"}));  // a lone CR ends no line
    EXPECT_EQ(withoutReturn("a\r"), "a");
    EXPECT_EQ(withoutReturn("a\r\r"), "a\r");  // one line end, one CR
    EXPECT_EQ(firstLine("head\r\nrest"), "head");
    EXPECT_EQ(firstLine("only"), "only");
    // The h ends the last escape. A hex escape takes in every hex digit that follows, so a word
    // starting with a to f would be drawn into it.
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBB\xBFhead"), "head");
    EXPECT_EQ(withoutByteOrderMark("\xEF\xBBhead"), "\xEF\xBBhead");  // part of one is text
}

TEST(TextWords, WordsAreRunsBetweenSeparators) {
    EXPECT_EQ(words("  1\t2 \r"), (Words{"1", "2"}));
    // A second argument replaces the usual separators, and several in a row count as one: the two
    // commas leave no empty word between 1 and 2.
    EXPECT_EQ(words("1,,2 3", " ,"), (Words{"1", "2", "3"}));
    EXPECT_EQ(words(" \t "), Words{});
}

TEST(TextWords, AQuotedWordIsTakenWholeWithoutItsQuotes) {
    EXPECT_EQ(quotedWords("OPEN/CLOSE 'my file.dat' 1.0 (FREE) -1"),
              (Words{"OPEN/CLOSE", "my file.dat", "1.0", "(FREE)", "-1"}));
    // The closing quote ends the word even with no separator after it, so x is a word of its own.
    EXPECT_EQ(quotedWords("DIS 11,\"a b\"x\t\r"), (Words{"DIS", "11", "a b", "x"}));
    // A quote that is never closed runs to the end of the text and keeps the blanks there.
    EXPECT_EQ(quotedWords("'open to the end  "), (Words{"open to the end  "}));
    EXPECT_EQ(quotedWords("it's ''"), (Words{"it's", ""}));  // a quote inside a word is text
    EXPECT_EQ(quotedWords("DIS6 a.dis # the grid", "#!"), (Words{"DIS6", "a.dis"}));
    // A comment mark counts only where a word would begin: inside quotes or within x#2 it is text,
    // and the lone ! ends the reading before c.
    EXPECT_EQ(quotedWords("'#1' x#2 ! c", "#!"), (Words{"#1", "x#2"}));
    // With no marks given, # is a word like the others.
    EXPECT_EQ(quotedWords("a # b"), (Words{"a", "#", "b"}));
}

TEST(TextWords, TrimmingTakesTheBlanksAtTheEnds) {
    EXPECT_EQ(trimmed(" \tab c\r"), "ab c");
    EXPECT_EQ(trimmed("   "), "");
    // Only the characters given are taken off, so the tab stays at the end.
    EXPECT_EQ(trimmed(" x\t", " "), "x\t");
    EXPECT_EQ(trimmedRight("  RESULT1.DAT   ", " "), "  RESULT1.DAT");
    EXPECT_EQ(trimmedRight("    ", " "), "");
    // The right end is left alone, carriage return included, even where it holds characters that
    // trimmed would take.
    EXPECT_EQ(trimmedLeft(" \t@ [ MODPATH\r", " \t"), "@ [ MODPATH\r");
    EXPECT_EQ(trimmedLeft("  ", " "), "");
}

}  // namespace
}  // namespace velmor
