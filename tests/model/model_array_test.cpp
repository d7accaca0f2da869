// One array of a model file through its control record, as every model-file reader takes it.
#include "model/model_array.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "test_directory.hpp"

namespace velmor {
namespace {

using Result = ModelArrayRead::Result;

class ModelArray : public testing_support::TestDirectory {
protected:
    struct Read {
        ModelArrayRead outcome;
        std::vector<double> values;
        std::string rest;  // the next line of the text after the read
    };
    Read read(std::string const& text, std::size_t n, bool wanted = true) {
        FreeFormReader in(text);
        Read r{{}, std::vector<double>(n), {}};
        r.outcome = readModelArray(in, dir, r.values, wanted);
        std::string_view line;
        if (in.takeLine(line) == ReadStatus::ok) r.rest = line;
        return r;
    }
};

TEST_F(ModelArray, EachSourceGivesItsValuesAndLeavesTheNextRecord) {
    Read const constant = read("CONSTANT 2.5\nnext\n", 3);
    EXPECT_EQ(constant.outcome.result, Result::read);
    EXPECT_EQ(constant.values, (std::vector<double>{2.5, 2.5, 2.5}));
    EXPECT_EQ(constant.rest, "next");
    Read const formatted = read("        11        2.(2F4.1)\n 1.0 2.0\n 3.0\nnext\n", 3);
    EXPECT_EQ(formatted.outcome.result, Result::read);
    EXPECT_EQ(formatted.values, (std::vector<double>{2.0, 4.0, 6.0}));
    EXPECT_EQ(formatted.rest, "next");
    testing_support::writeFile(dir / "w.txt", "7 8\n");
    Read const file = read("open/close w.txt 1.0 (free) -1\nnext\n", 2);
    EXPECT_EQ(file.values, (std::vector<double>{7.0, 8.0}));
    EXPECT_EQ(file.rest, "next");
}

// A grid array is read a row at a time: each row starts a record of its own, however many
// fields the format or the line holds.
TEST_F(ModelArray, AGridArrayIsReadRowByRow) {
    std::vector<double> values(4);
    FreeFormReader formatted("         5         1(20I3)\n  1  2\n  3  4\nnext\n");
    EXPECT_EQ(readModelArray(formatted, dir, values, true, 2).result, Result::read);
    EXPECT_EQ(values, (std::vector<double>{1, 2, 3, 4}));
    std::string_view line;
    EXPECT_EQ(formatted.takeLine(line), ReadStatus::ok);
    EXPECT_EQ(line, "next");
    FreeFormReader free("INTERNAL 1 (FREE) 0\n5 6 7\n8 9\n");
    EXPECT_EQ(readModelArray(free, dir, values, true, 2).result, Result::read);
    EXPECT_EQ(values, (std::vector<double>{5, 6, 8, 9}));  // the 7 is past row 1's values
}

TEST_F(ModelArray, WhatIsNotAControlRecordOrCannotBeReadIsSaid) {
    EXPECT_EQ(read("1.0 2.0\n", 2).outcome.result, Result::notControlRecord);
    EXPECT_EQ(read("\n", 2).outcome.result, Result::notControlRecord);
    Read const bad = read("INTERNAL 1.0 (FREE) 0\n1.0 x\n", 2);
    EXPECT_EQ(bad.outcome.result, Result::failed);
    EXPECT_EQ(bad.outcome.reason, "'x' is not a number");
    EXPECT_EQ(bad.outcome.line, 2u);
    EXPECT_FALSE(bad.outcome.positionKnown);
    Read const outside = read("OPEN/CLOSE ../w.txt 1.0 (FREE) 0\nnext\n", 2);
    EXPECT_EQ(outside.outcome.reason,
              "OPEN/CLOSE file '../w.txt' is not inside the model directory");
    EXPECT_TRUE(outside.outcome.positionKnown);
    EXPECT_EQ(outside.outcome.line, 1u);
    testing_support::writeFile(dir / "w.txt", "7\ny 8\n");
    Read const inFile = read("OPEN/CLOSE w.txt 1.0 (FREE) 0\nnext\n", 2);
    EXPECT_EQ(inFile.outcome.reason, "OPEN/CLOSE file 'w.txt' line 2: 'y' is not a number");
    EXPECT_EQ(inFile.outcome.line, 1u);  // the control record's
    // passed over where it is not wanted: another place is not even looked at
    EXPECT_EQ(read("EXTERNAL 33 1.0 (FREE) 0\nnext\n", 2, false).outcome.result, Result::read);
}

}  // namespace
}  // namespace velmor
