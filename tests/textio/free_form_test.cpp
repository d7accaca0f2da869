/*
 * List-directed reads are tested through FreeFormReader, which walks over a text and fills typed
 * targets from blank- or comma-separated items. Most table rows go through one helper that reads a
 * run of doubles and returns status, values and end position together. The later tests drive a
 * reader directly, often through several reads in a row, because its position carries over from
 * call to call and each read must leave it at the start of a line. Pre-set target values show what
 * a read left alone.
 */
#include "textio/free_form.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace velmor {
namespace {

// Reads n doubles (pre-set to -1) in one read and reports the status and the values.
struct DoublesRead {
    ReadStatus status;
    std::vector<double> values;
    // Taken after the read, this shows how much text was used up, which the values alone cannot
    // tell: a read that stopped in the middle of a line would give the same numbers.
    std::size_t offset;
};
DoublesRead readDoubles(std::string_view text, std::size_t n) {
    FreeFormReader reader(text);
    std::vector<double> v(n, -1.0);
    // The whole vector goes in as one target, a span, so repeat counts and null values have to
    // work inside a run and not just across separate variables.
    ReadStatus const status = reader.read({FreeTarget(std::span<double>(v))});
    return {status, v, reader.offset()};
}

struct DoublesCase {
    std::string_view name;
    std::string_view text;
    std::vector<double> expected;  // -1: left unchanged
    ReadStatus status;
    // Counted in characters from the start of the text, line ends included. "1 2 3\n4\n" read for
    // two values gives 6: five characters and the line end, with the 3 dropped.
    std::size_t offset;  // where the next read starts
};
class FreeFormDoubles : public testing::TestWithParam<DoublesCase> {};

// The offset is checked for failed reads too. "1 abc 3\n" ends at 8, past its line end, so the
// caller can go on with the next line after an error; "1 2\n\n" ends at 5, the end of the text.
TEST_P(FreeFormDoubles, FillsTheListAndDiscardsTheRestOfItsLastLine) {
    DoublesCase const& c = GetParam();
    DoublesRead const r = readDoubles(c.text, c.expected.size());
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.values, c.expected);
    EXPECT_EQ(r.offset, c.offset);
}

// In "2* 3" the count has no value behind it, so two entries are passed over and keep their -1
// before 3 is stored. In "5*1" with a list of two, the three copies left over are dropped with the
// rest of the line.
INSTANTIATE_TEST_SUITE_P(
    Items, FreeFormDoubles,
    testing::Values(
        DoublesCase{"BlanksAndCommas", "1 2,3 , 4\n", {1, 2, 3, 4}, ReadStatus::ok, 10},
        DoublesCase{"RestOfLineDiscarded", "1 2 3\n4\n", {1, 2}, ReadStatus::ok, 6},
        DoublesCase{"SpansLinesAndBlankLines", "1\n\n  \n2 3\nnext", {1, 2, 3}, ReadStatus::ok, 10},
        DoublesCase{"RepeatCount", "2*7.5 1\n", {7.5, 7.5, 1}, ReadStatus::ok, 8},
        DoublesCase{"RepeatBeyondListIsDropped", "5*1\n2\n", {1, 1}, ReadStatus::ok, 4},
        DoublesCase{"NullRepeat", "2* 3\n", {-1, -1, 3}, ReadStatus::ok, 5},
        DoublesCase{"NullBetweenCommas", "1,,3\n", {1, -1, 3}, ReadStatus::ok, 5},
        DoublesCase{"LeadingCommaIsNull", ",2\n", {-1, 2}, ReadStatus::ok, 3},
        // The line end acts as a blank: a comma after it ends the value before it ...
        DoublesCase{"CommaOnNextLineSeparates", "1\n,2\n", {1, 2}, ReadStatus::ok, 5},
        // ... but a comma after a comma is a null value.
        DoublesCase{"CommaAfterCommaAcrossLines", "1,\n,2\n", {1, -1, 2}, ReadStatus::ok, 6},
        DoublesCase{"SlashEndsRead", "1 / 2\n3\n", {1, -1, -1}, ReadStatus::ok, 6},
        DoublesCase{"SlashGluedToValue", "1/\n", {1, -1}, ReadStatus::ok, 3},
        DoublesCase{"CrLfAndTabs", "1\t2\r\n3\r\n4\r\n", {1, 2, 3}, ReadStatus::ok, 8},
        DoublesCase{"NoFinalLineEnd", "1 2", {1, 2}, ReadStatus::ok, 3},
        DoublesCase{"EndOfFileKeepsWhatWasRead", "1 2\n\n", {1, 2, -1}, ReadStatus::endOfFile, 5},
        DoublesCase{"EmptyText", "", {-1}, ReadStatus::endOfFile, 0},
        DoublesCase{"LettersAreAnError", "1 abc 3\n", {1, -1, -1}, ReadStatus::error, 8},
        DoublesCase{"ZeroRepeatIsAnError", "0*1\n", {-1}, ReadStatus::error, 4}),
    [](auto const& row) { return std::string(row.param.name); });

struct NumberCase {
    std::string_view name;
    std::string_view token;
    double expected;
};
class FreeFormNumber : public testing::TestWithParam<NumberCase> {};

// The tokens carry no line end, so the end of the text has to close a number just as a blank
// would.
TEST_P(FreeFormNumber, ReadsTheFortranForms) {
    NumberCase const& c = GetParam();
    DoublesRead const r = readDoubles(c.token, 1);
    ASSERT_EQ(r.status, ReadStatus::ok) << c.token;
    // A NaN compares unequal to itself, so EXPECT_EQ would fail even on the right result.
    if (std::isnan(c.expected)) {
        EXPECT_TRUE(std::isnan(r.values[0])) << c.token;
    } else {
        EXPECT_EQ(r.values[0], c.expected) << c.token;
    }
}

constexpr double inf = std::numeric_limits<double>::infinity();
// An exponent may follow its sign without a letter: "25.0-1" is 25.0 * 10^-1 = 2.5. Values outside
// the range of a double are still read with status ok, 1e400 as infinity and 1e-400 as zero.
INSTANTIATE_TEST_SUITE_P(
    Forms, FreeFormNumber,
    testing::Values(
        NumberCase{"Plain", "12.5", 12.5}, NumberCase{"WholeNumber", "7", 7.0},
        NumberCase{"LeadingPlus", "+3.5", 3.5}, NumberCase{"NoLeadingDigit", "-.5", -0.5},
        NumberCase{"TrailingPoint", "5.", 5.0}, NumberCase{"Exponent", "1.25E+02", 125.0},
        NumberCase{"LowerCaseD", "1.5d2", 150.0}, NumberCase{"UpperCaseD", "-2D-1", -0.2},
        NumberCase{"SignAloneExponent", "1.5+3", 1500.0},
        NumberCase{"NegativeSignAloneExponent", "25.0-1", 2.5},
        NumberCase{"Infinity", "Infinity", inf}, NumberCase{"MinusInf", "-inf", -inf},
        NumberCase{"NaN", "NaN", std::nan("")}, NumberCase{"OverflowIsInfinite", "1e400", inf},
        NumberCase{"UnderflowIsZero", "1e-400", 0.0}),
    [](auto const& row) { return std::string(row.param.name); });

// The short form of most model numbers is converted by one exact operation; it must agree
// with the correctly rounded conversion everywhere, also where the fast way gives up.
TEST(FreeFormReader, ShortNumbersAreCorrectlyRounded) {
    // Several tokens sit at the limits of exact double arithmetic. 9007199254740993 is 2^53 + 1,
    // which no double holds, and ties to the even 9007199254740992. 1e22 is the largest power of
    // ten a double holds exactly; 1e23 has to be rounded.
    for (std::string_view token :
         {"0.1234567E-03", "-0.9999999E+22", "123456789012345", "1234567890123456", "0.1E-22",
          "0.1E-23", "9007199254740993", "1e22", "1e23", "-.000000000000000000001", "2.5e-1", "0.3",
          "4.35", "17.000000000000001"}) {
        double expected = 0;
        // from_chars takes neither a leading plus nor a D exponent, so tokens added to this list
        // must do without them.
        std::from_chars(token.data(), token.data() + token.size(), expected);
        // The status is not looked at, but a refused token would still show: its value would stay
        // -1, which no token here stands for.
        EXPECT_EQ(readDoubles(token, 1).values[0], expected) << token;
    }
}

class FreeFormBadNumber : public testing::TestWithParam<std::string_view> {};
TEST_P(FreeFormBadNumber, IsAReadError) {
    EXPECT_EQ(readDoubles(GetParam(), 1).status, ReadStatus::error) << GetParam();
}
// A number must make up the whole item. "12a" and "0x10" begin with valid digits and are refused
// all the same, and "1.5e" is not cut back to 1.5.
INSTANTIATE_TEST_SUITE_P(Forms, FreeFormBadNumber,
                         testing::Values("1.5e", "e5", "1.2.3", "--1", "0x10", "nan(1)", "1e+",
                                         "12a", "+", "."));

TEST(FreeFormReader, FourByteRealsRoundOnceFromTheDecimal) {
    // 16777217 is 2^24 + 1, halfway between the floats 16777216 and 16777218; the tie goes to the
    // even one.
    FreeFormReader reader("0.1 16777217 1e39\n");
    float a = 0, b = 0, c = 0;
    ASSERT_EQ(reader.read({a, b, c}), ReadStatus::ok);
    EXPECT_EQ(a, 0.1f);
    EXPECT_EQ(b, 16777216.0f);  // nearest float; via a double it would be the same here
    // 1e39 fits a double but lies above the largest float, about 3.4e38, so the limit that counts
    // is that of the target's type.
    EXPECT_TRUE(std::isinf(c));
}

TEST(FreeFormReader, IntegersAreCheckedForFormAndRange) {
    std::int32_t i = 5;
    std::int16_t h = 5;
    EXPECT_EQ(FreeFormReader("+42\n").read({i}), ReadStatus::ok);
    EXPECT_EQ(i, 42);
    // The smallest value needs a case of its own: its digits, 2147483648, are one above the
    // largest int32, so reading them as a positive int32 and negating afterwards would refuse it.
    EXPECT_EQ(FreeFormReader("-2147483648\n").read({i}), ReadStatus::ok);
    EXPECT_EQ(i, std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(FreeFormReader("2147483648\n").read({i}), ReadStatus::error);
    // A fraction is an error for an integer target; it is not cut to 12.
    EXPECT_EQ(FreeFormReader("12.5\n").read({i}), ReadStatus::error);
    EXPECT_EQ(FreeFormReader("-32768\n").read({h}), ReadStatus::ok);
    EXPECT_EQ(h, -32768);
    // The same digits would fit the int32 above; the width of the target decides.
    EXPECT_EQ(FreeFormReader("32768\n").read({h}), ReadStatus::error);
}

TEST(FreeFormReader, MixedTargetsInOneRecord) {
    FreeFormReader reader("-2 10.5 20 0 0 12.5 3 4 1 7 extra\n1 2\n");
    std::int32_t p = 0, j = 0, i = 0, l = 0;
    std::int16_t step = 0;
    double x = 0, y = 0, z1 = 0, z2 = 0, t = 0;
    // One call mixes three target types, and the items go to them strictly in list order: the
    // seventh, eighth and ninth (3, 4, 1) land in j, i and l.
    ASSERT_EQ(reader.read({p, x, y, z1, z2, t, j, i, l, step}), ReadStatus::ok);
    EXPECT_EQ(p, -2);
    EXPECT_EQ(t, 12.5);
    EXPECT_EQ(l, 1);
    EXPECT_EQ(step, 7);
    ASSERT_EQ(reader.read({p, x}), ReadStatus::ok);  // the next record, not "extra"
    EXPECT_EQ(p, 1);
    EXPECT_EQ(reader.read({p, x}), ReadStatus::endOfFile);
}

TEST(FreeFormReader, TextTakesTheFirstItemOfTheNextLineHoldingOne) {
    FreeFormReader reader("\n\n   HEADER line one\nsecond,line\n/comment\n3\n");
    std::string text = "unchanged";
    // The second argument is the text's length, the most characters it can take; the string's
    // present contents do not limit it.
    ASSERT_EQ(reader.read({FreeTarget(text, 100)}), ReadStatus::ok);
    EXPECT_EQ(text, "HEADER");
    ASSERT_EQ(reader.read({FreeTarget(text, 3)}), ReadStatus::ok);
    EXPECT_EQ(text, "sec");                        // cut to the text's length
    ASSERT_EQ(reader.skipText(), ReadStatus::ok);  // a slash: nothing taken, line consumed
    double v = 0;
    ASSERT_EQ(reader.read({v}), ReadStatus::ok);
    EXPECT_EQ(v, 3.0);
    // The read of 3 used up the last line, so there is no line left to skip.
    EXPECT_EQ(reader.skipText(), ReadStatus::endOfFile);
}

// Only digits before an asterisk make a repeat count; a heading such as "**** MODFLOW ****"
// or "x*y" is an item like any other.
TEST(FreeFormReader, AsteriskWithoutCountIsPartOfTheItem) {
    FreeFormReader reader("**** MODFLOW ****\nx*y z\n*abc\n2*abc\nDELR*2\n3*\n");
    std::string text;
    // "2*abc" yields "abc" once per read: the second copy is dropped with its line, so the next
    // read already gets "DELR*2".
    for (std::string_view expected : {"****", "x*y", "*abc", "abc", "DELR*2"}) {
        ASSERT_EQ(reader.read({FreeTarget(text, 100)}), ReadStatus::ok) << expected;
        EXPECT_EQ(text, expected);
    }
    ASSERT_EQ(reader.read({FreeTarget(text, 100)}), ReadStatus::ok);  // 3*: null values
    // This is the value left from the last pass of the loop, so the null value did not clear the
    // text.
    EXPECT_EQ(text, "DELR*2");
    double v = 0;
    EXPECT_EQ(FreeFormReader("x*2\n").read({v}), ReadStatus::error);  // no number either way
}

// A text is one item: a null value fills it, leaving it as it was, and ends the read on its
// own line, as a header line holding only a comma must not take the next record with it.
TEST(FreeFormReader, NullValueIsTheWholeText) {
    FreeFormReader reader(",\nnext line\n, second\n");
    std::string text = "unchanged";
    ASSERT_EQ(reader.read({FreeTarget(text, 100)}), ReadStatus::ok);
    EXPECT_EQ(text, "unchanged");
    double v = 0;
    // The text takes its item before the number fails, so a read that returns an error can still
    // have changed earlier targets.
    ASSERT_EQ(reader.read({FreeTarget(text, 100), v}), ReadStatus::error);  // "line" for v
    EXPECT_EQ(text, "next");
    // Both targets name the same string. The comma leaves it at "next", then the second target
    // sets it to "second"; had the first one taken "second", nothing would be left on the line for
    // the other.
    ASSERT_EQ(reader.read({FreeTarget(text, 100), FreeTarget(text, 100)}), ReadStatus::ok);
    EXPECT_EQ(text, "second");
}

// Each of the first three calls must use up one line, whatever it holds. If the empty read passed
// over the blank line as a read with targets does, it would take the line with the 7, the empty
// run would take the 3, and the last read would meet the end of the text.
TEST(FreeFormReader, EmptyListConsumesExactlyOneLineEvenAnEmptyOne) {
    FreeFormReader reader("\n\n7 is passed over\n3\n");
    EXPECT_EQ(reader.skipLine(), ReadStatus::ok);
    EXPECT_EQ(reader.read({}), ReadStatus::ok);
    EXPECT_EQ(reader.read({FreeTarget(std::span<double>())}), ReadStatus::ok);  // a run of none
    double v = 0;
    ASSERT_EQ(reader.read({v}), ReadStatus::ok);
    EXPECT_EQ(v, 3.0);
    EXPECT_EQ(reader.skipLine(), ReadStatus::endOfFile);
}

TEST(FreeFormReader, TakeLineDropsTheLineEndAndCarriageReturn) {
    FreeFormReader reader("first\r\n\nlast");
    std::string_view line;
    ASSERT_EQ(reader.takeLine(line), ReadStatus::ok);
    EXPECT_EQ(line, "first");
    ASSERT_EQ(reader.takeLine(line), ReadStatus::ok);
    EXPECT_EQ(line, "");
    // A last line without a line end is still a full line with status ok; the end is reported by
    // the call after it. An empty line is ok as well, so callers must go by the status and not by
    // the length.
    ASSERT_EQ(reader.takeLine(line), ReadStatus::ok);
    EXPECT_EQ(line, "last");
    EXPECT_EQ(reader.takeLine(line), ReadStatus::endOfFile);
}

TEST(FreeFormReader, RepeatDoesNotCarryIntoTheNextRead) {
    FreeFormReader reader("3*4\n5\n");
    double a = 0, b = 0;
    ASSERT_EQ(reader.read({a}), ReadStatus::ok);
    // Two copies of 4 are still owed when the first read ends. Were they kept in the reader, b
    // would become 4 and the second line would go unread.
    ASSERT_EQ(reader.read({b}), ReadStatus::ok);
    EXPECT_EQ(a, 4.0);
    EXPECT_EQ(b, 5.0);
}

}  // namespace
}  // namespace velmor
