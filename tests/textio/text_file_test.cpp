// Text files taken whole or piece by piece: a reader over the pieces of a file reads exactly
// what it reads over the whole text in memory, wherever the pieces happen to end.
#include "textio/text_file.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "test_directory.hpp"
#include "textio/format_read.hpp"

namespace velmor {
namespace {

class TextFile : public testing_support::TestDirectory {
protected:
    std::filesystem::path write(std::string const& text) {
        testing_support::writeFile(dir / "TEXT.DAT", text);
        return dir / "TEXT.DAT";
    }
};

TEST_F(TextFile, PiecesAreWholeLinesAndTogetherTheFile) {
    std::string const text = "first line\n\n" + std::string(50, 'x') + "\nshort\nno line end";
    for (std::size_t buffer : {2u, 7u, 16u, 64u, 1024u}) {
        FileLines file(write(text), buffer);
        ASSERT_TRUE(file.isOpen());
        std::string joined;
        for (std::string_view piece = file.next(); !piece.empty(); piece = file.next()) {
            joined += piece;
            // every piece ends a line, save the file's last
            EXPECT_TRUE(piece.back() == '\n' || joined.size() == text.size()) << buffer;
        }
        EXPECT_EQ(joined, text) << buffer;  // the 50-character line grew the small buffers
        EXPECT_TRUE(file.exhausted());
        EXPECT_EQ(file.readError(), 0);
    }
}

TEST_F(TextFile, WhatCannotBeReadIsNotOpen) {
    EXPECT_FALSE(FileLines(dir / "MISSING.DAT").isOpen());
    EXPECT_FALSE(FileLines(dir).isOpen());  // a directory opens, but gives no text
    FileLines empty(write(""));
    EXPECT_TRUE(empty.isOpen());
    EXPECT_EQ(empty.next(), "");
    EXPECT_TRUE(empty.exhausted());
}

// Every kind of read, in turn, over a text that exercises each rule of the reader; the same
// sequence over the whole text and over the file in pieces of every small size.
struct Step {
    ReadStatus status;
    std::vector<double> values;
    std::string text;
    std::size_t offset, before;
};

std::vector<Step> readAll(FreeFormReader& reader) {
    std::vector<Step> steps;
    InputFormat const format = *InputFormat::parse("(3F5.0)");
    for (int k = 0;; ++k) {
        Step s{};
        std::vector<double> values(std::size_t(2 + k % 7), -1.0);
        std::string text = "-";
        std::int32_t count = -1;
        std::string_view line;
        switch (k % 5) {
            case 0:
                s.status = reader.read({FreeTarget(std::span<double>(values))});
                break;
            case 1:
                s.status = reader.read({FreeTarget(text, 8), count});
                break;
            case 2:
                s.status = readFormatted(reader, format, values);
                break;
            case 3:
                s.status = reader.takeLine(line);
                text = line;
                break;
            default:
                s.status = reader.skipText();
                break;
        }
        s.values = values;
        s.values.push_back(count);
        s.text = text;
        s.offset = reader.offset();
        s.before = reader.valuesBeforeStop();
        steps.push_back(s);
        if (s.status != ReadStatus::ok) return steps;
    }
}

bool operator==(Step const& a, Step const& b) {
    return a.status == b.status && a.values == b.values && a.text == b.text &&
           a.offset == b.offset && a.before == b.before;
}

TEST_F(TextFile, AReaderOverPiecesReadsAsOverTheWholeText) {
    std::string const text =
        "1 2 3\nheading 12 rest\n  1.5  2.5  3.5\n    4\nany line at all\n\n\n  skip me\n"
        " 2*4.5 , ,7\r\n  3*  1e400 nan\nTITLE,7\n    1    2    3    4    5\nlast line\n,\n"
        "1.5+3 1.2345678901234567890123 1e400 -Infinity / 9\nword x\n";
    FreeFormReader whole(text);
    std::vector<Step> const expected = readAll(whole);
    ASSERT_EQ(expected.size(), 12u);
    EXPECT_EQ(expected[5].values, (std::vector<double>{4.5, 4.5, -1, 7, -1, -1, -1, -1}));
    EXPECT_EQ(expected.back().status, ReadStatus::error);  // the x
    EXPECT_EQ(expected.back().before, 1u);
    for (std::size_t buffer = 2; buffer <= 48; ++buffer) {
        FileLines file(write(text), buffer);
        FreeFormReader pieces(file);
        EXPECT_TRUE(readAll(pieces) == expected) << "buffer of " << buffer;
    }
}

}  // namespace
}  // namespace velmor
