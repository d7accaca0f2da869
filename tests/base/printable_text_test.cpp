#include "base/printable_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmor {
namespace {

struct PrintableCase {
    std::string_view name;
    std::string text;
    std::size_t limit;
    std::string_view expected;
};

class Printable : public testing::TestWithParam<PrintableCase> {};

TEST_P(Printable, KeepsTheMessageOnOneLineAndNoEscapeReachesTheTerminal) {
    PrintableCase const& c = GetParam();
    EXPECT_EQ(printable(c.text, c.limit), c.expected);
}

constexpr std::size_t all = std::string_view::npos;

INSTANTIATE_TEST_SUITE_P(
    Messages, Printable,
    testing::Values(
        PrintableCase{"PlainNameAsItIs", "RESULT1.DAT", all, "RESULT1.DAT"},
        PrintableCase{"LineEndsAndTabsByName", "a\nb\r\tc", all, "a\\nb\\r\\tc"},
        // an ANSI sequence that would clear the screen shows as text
        PrintableCase{"TerminalEscape", "x\x1b[2J", all, "x\\x1b[2J"},
        PrintableCase{"NulAndDel", std::string("a\0b\x7f", 4), all, "a\\x00b\\x7f"},
        // the DOS form of a model file's path reads as it was written
        PrintableCase{"BackslashAsItIs", "C:\\model\\delr.txt", all, "C:\\model\\delr.txt"},
        PrintableCase{"Utf8Kept", "K\xc3\xb6ln/\xe2\x82\xac", all, "K\xc3\xb6ln/\xe2\x82\xac"},
        // CSI (U+009B) is a control character to many terminals
        PrintableCase{"C1ControlEscaped",
                      "a\xc2\x9b"
                      "2J",
                      all, "a\\xc2\\x9b2J"},
        PrintableCase{"InvalidUtf8Escaped", "a\xff\xc3(", all, "a\\xff\\xc3("},
        PrintableCase{"OverlongFormEscaped", "\xc0\xaf", all, "\\xc0\\xaf"},
        PrintableCase{"CutAtTheLimit", "abcdef", 3, "abc..."},
        PrintableCase{"EscapesCountAsOneByte", "\n\n\n\n", 2, "\\n\\n..."},
        // the euro sign's three bytes do not fit in two: the character goes whole
        PrintableCase{"NoHalfCharacter", "a\xe2\x82\xac", 2, "a..."},
        PrintableCase{"LimitOfTheWholeText", "abc", 3, "abc"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
