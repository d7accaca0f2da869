#include "console/prompted_entry.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "base/failure.hpp"
#include "shown_failure.hpp"

namespace velmor {
namespace {

// What one call of a member gave: the value (numbers as doubles, exact for every member's
// type), the text for CHARMOD, the status and everything written on the console.
struct Entry {
    double number = 0.0;
    std::string text;
    int status = 0;
    std::string transcript;
};

// Each member called with the default it shows in these tests: 0.5 for R4MOD, -7 for J4MOD,
// "RESULT1.DAT" in 20 characters for CHARMOD (result length 20).
using Call = void (*)(Console&, std::string_view prompt, Entry& entry);

// One entry function in the form the tables share. The lambdas below capture nothing, which is
// what lets them convert to the plain function pointer in Call.
struct Member {
    std::string_view name;
    Call call;
};

// Eleven characters of name and nine blanks. The blanks count: an empty answer returns this text
// with status 20, not 11.
std::string const resultName = "RESULT1.DAT         ";

Member const r4mod{"R4MOD", [](Console& c, std::string_view p, Entry& e) {
                       std::int32_t s = 0;
                       e.number = R4MOD(c, s, 0.5f, p);
                       e.status = s;
                   }};
Member const j4mod{"J4MOD", [](Console& c, std::string_view p, Entry& e) {
                       std::int32_t s = 0;
                       e.number = J4MOD(c, s, -7, p);
                       e.status = s;
                   }};
Member const charmod{"CHARMOD", [](Console& c, std::string_view p, Entry& e) {
                         std::int32_t s = 0;
                         e.text = CHARMOD(c, s, resultName, p, 20);
                         e.status = s;
                     }};

Entry enter(Member const& member, std::string const& answers, std::string_view prompt) {
    std::istringstream in(answers);
    std::ostringstream out;
    Console console{in, out};
    Entry entry;
    member.call(console, prompt, entry);
    entry.transcript = out.str();
    return entry;
}

// The prompt line each member writes and leaves open, checked by hand against the leaders.
struct PromptCase {
    std::string_view name;
    Member member;
    // The prompt is laid over a leader of dots in fixed columns and does not push it along. "Type"
    // has 4 characters and is followed at once by a dot, "Count" has 5 and is followed by a blank.
    // After 32 characters the prompt is cut.
    std::string_view prompt;
    // Blanks count here, as the comparison is exact. In CHARMOD's leader the opening bracket
    // stands in the 32nd prompt column, so a prompt that long overwrites it and leaves "Char]".
    std::string_view expected;
};
// GoogleTest finds this through the namespace of its argument and prints the case's name in place
// of the raw bytes of the struct, so it has to stay in the same namespace as the type.
void PrintTo(PromptCase const& c, std::ostream* os) { *os << c.name; }

class PromptLine : public testing::TestWithParam<PromptCase> {};

TEST_P(PromptLine, ShowsPromptLeaderTagAndDefault) {
    PromptCase const& c = GetParam();
    // An empty answer is accepted at once, so the transcript holds the prompt exactly once. What
    // is typed does not appear, because the input is not echoed.
    Entry const entry = enter(c.member, "\n", c.prompt);
    EXPECT_EQ(entry.transcript, c.expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, PromptLine, testing::Values(
    // G13.7 of 0.5: seven significant digits in nine columns, four blanks; A39 drops the
    // leader's last blank
    PromptCase{"R4ModVariance", r4mod, "Variance of Y=Ln(K)",
               "  Variance of Y=Ln(K) . . . . . . [R*4]  0.5000000    : "},
    PromptCase{"R4ModExactly32", r4mod, "abcdefghijklmnopqrstuvwxyz012345",
               "  abcdefghijklmnopqrstuvwxyz012345[R*4]  0.5000000    : "},
    PromptCase{"R4ModLongerThan32", r4mod, "Correlation length of Y=ln(K) and more",
               "  Correlation length of Y=ln(K) an[R*4]  0.5000000    : "},
    PromptCase{"R4ModEmptyPrompt", r4mod, "",
               "  . . . . . . . . . . . . . . . . [R*4]  0.5000000    : "},
    PromptCase{"J4ModType", j4mod, "Type",
               "  Type. . . . . . . . . . . . . . [I*4]            -7 : "},
    PromptCase{"J4ModLongerThan32", j4mod, "abcdefghijklmnopqrstuvwxyz0123456789",
               "  abcdefghijklmnopqrstuvwxyz012345[I*4]            -7 : "},
    // the default on a line of its own in its full 20 characters, then two blanks, left open
    PromptCase{"CharModResultName", charmod, "Name data-file",
               "  Name data-file. . . . . . . .  [Char]   \n  RESULT1.DAT         \n  "},
    PromptCase{"CharModLongerThan32", charmod, "abcdefghijklmnopqrstuvwxyz0123456789",
               "  abcdefghijklmnopqrstuvwxyz012345Char]   \n  RESULT1.DAT         \n  "}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

// Answers at the numeric prompts: the value returned and how often the prompt was written (a
// conversion failure writes it again and nothing else).
struct AnswerCase {
    std::string_view name;
    Member member;
    std::string answers;
    // Compared exactly, so a real that four bytes cannot hold exactly is written as a float
    // widened to double: double(0.1f) is not the same number as 0.1.
    double expected;
    // One more than the number of refused answers: in "1.2.3", "x", "4" the first two are refused,
    // which makes three prompts.
    int prompts;
};
void PrintTo(AnswerCase const& c, std::ostream* os) { *os << c.name; }

class NumericAnswer : public testing::TestWithParam<AnswerCase> {};

TEST_P(NumericAnswer, ConvertsOrKeepsTheDefaultOrAsksAgain) {
    AnswerCase const& c = GetParam();
    // The prompt is taken from a run with an empty answer, so this test does not depend on its
    // layout, which PromptLine checks.
    std::string const prompt = enter(c.member, "\n", "Value").transcript;
    Entry const entry = enter(c.member, c.answers, "Value");
    EXPECT_EQ(entry.number, c.expected);
    // The status is 1 for a converted number and for a kept default alike, so it cannot tell a
    // caller which of the two happened.
    EXPECT_EQ(entry.status, 1);
    std::string expectedTranscript;
    for (int i = 0; i < c.prompts; ++i) expectedTranscript += prompt;
    EXPECT_EQ(entry.transcript, expectedTranscript);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, NumericAnswer, testing::Values(
    AnswerCase{"RealEmptyKeepsDefault", r4mod, "\n", 0.5, 1},
    AnswerCase{"RealLeadingBlankKeepsDefault", r4mod, " 3.5\n", 0.5, 1},  // 3.5 is not read
    AnswerCase{"RealLeadingTabKeepsDefault", r4mod, "\t3.5\n", 0.5, 1},  // a tab is a blank
    AnswerCase{"RealOnlyFirstElevenCharacters", r4mod, "0.0012345678\n", double(0.001234567f), 1},
    AnswerCase{"RealExponent", r4mod, "1e3\n", 1000.0, 1},
    AnswerCase{"RealFortranDExponent", r4mod, "1.5D2\n", 150.0, 1},
    AnswerCase{"RealSignedExponentAlone", r4mod, "2.5+1\n", 25.0, 1},
    AnswerCase{"RealWholeNumber", r4mod, "7\n", 7.0, 1},
    AnswerCase{"RealNoLeadingZero", r4mod, "-.5\n", -0.5, 1},
    AnswerCase{"RealInnerBlanksIgnored", r4mod, "1 5\n", 15.0, 1},
    AnswerCase{"RealRoundedToFourBytes", r4mod, "0.1\n", double(0.1f), 1},
    AnswerCase{"RealRestOfLineIgnored", r4mod, "2.5        junk\n", 2.5, 1},
    AnswerCase{"RealLettersAskAgain", r4mod, "abc\n2.5\n", 2.5, 2},
    AnswerCase{"RealTwoPointsAskAgain", r4mod, "1.2.3\nx\n4\n", 4.0, 3},
    AnswerCase{"RealWordsAskAgain", r4mod, "nan\nInfinity\n2\n", 2.0, 3},
    AnswerCase{"RealTooLargeForFourBytesAsksAgain", r4mod, "1e39\n\n", 0.5, 2},
    AnswerCase{"RealCarriageReturnIsLineEnd", r4mod, "2.5\r\n", 2.5, 1},
    AnswerCase{"RealEmptyDosLineKeepsDefault", r4mod, "\r\n", 0.5, 1},
    AnswerCase{"RealLastLineWithoutLineEnd", r4mod, "8", 8.0, 1},
    AnswerCase{"IntegerFractionAsksAgain", j4mod, "12.5\n3\n", 3.0, 2},
    AnswerCase{"IntegerLettersAskAgain", j4mod, "ten\n10\n", 10.0, 2},
    AnswerCase{"IntegerEmptyKeepsDefault", j4mod, "\n", -7.0, 1},
    AnswerCase{"IntegerLeadingBlankKeepsDefault", j4mod, " 5\n", -7.0, 1},
    AnswerCase{"IntegerSigned", j4mod, "-12\n", -12.0, 1},
    AnswerCase{"IntegerLowestFits", j4mod, "-2147483648\n", -2147483648.0, 1},
    AnswerCase{"IntegerAboveRangeAsksAgain", j4mod, "2147483648\n1\n", 1.0, 2},
    // only the first 11 characters are the field: 12345678901 does not fit four bytes
    AnswerCase{"IntegerTwelveDigitsAskAgain", j4mod, "123456789012\n2\n", 2.0, 2}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

// The end of input at each member's prompt stops the run, naming the member.
struct EndCase {
    Member member;
    std::string_view stopLine;
};
void PrintTo(EndCase const& c, std::ostream* os) { *os << c.member.name; }

class EndOfInput : public testing::TestWithParam<EndCase> {};

TEST_P(EndOfInput, StopsTheRun) {
    EndCase const& c = GetParam();
    try {
        enter(c.member, "", "Value");
        ADD_FAILURE() << "the run went on";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, c.stopLine);
        EXPECT_FALSE(stop.onStandardError);
    }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Members, EndOfInput, testing::Values(
    EndCase{r4mod, " *** Programm in R4MOD  mit ^Z beendet ***\n "},
    EndCase{j4mod, " *** Programm in J4MOD  mit ^Z beendet ***\n "},
    EndCase{charmod, " *** Programm in CHARMOD mit ^Z beendet ***\n "}),
    [](auto const& row) { return std::string(row.param.member.name); });
// clang-format on

TEST(EndOfInput, AfterFailedAnswersStopsAtTheRepeatedPrompt) {
    std::istringstream in("abc\n");
    std::ostringstream out;
    Console console{in, out};
    std::int32_t status = 0;
    EXPECT_THROW(R4MOD(console, status, 0.5f, "Variance of Y=Ln(K)"), Failure);
    std::string const prompt = "  Variance of Y=Ln(K) . . . . . . [R*4]  0.5000000    : ";
    EXPECT_EQ(out.str(), prompt + prompt);
    EXPECT_EQ(status, -1);
}

// Answers from a file cannot change: the same refusal 20 times in a row ends the run, once a
// different answer or a terminal is not in between.
TEST(RefusedAnswers, TheSameAnswerTwentyTimesFromAFileEndsTheRun) {
    std::string answers;
    for (int n = 0; n < 19; ++n) answers += "abc\n";
    answers += "xyz\n";  // a different answer starts the count again
    for (int n = 0; n < 20; ++n) answers += "abc\n";
    std::istringstream in(answers + "1.5\n");
    std::ostringstream out;
    Console console{in, out};
    std::int32_t status = 0;
    try {
        R4MOD(console, status, 0.5f, "Variance of Y=Ln(K)");
        ADD_FAILURE() << "no stop";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line,
                  "velmor: the answer 'abc' was refused 20 times in a row at the prompt 'Variance "
                  "of Y=Ln(K)' (it is not a number); the answers do not come from a terminal and "
                  "cannot change, so the run ends");
        EXPECT_TRUE(stop.onStandardError);
    }
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "1.5");  // the 40th answer was the last one read

    std::istringstream typed(answers + "1.5\n");
    Console terminal{typed, out, true};
    EXPECT_EQ(R4MOD(terminal, status, 0.5f, "Variance of Y=Ln(K)"), 1.5f);
}

// Text answers: taken as typed up to their significant length, then fitted to the caller's
// length.
struct TextCase {
    std::string_view name;
    std::string answers;
    std::string expected;  // in the caller's 20 characters
    // The significant length of the answer before it is fitted to the caller: an answer of 30
    // letters returns 20 of them but status 30. Text beyond the 120-character buffer is not
    // counted, so 130 letters give 120.
    int status;
};
void PrintTo(TextCase const& c, std::ostream* os) { *os << c.name; }

class TextAnswer : public testing::TestWithParam<TextCase> {};

TEST_P(TextAnswer, KeepsTheTextAsTyped) {
    TextCase const& c = GetParam();
    // CHARMOD does not refuse text, so one line is enough for each case; a blank one selects the
    // default.
    Entry const entry = enter(charmod, c.answers, "Name data-file");
    EXPECT_EQ(entry.text, c.expected);
    EXPECT_EQ(entry.status, c.status);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(CharMod, TextAnswer, testing::Values(
    TextCase{"EmptyKeepsDefaultWithItsLength", "\n", resultName, 20},
    TextCase{"BlanksOnlyKeepDefault", "     \n", resultName, 20},
    TextCase{"LeadingBlanksKept", "  SEVENCH   \n", "  SEVENCH           ", 9},
    TextCase{"LetterCaseKept", "Out.Dat\n", "Out.Dat             ", 7},
    TextCase{"LongerCutToCallersLength", "abcdefghijklmnopqrstuvwxyz0123\n",
             "abcdefghijklmnopqrst", 30},
    // the answer buffer holds 120 characters
    TextCase{"BeyondTheBufferCut", std::string(130, 'x') + "\n", std::string(20, 'x'), 120},
    TextCase{"CarriageReturnIsLineEnd", "OUT.DAT\r\n", "OUT.DAT             ", 7},
    TextCase{"NulEndsTheText", std::string("AB\0CD\n", 6), "AB                  ", 2},
    // no retry: the line after the answer is not read
    TextCase{"OnlyOneLineRead", "FIRST\nSECOND\n", "FIRST               ", 5}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

TEST(CharMod, DefaultLongerThanTheBufferIsCut) {
    std::istringstream in("\n");
    std::ostringstream out;
    Console console{in, out};
    std::int32_t status = 0;
    std::string const longDefault = std::string(120, 'a') + "bcd";
    EXPECT_EQ(CHARMOD(console, status, longDefault, "Name", 130),
              std::string(120, 'a') + "          ");
    EXPECT_EQ(status, 120);
    EXPECT_EQ(out.str(),
              "  Name. . . . . . . . . . . . .  [Char]   \n  " + std::string(120, 'a') + "\n  ");
}

struct LengthCase {
    std::string_view name;
    // Texts with a NUL inside are built with an explicit length, as the conversion from a plain
    // literal would end at the NUL and the characters behind it would never be tested.
    std::string text;
    std::size_t expected;
};
void PrintTo(LengthCase const& c, std::ostream* os) { *os << c.name; }

class SignificantLength : public testing::TestWithParam<LengthCase> {};

// The NUL is applied first and the trailing blanks second: in "ab", two blanks, NUL, "cd" the text
// ends after four characters, and dropping the blanks leaves 2.
TEST_P(SignificantLength, CountsUpToTheLastNonBlankBeforeNul) {
    EXPECT_EQ(significantLength(GetParam().text), GetParam().expected);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Texts, SignificantLength, testing::Values(
    LengthCase{"Empty", "", 0},
    LengthCase{"AllBlanks", "    ", 0},
    LengthCase{"TrailingBlanks", "ab c  ", 4},
    LengthCase{"LeadingBlanksCount", "  ab", 4},
    LengthCase{"StopsAtNul", std::string("ab\0cd", 5), 2},
    LengthCase{"BlanksBeforeNul", std::string("ab  \0cd", 7), 2},
    LengthCase{"NulFirst", std::string("\0ab", 3), 0}),
    [](auto const& row) { return std::string(row.param.name); });
// clang-format on

TEST(PauseForReturn, WritesTheLineAndTakesOneAnswerLine) {
    std::istringstream in("anything\nnext\n");
    std::ostringstream out;
    Console console{in, out};
    pauseForReturn(console);
    // Unlike the prompts, this line is closed with a line feed, so what is typed begins on a new
    // line.
    EXPECT_EQ(out.str(), "  Press return to continue\n");
    std::string rest;
    std::getline(in, rest);
    EXPECT_EQ(rest, "next");
}

TEST(PauseForReturn, EndOfInputNamesTheKeyboard) {
    std::istringstream in("");
    std::ostringstream out;
    Console console{in, out};
    try {
        pauseForReturn(console);
        ADD_FAILURE() << "the run went on";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        try {
            stopAtEndOfFile("the keyboard", "standard input ended at the opening pause");
        } catch (Failure const& expectedFailure) {
            testing_support::ShownFailure const expected = testing_support::shown(expectedFailure);
            EXPECT_EQ(stop.line, expected.line);
            EXPECT_EQ(stop.onStandardError, expected.onStandardError);
        }
    }
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

// A refused answer is named on standard error with its line on standard input and the reason,
// and so is an answer read only in part; the console shows the prompt again and nothing more.
struct RefusalCase {
    std::string_view name;
    // A pointer is enough, because the members are constants at namespace scope and outlive the
    // tests.
    Member const* member;
    std::string answers;     // the refused one last but one, then an accepted one
    std::string diagnostic;  // what follows "velmor: answer 2, "
};
class RefusedAnswer : public testing::TestWithParam<RefusalCase> {};

TEST_P(RefusedAnswer, IsNamedWithItsLineAndReason) {
    RefusalCase const& c = GetParam();
    std::ostringstream diagnostics;
    DiagnosticsTo redirected(diagnostics);
    std::istringstream in("Return at a pause\n" + c.answers);
    std::ostringstream out;
    Console console{in, out};
    pauseForReturn(console);
    Entry entry;
    c.member->call(console, "Value", entry);
    EXPECT_EQ(diagnostics.str(), "velmor: answer 2, " + c.diagnostic + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Members, RefusedAnswer,
    testing::Values(
        RefusalCase{"UnitAfterTheNumber", &r4mod, "100m\n1\n",
                    "'100m', is not a number; the prompt asks again"},
        RefusalCase{"DecimalComma", &r4mod, "1,5\n1\n",
                    "'1,5', is not a number; the prompt asks again"},
        RefusalCase{"FractionAtAnIntegerPrompt", &j4mod, "12.5\n1\n",
                    "'12.5', is not a whole number; the prompt asks again"},
        RefusalCase{"ExponentAtAnIntegerPrompt", &j4mod, "1e3\n1\n",
                    "'1e3', is not written as a whole number (a sign and digits); the prompt "
                    "asks again"},
        RefusalCase{"BeyondFourBytes", &j4mod, "3000000000\n1\n",
                    "'3000000000', is outside the range -2147483648 to 2147483647; the prompt "
                    "asks again"},
        RefusalCase{"TrailingBlanksNotShown", &r4mod, "x   \n1\n",
                    "'x', is not a number; the prompt asks again"},
        // only the field's columns count: what stands after them is said to be left
        RefusalCase{"LongerThanTheField", &r4mod, "0.0012345678\n",
                    "'0.0012345678', is read as '0.001234567': only its first 11 characters "
                    "count"}),
    [](auto const& row) { return std::string(row.param.name); });

TEST(AnswerLines, AByteOrderMarkBeforeTheFirstIsSkipped) {
    std::istringstream in(
        "\xEF\xBB\xBF"
        "2.5\n");
    std::ostringstream out;
    Console console{in, out};
    std::int32_t status = 0;
    EXPECT_EQ(R4MOD(console, status, 0.5f, "Variance of Y=Ln(K)"), 2.5f);
    EXPECT_EQ(console.linesRead, 1);
}

TEST(AnswerLines, TheEndOfInputAtThePromptSaysWhere) {
    std::istringstream in("\n");
    std::ostringstream out;
    Console console{in, out};
    std::int32_t status = 0;
    try {
        pauseForReturn(console);
        R4MOD(console, status, 0.5f, "Variance of Y=Ln(K)");
        FAIL() << "no stop";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, " *** Programm in R4MOD  mit ^Z beendet ***\n ");
        EXPECT_EQ(stop.diagnostic,
                  "velmor: standard input ended at the prompt 'Variance of Y=Ln(K)', after its "
                  "line 1");
    }
}

TEST(ClosingPause, TakesTheEndOfInputForReturn) {
    std::istringstream in("");
    std::ostringstream out;
    Console console{in, out};
    // The same empty input makes pauseForReturn throw. At the closing pause it counts as an
    // answer, and the line asking for Return is still written first.
    EXPECT_NO_THROW(closingPause(console));
    EXPECT_EQ(out.str(), "  Press return to continue\n");
}

}  // namespace
}  // namespace velmor
