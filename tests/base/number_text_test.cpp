#include "base/number_text.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>

namespace velmor {
namespace {

// The C library's %.*g is the reference the messages were written with before.
std::string printfG(double value, int digits) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

TEST(SignificantText, IsTheCLibrarysGeneralFormForEveryScaleAndDigitCount) {
    std::mt19937_64 random(17);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> scale(-320, 308);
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

}  // namespace
}  // namespace velmor
