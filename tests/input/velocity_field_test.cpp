/*
 * Feeds hand-built VELOCITY.DAT texts to readVelocityReported and compares the four kept blocks,
 * the console notice and the reported failure with exact expectations. Text flows from
 * velocityText, directly or through wrapped and singleCell, into the fixture's write, which puts
 * it in the test's own directory for the reader to find. Successful reads are checked value by
 * value; failing ones mostly go through stopOf, which turns the thrown Failure into a ShownFailure
 * and hands back the console text. A write has to come before the read it serves, except where the
 * file's absence is the case under test.
 */
#include "input/velocity_field.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "run/input_report.hpp"
#include "shown_failure.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

// Sets the two counts alone, so a test that comes to depend on another member of the geometry has
// to set it itself.
GridGeometry grid(std::int32_t nrow, std::int32_t ncol) {
    GridGeometry g;
    g.nrow = nrow;
    g.ncol = ncol;
    return g;
}

class VelocityFile : public testing_support::TestDirectory {
protected:
    // The reader is handed only the directory, so the file name here must stay the one it looks
    // for.
    void write(std::string const& text) { testing_support::writeFile(dir / "VELOCITY.DAT", text); }

    // The run's end as the reader decides it, with what it wrote before.
    testing_support::ShownFailure stopOf(GridGeometry const& g, std::string& console) {
        // Declared outside the try so that what was written before the throw can still be read in
        // the handler.
        std::ostringstream out;
        try {
            readVelocityReported(dir, g, out);
        } catch (Failure const& failure_) {
            // Only a Failure is caught; another exception, such as std::bad_alloc, passes through
            // and fails the test by itself.
            testing_support::ShownFailure const stop = testing_support::shown(failure_);
            // The caller's string is replaced here alone: after a read that does not stop it keeps
            // its former content.
            console = out.str();
            return stop;
        }
        // FAIL() cannot stand in a function that returns a value, so the failure is recorded and
        // an empty result follows, which the caller's own comparisons then meet.
        ADD_FAILURE() << "the read did not stop";
        return {};
    }
};

// Six blocks of a 2 x 3 grid, block b holding b*10 + the cell's position 1..6 row by row, each
// block given as its lines (already wrapped).
std::string velocityText(std::vector<std::string> const& blockLines) {
    // Block 1 has this single header line, while each later block has two. The end-of-file
    // diagnostics count header lines by that layout.
    std::string text = "  VELOCITY FIELD of the test model\n";
    // Indexes blockLines up to 5, so the vector must hold six entries, in block order.
    for (std::size_t b = 0; b < 6; ++b) {
        if (b > 0) text += " header line A of block " + std::to_string(b + 1) + "\n  header B\n";
        // Nothing is added after the block: its text must bring its own final newline, or the next
        // header would run on behind the last value. An empty entry as the last block makes a file
        // that ends early.
        std::string block = blockLines[b];
        text += block;
    }
    return text;
}

// The same block values written in a given way: `perLine` values to a line, `tail` after the
// last value of each block.
std::string wrapped(std::size_t perLine, std::string const& tail) {
    std::vector<std::string> blocks;
    for (int b = 1; b <= 6; ++b) {
        std::string lines;
        for (int k = 1; k <= 6; ++k) {
            // Block 2, position 4 gives 24.5E-03: the tens name the block and the units the cell,
            // so a value that lands in the wrong place shows where it came from.
            lines += "  " + std::to_string(b * 10 + k) + ".5E-03";
            // Position 6 closes the line even when perLine does not divide 6: with 4 to a line the
            // breaks come after positions 4 and 6. The tail goes before the last newline, on the
            // same line as the final value.
            if (std::size_t(k) % perLine == 0 || k == 6) lines += (k == 6 ? tail : "") + "\n";
        }
        blocks.push_back(lines);
    }
    return velocityText(blocks);
}

struct WrapCase {
    std::string_view name;
    std::string text;
};

// WithParamInterface adds the parameter to a fixture that already is a test; TestWithParam would
// bring in a second testing::Test base.
class VelocityWrapping : public VelocityFile, public testing::WithParamInterface<WrapCase> {};

TEST_P(VelocityWrapping, GivesTheSameField) {
    write(GetParam().text);
    std::ostringstream console;
    VelocityField const field = readVelocityReported(dir, grid(2, 3), console);
    EXPECT_EQ(console.str(), " \n  Read file VELOCITY.DAT\n");
    // The order must match blockNumber below: the column and row components at the centre come
    // from blocks 2 and 3, those at the face from 5 and 6. Blocks 1 and 4 have no array to
    // compare.
    GridArray<double> const* blocks[] = {&field.vColCentre, &field.vRowCentre, &field.vColFace,
                                         &field.vRowFace};
    int const blockNumber[] = {2, 3, 5, 6};
    for (int m = 0; m < 4; ++m) {
        // These two stop the test on a wrong size, because the loops below would otherwise index
        // outside the array.
        ASSERT_EQ(blocks[m]->nrow(), 2);
        ASSERT_EQ(blocks[m]->ncol(), 3);
        // GridArray is indexed from 1. For block 5, row 2, column 3 the expected text is 50 + 1 *
        // 3 + 3 = 56, so 56.5E-03, and converting that same text with stod allows an exact
        // comparison.
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 3; ++j)
                EXPECT_EQ(
                    (*blocks[m])(i, j),
                    std::stod(std::to_string(blockNumber[m] * 10 + (i - 1) * 3 + j) + ".5E-03"))
                    << "block " << blockNumber[m] << " (" << i << ", " << j << ")";
    }
}

// Each layout holds the same values in the kept blocks, so one expectation serves them all.
// CommasAndRepeats also breaks block 1 after two values and puts an empty line between the rows of
// block 5; its 6*0 stands for six zeros.
INSTANTIATE_TEST_SUITE_P(
    Layouts, VelocityWrapping,
    testing::Values(WrapCase{"OneRowPerLine", wrapped(3, "")},
                    WrapCase{"AllOnOneLine", wrapped(6, "")},
                    WrapCase{"OnePerLine", wrapped(1, "")},
                    WrapCase{"WrappedAcrossRows", wrapped(4, "")},  // 4 values, then 2
                    // the next header read takes the line after the block's last value
                    WrapCase{"TextAfterTheLastValue", wrapped(3, "  1.0 99 block end")},
                    WrapCase{
                        "CommasAndRepeats",
                        velocityText({"11.5E-03,12.5E-03\n13.5E-03 14.5E-03,15.5E-03 16.5E-03\n",
                                      "21.5E-03 22.5E-03 23.5E-03 24.5E-03 25.5E-03 26.5E-03\n",
                                      "31.5E-03 32.5E-03 33.5E-03 34.5E-03 35.5E-03 36.5E-03\n",
                                      "6*0\n",  // block 4 is never used
                                      "51.5E-03 52.5E-03 53.5E-03\n\n54.5E-03 55.5E-03 56.5E-03\n",
                                      "61.5E-03 62.5E-03 63.5E-03 64.5E-03 65.5E-03 66.5E-03\n"})},
                    WrapCase{"DosLineEnds",
                             [] {
                                 std::string text = wrapped(3, ""), dos;
                                 // Each newline becomes a carriage return and a newline, so the
                                 // return directly follows the last digits of a line and must not
                                 // be taken as part of the number.
                                 for (char c : text)
                                     dos += c == '\n' ? std::string("\r\n") : std::string(1, c);
                                 return dos;
                             }()}),
    [](auto const& row) { return std::string(row.param.name); });

// A 1 x 1 grid whose stored blocks all hold `value`.
std::string singleCell(std::string const& value, std::string const& unused = "0.0") {
    // `value` goes to blocks 2, 3, 5 and 6 and `unused` to 1 and 4. A bad `value` is therefore
    // first met in block 2, a bad `unused` in block 1, which the failure cases count on.
    return velocityText(
        {unused + "\n", value + "\n", value + "\n", unused + "\n", value + "\n", value + "\n"});
}

struct NoDataCase {
    std::string_view name, written;
    double expected;
};

class VelocityNoData : public VelocityFile, public testing::WithParamInterface<NoDataCase> {};

TEST_P(VelocityNoData, AppliesTheLimit) {
    write(singleCell(std::string(GetParam().written)));
    std::ostringstream console;
    VelocityField const field = readVelocityReported(dir, grid(1, 1), console);
    for (GridArray<double> const* block :
         {&field.vColCentre, &field.vRowCentre, &field.vColFace, &field.vRowFace}) {
        double const v = (*block)(1, 1);
        // NaN compares unequal even to itself, so EXPECT_EQ could not pass for the case that
        // expects one.
        if (std::isnan(GetParam().expected)) {
            EXPECT_TRUE(std::isnan(v)) << v;
        } else {
            EXPECT_EQ(v, GetParam().expected);
        }
    }
}

// A value at or above the limit becomes 0, and there is no limit on the negative side, so -1E+30
// stays. 1E+29 as a double lies just below the limit and is kept. Infinity is above it; NaN fails
// the comparison and so stays NaN.
INSTANTIATE_TEST_SUITE_P(
    Values, VelocityNoData,
    testing::Values(NoDataCase{"AboveTheLimit", "1E+30", 0.0},
                    NoDataCase{"DoubleOneE29IsBelowTheLimit", "1E+29", 1E+29},
                    NoDataCase{"TheLimitItself", "1.0000000150474662E+29", 0.0},
                    NoDataCase{"LargeNegativeStays", "-1E+30", -1E+30},
                    NoDataCase{"InfinityIsNoData", "Infinity", 0.0},
                    NoDataCase{"NotANumberStays", "NaN", std::numeric_limits<double>::quiet_NaN()},
                    NoDataCase{"OrdinaryValue", "-0.1234567E-03", -0.1234567E-03}),
    [](auto const& row) { return std::string(row.param.name); });

struct FailureCase {
    std::string_view name;
    std::string text;
    std::string line;
    // In the cases below, true goes with a file that ends too early and false with a value that
    // cannot be read.
    bool onStandardError;
    std::string diagnostic;  // where the file failed, on a line of its own
};

class VelocityFailure : public VelocityFile, public testing::WithParamInterface<FailureCase> {};

TEST_P(VelocityFailure, EndsTheRunAfterTheNotice) {
    write(GetParam().text);
    std::string console;
    testing_support::ShownFailure const stop = stopOf(grid(1, 1), console);
    // The file was opened in each of these cases, even the empty one, so the notice must already
    // be out when the read stops.
    EXPECT_EQ(console, " \n  Read file VELOCITY.DAT\n");
    EXPECT_EQ(stop.line, GetParam().line);
    EXPECT_EQ(stop.onStandardError, GetParam().onStandardError);
    EXPECT_EQ(stop.diagnostic, GetParam().diagnostic);
}

std::string const readError = "Error reading file VELOCITY.DAT";
std::string const endOfFile = "velmor: end of file met while reading VELOCITY.DAT";

// Each case appends the block number and the rest, so the full diagnostic is compared and not just
// a part of it.
std::string const at = "velmor: VELOCITY.DAT block ";

// The grid is 1 x 1, hence row 1, column 1 throughout. The bad values in blocks 1 and 4 show that
// blocks which are not kept are still checked. Of the 60 sevens 40 are shown, followed by three
// dots, so the control byte behind them does not appear; in the next case the byte 7f is shown as
// four printable characters.
INSTANTIATE_TEST_SUITE_P(
    Files, VelocityFailure,
    testing::Values(
        FailureCase{"BadValueInBlockOne", singleCell("1.0", "x1"), readError, false,
                    at + "1, row 1, column 1: 'x1' is not a number"},
        FailureCase{"BadValueInBlockFour",
                    velocityText({"0\n", "1\n", "1\n", "0.5.5\n", "1\n", "1\n"}), readError, false,
                    at + "4, row 1, column 1: '0.5.5' is not a number"},
        FailureCase{"BadValueInAStoredBlock",
                    velocityText({"0\n", "1\n", "1\n", "0\n", "1\n", "1..\n"}), readError, false,
                    at + "6, row 1, column 1: '1..' is not a number"},
        FailureCase{"ZeroRepeatCount", singleCell("0*1.0"), readError, false,
                    at + "2, row 1, column 1: '0*1.0' is not a number"},
        // a long item is cut, a byte that would not show is escaped
        FailureCase{"LongItemIsCut", singleCell(std::string(60, '7') + "\x01x"), readError, false,
                    at + "2, row 1, column 1: '" + std::string(40, '7') + "...' is not a number"},
        FailureCase{"ControlCharacterEscaped", singleCell("1\x7f"), readError, false,
                    at + "2, row 1, column 1: '1\\x7f' is not a number"},
        FailureCase{"EmptyFile", "", endOfFile, true, at + "1: the file ends before header line 1"},
        FailureCase{"EndInsideTheLastBlock", velocityText({"0\n", "1\n", "1\n", "0\n", "1\n", ""}),
                    endOfFile, true, at + "6, row 1, column 1: the file ends before this value"},
        FailureCase{"EndInAHeader", "header\n0.0\nonly one header line\n", endOfFile, true,
                    at + "2: the file ends before header line 2"}),
    [](auto const& row) { return std::string(row.param.name); });

// The row and column of a value that is not a number count row by row over the grid.
TEST_F(VelocityFile, DiagnosticNamesTheRowAndColumn) {
    // The lines hold 4, 5 and 4 values, so they do not match the rows. Eleven values precede abc,
    // and 11 = 2 * 5 + 1 puts it in row 3, column 2.
    std::string block5 = "1 2 3 4\n5 6 7 8 9\n10 11 abc 13";  // value 12 of a 3 x 5 grid
    write(velocityText({"15*0\n", "15*0\n", "15*0\n", "15*0\n", block5 + "\n", "15*0\n"}));
    std::string console;
    testing_support::ShownFailure const stop = stopOf(grid(3, 5), console);
    EXPECT_EQ(stop.line, readError);
    EXPECT_EQ(stop.diagnostic,
              "velmor: VELOCITY.DAT block 5, row 3, column 2: 'abc' is not a number");
}

// A file of another grid says so, smaller or larger, and not which value its header met;
// one of the same grid that ends early still names the value.
TEST_F(VelocityFile, AFileOfAnotherGridSaysSo) {
    // Six equal blocks, ten values to a line. When the count divides by ten, the added newline
    // leaves an empty line after each block.
    auto blocksOf = [](int values) {
        std::string block;
        for (int k = 1; k <= values; ++k) block += (k % 10 == 0 ? "1.0\n" : "1.0 ");
        return velocityText(std::vector<std::string>(6, block + "\n"));
    };
    std::string console;
    // Block 1 needs 27 * 27 = 729 values but has 420, so a plain read would run into the header of
    // block 2 and complain about a word there.
    write(blocksOf(420));  // 21 x 20 cells
    EXPECT_EQ(stopOf(grid(27, 27), console).diagnostic,
              "velmor: VELOCITY.DAT holds 420 values before the header of block 2, where "
              "BAS.DAT's grid of 27 x 27 needs 729: it belongs to another grid");
    // With 900 values block 1 is full on its 73rd line, and the surplus lines stand where the
    // header of block 2 is due. The message must still count all 900.
    write(blocksOf(900));
    testing_support::ShownFailure const larger = stopOf(grid(27, 27), console);
    EXPECT_EQ(larger.line, readError);
    EXPECT_EQ(larger.diagnostic,
              "velmor: VELOCITY.DAT holds 900 values before the header of block 2, where "
              "BAS.DAT's grid of 27 x 27 needs 729: it belongs to another grid");
    // Block 1 has the four values a 2 x 2 grid needs, so the missing fourth value of block 6 is
    // named by its place.
    write(velocityText({"4*0\n", "4*0\n", "4*0\n", "4*0\n", "4*0\n", "3*0\n"}));
    EXPECT_EQ(stopOf(grid(2, 2), console).diagnostic,
              "velmor: VELOCITY.DAT block 6, row 2, column 2: the file ends before this value");
}

// A file of many pieces: every value read as it is in the whole text, to the last bit, and the
// values that straddle the ends of the reader's pieces among them.
TEST_F(VelocityFile, StreamedReadGivesTheValuesOfTheWholeText) {
    std::int32_t const nrow = 120, ncol = 110;  // about 1.2 MB of text
    // A fixed seed makes the same text on each run, so a failure can be repeated.
    std::uint64_t seed = 7;
    // Relies on unsigned 64-bit arithmetic wrapping round; each call advances seed and returns its
    // new value.
    auto next = [&] { return seed = seed * 6364136223846793005u + 1442695040888963407u; };
    std::vector<std::string> blocks;
    for (int b = 1; b <= 6; ++b) {
        std::string lines;
        char buf[48];
        for (std::int32_t k = 1; k <= nrow * ncol; ++k) {
            // The shift leaves 53 bits, as many as a double holds exactly. Dividing by 2^53 gives
            // a number from 0 up to but not including 1, so v lies between -1e-3 and 1e-3.
            double const v = (double(next() >> 11) / 9007199254740992.0 - 0.5) * 2e-3;
            // the flow model's E15.7, sometimes longer or unusual forms the general way reads
            switch (next() % 50) {
                case 0:
                    std::snprintf(buf, sizeof buf, " %.17G", v);
                    break;
                case 1:  // a D exponent
                    std::snprintf(buf, sizeof buf, " %.6E", v);
                    *std::strchr(buf, 'E') = 'D';
                    break;
                case 2:
                    std::snprintf(buf, sizeof buf, " 1.0E+30");
                    break;
                default:
                    // The longest form in this range, such as -1.2345678E-04, takes 14 characters,
                    // so a width of 15 leaves at least one blank between neighbours.
                    std::snprintf(buf, sizeof buf, "%15.7E", v);
                    break;
            }
            lines += buf;
            if (k % 10 == 0 || k == nrow * ncol) lines += '\n';
        }
        blocks.push_back(lines);
    }
    std::string const text = velocityText(blocks);
    write(text);
    std::ostringstream console;
    VelocityField const streamed = readVelocityReported(dir, grid(nrow, ncol), console);
    // parseVelocityField is given no grid, so the arrays must already have the grid's size when it
    // is called.
    VelocityField whole{GridArray<double>(nrow, ncol), GridArray<double>(nrow, ncol),
                        GridArray<double>(nrow, ncol), GridArray<double>(nrow, ncol)};
    GridArray<double> scratch(nrow, ncol);
    parseVelocityField(text, whole, scratch);
    // and each value of block 6 as from_chars converts its text
    std::string_view rest(text);
    rest.remove_prefix(rest.find("header line A of block 6"));
    // Drops the rest of the first header line and then the second, which leaves `rest` at the
    // first value of block 6.
    for (int header = 0; header < 2; ++header) rest.remove_prefix(rest.find('\n') + 1);
    std::vector<double> block6;
    for (std::size_t p = 0; block6.size() < std::size_t(nrow * ncol);) {
        p = rest.find_first_not_of(" \n", p);
        std::size_t const end = rest.find_first_of(" \n", p);
        std::string token(rest.substr(p, end - p));
        // from_chars knows no D exponent: it would stop at the letter and turn 1.5D-04 into 1.5.
        for (char& c : token)
            if (c == 'D') c = 'E';
        double v = 0.0;
        std::from_chars(token.data(), token.data() + token.size(), v);
        // Applies the reader's own no-data rule, so that the 1.0E+30 entries are expected as 0.
        block6.push_back(v >= noDataLimit ? 0.0 : v);
        p = end;
    }
    for (GridArray<double> const* kept :
         {&streamed.vColCentre, &streamed.vRowCentre, &streamed.vColFace, &streamed.vRowFace}) {
        GridArray<double> const& same = kept == &streamed.vColCentre   ? whole.vColCentre
                                        : kept == &streamed.vRowCentre ? whole.vRowCentre
                                        : kept == &streamed.vColFace   ? whole.vColFace
                                                                       : whole.vRowFace;
        // Comparing bytes is stricter than ==, which would accept -0.0 for 0.0.
        ASSERT_EQ(0, std::memcmp(kept->values().data(), same.values().data(),
                                 kept->values().size_bytes()));
    }
    // The comparison above sets two reads by the project's own code against each other; here block
    // 6 is held against the standard library's conversion.
    for (std::size_t k = 0; k < block6.size(); ++k)
        ASSERT_EQ(streamed.vRowFace.values()[k], block6[k]) << "value " << k + 1 << " of block 6";
}

TEST_F(VelocityFile, MissingFileGivesTheOpenMessageAndNoNotice) {
    std::string console;
    testing_support::ShownFailure const stop = stopOf(grid(2, 2), console);
    // The notice must wait until the file is open, so nothing may have been written here.
    EXPECT_EQ(console, "");
    EXPECT_EQ(stop.line, "Error opening file VELOCITY.DAT or file does not exist");
    EXPECT_FALSE(stop.onStandardError);
}

TEST_F(VelocityFile, GridBeyondMemoryIsReportedBeforeTheFileIsOpened) {
    std::ostringstream console;  // no VELOCITY.DAT at all: the arrays come first
    // About 4.6e18 cells of 8 bytes exceed what a 64-bit size can count, so the size computation
    // must not wrap to a small number. The second grid's 2^40 cells, 8 TiB for one array, can be
    // counted but are expected to be refused.
    EXPECT_THROW(readVelocityReported(dir, grid(INT32_MAX, INT32_MAX), console), std::bad_alloc);
    EXPECT_THROW(readVelocityReported(dir, grid(1 << 20, 1 << 20), console), std::bad_alloc);
    EXPECT_EQ(console.str(), "");
}

// The text gives block 1 a header line and an empty line, and each of the other five blocks two
// header lines and an empty line.
TEST_F(VelocityFile, NegativeCountsGiveEmptyArrays) {
    // Each block of no value still takes a line, as a read with nothing to fill does.
    write("h\n\nh\nh\n\nh\nh\n\nh\nh\n\nh\nh\n\nh\nh\n\n");
    std::ostringstream console;
    VelocityField const field = readVelocityReported(dir, grid(-3, 4), console);
    // A count of -3 must act as 0 and not reach an array size as a huge unsigned number.
    EXPECT_EQ(field.vColCentre.nrow(), 0);
    EXPECT_EQ(field.vRowFace.values().size(), 0u);
}

}  // namespace
}  // namespace velmor
