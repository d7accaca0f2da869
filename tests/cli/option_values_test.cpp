// The numbers that the companion commands' options hold, read by one rule for all three.
#include "cli/option_values.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "base/failure.hpp"

namespace velmor {
namespace {

TEST(OptionValues, NumbersAreTheWholeArgument) {
    EXPECT_EQ(wholeNumber("3"), 3);
    EXPECT_EQ(wholeNumber("+3"), 3);
    EXPECT_EQ(wholeNumber("-12"), -12);
    EXPECT_EQ(wholeNumber("2147483647"), 2147483647);
    // One leading sign is allowed, but no blanks, fraction or exponent; 2147483648 is one more
    // than the largest 32-bit int and is refused, not wrapped.
    for (char const* bad : {"", "+", "+-3", " 3", "3 ", "3.0", "1e2", "x", "2147483648", "3,4"})
        EXPECT_FALSE(wholeNumber(bad)) << '\'' << bad << '\'';

    EXPECT_EQ(realNumber("0.3"), 0.3);
    EXPECT_EQ(realNumber("+100"), 100.0);
    EXPECT_EQ(realNumber("-1.5e5"), -150000.0);
    EXPECT_EQ(realNumber("7"), 7.0);
    // Text that stands for no finite number is refused as well: nan and inf by name, and 1e400
    // because it exceeds the largest double. The Fortran exponent in 1.5D0 is not accepted either.
    for (char const* bad : {"", "nan", "inf", "-inf", "1e400", "0.3 ", "1,5", "1.5D0", "abc"})
        EXPECT_FALSE(realNumber(bad)) << '\'' << bad << '\'';
}

TEST(OptionValues, ListsAreTheirItemsBetweenCommas) {
    EXPECT_EQ(commaItems("3,11,10"), (std::vector<std::string_view>{"3", "11", "10"}));
    // Empty items are kept, so there is always one item more than there are commas: three commas
    // here give four items, and the empty text below gives one.
    EXPECT_EQ(commaItems("1,,2,"), (std::vector<std::string_view>{"1", "", "2", ""}));
    EXPECT_EQ(commaItems(""), std::vector<std::string_view>{""});
    EXPECT_EQ(realPair("2500,-300.5"), (std::pair{2500.0, -300.5}));
    EXPECT_EQ(realPair("+1e3,0"), (std::pair{1000.0, 0.0}));
    // A pair needs exactly two items and each must be a whole number text by itself, so the blank
    // in "1, 2" already spoils the second.
    for (char const* bad : {"1", "1,", ",2", "1,2,3", "1;2", "x,1", "1, 2", "nan,0"})
        EXPECT_FALSE(realPair(bad)) << '\'' << bad << '\'';
}

// Runs `read` on the options given and returns what it ended with, or "" when it did not end.
std::string failureOf(std::vector<std::pair<std::string, std::string>> const& given,
                      std::function<void(CommandArguments const&)> const& read) {
    CommandArguments arguments;
    for (auto const& [name, value] : given) arguments.add(name, value);
    try {
        read(arguments);
    } catch (Failure const& failed) {
        // Only the reason is compared, and an exception of another type is not caught here, so it
        // fails the test.
        return failed.reason;
    }
    return "";
}

TEST(OptionValues, AnOptionThatIsNoNumberEndsTheCommandNamingIt) {
    CommandArguments none;
    // The default serves only when the option is absent; realOption and pairOption have none and
    // come back empty.
    EXPECT_EQ(integerOption(none, "layer", 1), 1);
    EXPECT_FALSE(realOption(none, "porosity"));
    EXPECT_FALSE(pairOption(none, "origin"));
    CommandArguments some;
    some.add("layer", "2");
    some.add("layer", "3");  // the last one given counts
    some.add("porosity", "0.25");
    some.add("origin", "10,-20");
    EXPECT_EQ(integerOption(some, "layer", 1), 3);
    EXPECT_EQ(realOption(some, "porosity"), 0.25);
    EXPECT_EQ(pairOption(some, "origin"), (std::pair{10.0, -20.0}));

    // A value that is present but unreadable does not fall back to the default 1. The line repeats
    // the option and its text as given, then says what was expected.
    EXPECT_EQ(failureOf({{"layer", "two"}}, [](auto const& a) { integerOption(a, "layer", 1); }),
              "--layer two: not a whole number");
    EXPECT_EQ(failureOf({{"porosity", "0,3"}}, [](auto const& a) { realOption(a, "porosity"); }),
              "--porosity 0,3: not a number");
    EXPECT_EQ(failureOf({{"origin", "10"}}, [](auto const& a) { pairOption(a, "origin"); }),
              "--origin 10: not X,Y (two numbers and a comma between them)");
}

}  // namespace
}  // namespace velmor
