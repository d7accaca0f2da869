// The numbers and texts the map's files are made of.
#include "map/markup.hpp"

#include <gtest/gtest.h>

namespace velmor {
namespace {

TEST(Markup, PixelsHaveAtMostTwoDecimals) {
    EXPECT_EQ(pixelText(12.5), "12.5");
    EXPECT_EQ(pixelText(12.004), "12");
    EXPECT_EQ(pixelText(-0.001), "0");
    EXPECT_EQ(pixelText(3.14159), "3.14");
    EXPECT_EQ(pixelText(1000), "1000");
    EXPECT_EQ(pixelText(1.5e70), "1.5e+70");  // too long for two decimals; its exponent whole
}

TEST(Markup, NumbersForPeopleAndForFiles) {
    EXPECT_EQ(readableText(40.0625), "40.06");
    EXPECT_EQ(readableText(0.5), "0.5");
    EXPECT_EQ(readableText(1250), "1250");
    EXPECT_EQ(readableText(500), "500");
    EXPECT_EQ(jsonNumber(0.1), "0.10000000000000001");
    EXPECT_EQ(jsonNumber(-150000), "-150000");
    EXPECT_EQ(jsonNumber(1.0 / 0.0), "null");  // JSON holds no infinity
}

TEST(Markup, TextIsMadeSafeForXmlAndJson) {
    EXPECT_EQ(xmlText("a<b & 'c'"), "a&lt;b &amp; &apos;c&apos;");
    // a result file named for particle 80 (code 128): no UTF-8, so replaced
    EXPECT_EQ(xmlText("RESULT\x80.DAT"), "RESULT\xEF\xBF\xBD.DAT");
    EXPECT_EQ(xmlText("\xCF\x83\x01"), "\xCF\x83\xEF\xBF\xBD");
    EXPECT_EQ(jsonText("a\"b\\c\n\x80"), "a\\\"b\\\\c\\u000a\xEF\xBF\xBD");
}

}  // namespace
}  // namespace velmor
