/*
 * Table-driven tests run a Fortran-style format over a text and compare the numbers it yields.
 * Each row parses its format, hands the result to readFormatted together with a reader on the text
 * and a list to fill, and then takes one more line from that same reader. That last step matters
 * because the reader's position is shared state: it shows how many records the formatted read used
 * up. A second table holds formats that parse must refuse, so no text is read for them.
 */
#include "textio/format_read.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmor {
namespace {

struct FormatCase {
    std::string_view name;
    std::string_view format;
    std::string_view text;
    // The length matters as well as the contents: it is the number of values the read is asked
    // for. An empty list asks for none and still uses up one record.
    std::vector<double> expected;  // -1: not read
    ReadStatus status;
    std::string_view after;  // the next line left for the reader
};
class FormattedRead : public testing::TestWithParam<FormatCase> {};

// A failed read is checked as closely as a good one. For "   1.  x2.   3." under (3F5.0) the
// values must be 1, -1, -1, so what came before the bad field is kept and nothing after it is
// stored, and the next line must be "next", so the bad record is used up.
TEST_P(FormattedRead, TakesFieldsByColumnsAndRecordsByLines) {
    FormatCase const& c = GetParam();
    std::optional<InputFormat> const format = InputFormat::parse(c.format);
    // This has to be an ASSERT: the format is dereferenced below, and doing that with an empty
    // optional is undefined behaviour.
    ASSERT_TRUE(format.has_value()) << c.format;
    FreeFormReader in(c.text);
    // The -1 marks entries the read never stored, which tells them from a blank field, since that
    // reads as 0. In "   1.   2.\n   3." under (2F5.0) the fourth value lies past the end of the
    // short second record and becomes 0, while the fifth needs a third record and stays -1.
    std::vector<double> values(c.expected.size(), -1.0);
    EXPECT_EQ(readFormatted(in, *format, values), c.status);
    EXPECT_EQ(values, c.expected);
    std::string_view next;
    // A marker replaces the line at the end of the text, so that an empty line left over cannot be
    // mistaken for no line at all.
    if (in.takeLine(next) != ReadStatus::ok) next = "<end>";
    EXPECT_EQ(next, c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, FormattedRead,
    testing::Values(
        FormatCase{"OneRecord",
                   "(10F8.3)",
                   "   1.500  20.000\nnext\n",
                   {1.5, 20.0},
                   ReadStatus::ok,
                   "next"},
        // a list longer than the format goes on in the next record, the rest of each discarded
        FormatCase{"FormatReusedOverRecords",
                   "(2F5.0)",
                   "   1.   2.  99.\n   3.   4.\n   5.\nnext",
                   {1, 2, 3, 4, 5},
                   ReadStatus::ok,
                   "next"},
        FormatCase{"GluedExponentFields",
                   "(8E10.4)",
                   "1.0000e-022.0000e-02-3.000E+01\nnext",
                   {0.01, 0.02, -30.0},
                   ReadStatus::ok,
                   "next"},
        FormatCase{"SignedExponentWithoutLetter",
                   "(2E10.3)",
                   " 1.500+02 2.000-01\n",
                   {150.0, 0.2},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{"NoPointMeansImpliedDecimals",
                   "(2F5.2)",
                   "  400 1.5 \n",
                   {4.0, 1.5},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{"WholeNumbersUnderFw0",
                   "(16F5.0)",
                   " 400. 300  60.\n",
                   {400, 300, 60},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{
            "BlanksInsideAFieldIgnored", "(F8.0)", " 1 6 0 0\n", {1600}, ReadStatus::ok, "<end>"},
        FormatCase{"ShortRecordReadsAsBlanks",
                   "(5F5.0)",
                   "   1.   2.\n",
                   {1, 2, 0, 0, 0},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{
            "IntegerFields", "(20I4)", "   1  -2   3\n", {1, -2, 3}, ReadStatus::ok, "<end>"},
        FormatCase{"GAndDFields",
                   "(G12.4,D12.4)",
                   "  2.5000E+00  1.2500D+01\n",
                   {2.5, 12.5},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{"SkipAndTabs",
                   "(1X,F3.0,2X,F3.0,T12,F3.0,TL7,F2.0,TR3,F2.0)",
                   "x 10yy 20  30   \n",
                   {10, 20, 30, 20, 0},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{"SlashStartsARecord",
                   "(2F5.0/F5.0)",
                   "   1.   2.\n   3.\nnext",
                   {1, 2, 3},
                   ReadStatus::ok,
                   "next"},
        // reversion goes back to the last top-level group, not to the 1X before it
        FormatCase{"ReversionToLastGroup",
                   "(1X,2(F3.0))",
                   " 10 20\n30 40 \n50\n",
                   {10, 20, 30, 40, 50},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{"NestedGroups",
                   "(2(1X,2(F2.0)))",
                   " 1 2  3 4\n",
                   {1, 2, 3, 4},
                   ReadStatus::ok,
                   "<end>"},
        // kP scales a field without an exponent only
        FormatCase{"ScaleFactor",
                   "(1P2E10.3)",
                   "      25.0  2.50E+01\n",
                   {2.5, 25.0},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{"LowerCaseAndBlanks",
                   "( 2 f 5 . 1 ) label",
                   "  1.5 22.5\n",
                   {1.5, 22.5},
                   ReadStatus::ok,
                   "<end>"},
        FormatCase{"CrLfLines",
                   "(2F5.0)",
                   "   1.   2.\r\n   3.\r\nnext\r\n",
                   {1, 2, 3},
                   ReadStatus::ok,
                   "next"},
        FormatCase{"EmptyListTakesOneRecord", "(F5.0)", "   1.\nnext", {}, ReadStatus::ok, "next"},
        FormatCase{"EndOfTextBeforeTheLastValue",
                   "(2F5.0)",
                   "   1.   2.\n   3.",
                   {1, 2, 3, 0, -1},
                   ReadStatus::endOfFile,
                   "<end>"},
        FormatCase{"UnreadableField",
                   "(3F5.0)",
                   "   1.  x2.   3.\nnext",
                   {1, -1, -1},
                   ReadStatus::error,
                   "next"},
        FormatCase{
            "RealUnderIntegerField", "(2I4)", "   1 2.5\n", {1, -1}, ReadStatus::error, "<end>"}),
    [](auto const& row) { return std::string(row.param.name); });

struct ParseCase {
    std::string_view name;
    // Owns its characters, unlike the views beside it, because one row builds its format by
    // joining temporary strings; a view of those would dangle once the table is set up.
    std::string format;
};
class UnreadableFormat : public testing::TestWithParam<ParseCase> {};

TEST_P(UnreadableFormat, IsRefused) {
    EXPECT_FALSE(InputFormat::parse(GetParam().format).has_value()) << GetParam().format;
}

// The rows that read nothing guard against work without progress. After (F5.0,(1X)) is used up, a
// longer list would go back to the group (1X) for ever without meeting a data field. In the nested
// row the 1X would be repeated 999999 * 999999 times, about 10^12, before F5.0 is reached.
INSTANTIATE_TEST_SUITE_P(
    Formats, UnreadableFormat,
    testing::Values(ParseCase{"NoParentheses", "10F8.3"}, ParseCase{"Unclosed", "(10F8.3"},
                    ParseCase{"Empty", "()"}, ParseCase{"NoDataField", "(1X,/)"},
                    ParseCase{"GroupReadsNothing", "(F5.0,(1X))"},
                    ParseCase{"NestedGroupReadsNothing", "(999999(999999(1X),F5.0))"},
                    ParseCase{"NestedTooDeep",
                              std::string(20, '(') + "F5.0" + std::string(20, ')')},
                    ParseCase{"UnknownDescriptor", "(10Q8.3)"}, ParseCase{"TextField", "(20A4)"},
                    ParseCase{"ZeroRepeat", "(0F5.0)"}, ParseCase{"ZeroWidth", "(F0.0)"},
                    ParseCase{"BlanksAsZeros", "(BZ,F5.0)"}, ParseCase{"Free", "(FREE)"},
                    ParseCase{"Binary", "(BINARY)"}, ParseCase{"Blank", "   "}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
