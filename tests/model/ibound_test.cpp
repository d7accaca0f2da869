// IBOUND of one layer from BAS.DAT in the classic basic-package layout.
#include "model/ibound.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "e2e/velmor_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

// Tallies of one layer's cells: zero counts as inactive and a negative code as constant head;
// positive codes are not counted.
struct Codes {
    std::int64_t inactive = 0, constantHead = 0;
};
Codes codesOf(IboundLayer const& layer) {
    Codes c;
    for (std::int32_t v : layer.values.values()) {
        // A comparison adds 1 when true and 0 when false.
        c.inactive += v == 0;
        c.constantHead += v < 0;
    }
    return c;
}

// The basic-package files of the flow model's own test problems and of the tracker's example,
// each array read as the flow model reads it: a row at a time, each row a new record (ibs.bas
// gives 12 values to a row with the format (20I3)). Counts checked by a separate reading.
struct RealCase {
    // The layer counts from 1, as readIbound takes it, and the last two numbers are the tallies
    // expected of that layer alone.
    std::string_view name, folder, file;
    std::int32_t nrow, ncol, layer;
    std::int64_t inactive, constantHead;
};
class RealBasFile : public TestDirectory, public testing::WithParamInterface<RealCase> {};

TEST_P(RealBasFile, GivesTheCodesOfItsLayer) {
    RealCase const& c = GetParam();
    fs::path const source = e2e::sharedFixture(std::string(c.folder));
    if (source.empty()) GTEST_SKIP() << "../shared is absent";
    // The reader is given only a directory and looks for BAS.DAT in it, so the source file is
    // copied under that name.
    fs::copy_file(source / c.file, dir / "BAS.DAT");
    IboundLayer const layer = readIbound(dir, c.nrow, c.ncol, c.layer);
    // Stops here with the reader's own reason, since the counts below mean nothing for a layer
    // that was not read.
    ASSERT_TRUE(layer.read()) << layer.unread;
    EXPECT_EQ(layer.values.nrow(), c.nrow);
    Codes const codes = codesOf(layer);
    EXPECT_EQ(codes.inactive, c.inactive);
    EXPECT_EQ(codes.constantHead, c.constantHead);
}

// The ibs rows fill 12 of the format's 20 fields: a reader that did not start a new record at row
// 2 would be 8 fields off from there on. The generator turns the name into part of the test's
// name, so it must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Ibound, RealBasFile,
    testing::Values(RealCase{"TwriLayer1", "mf96-twri", "twri.bas", 15, 15, 1, 0, 15},
                    RealCase{"TwriLayer3", "mf96-twri", "twri.bas", 15, 15, 3, 0, 0},
                    RealCase{"IbsLayer2RowsShorterThanTheFormat", "mf96-ibs", "ibs.bas", 10, 12, 2,
                             0, 20},
                    RealCase{"Tlkp1Layer4", "mf96-tlkp1", "tlkp1.bas", 1, 13, 4, 0, 2},
                    RealCase{"DemoSConstants", "modpath-demo-s", "demo-s.bas", 27, 27, 5, 0, 0}),
    [](auto const& row) { return std::string(row.param.name); });

class Ibound : public TestDirectory {};

TEST_F(Ibound, TheExampleModelFixesItsEdge) {
    fs::copy_file(fs::path(VELMOR_SOURCE_DIR) / "examples" / "BAS.DAT", dir / "BAS.DAT");
    IboundLayer const layer = readIbound(dir, 25, 30, 1);
    ASSERT_TRUE(layer.read()) << layer.unread;
    // Top and bottom rows give 2 x 30 cells; the two side columns add 2 x 23, as their corners are
    // already counted in the 25 rows: 106 in all.
    EXPECT_EQ(codesOf(layer).constantHead, 2 * 30 + 2 * 23);
    // Indices are row and column from 1: this is a corner of the edge, the next one a cell of the
    // interior.
    EXPECT_EQ(layer.values(1, 1), -1);
    EXPECT_EQ(layer.values(13, 17), 1);
}

TEST_F(Ibound, AFileWithoutTheArraysSaysWhy) {
    // Two layers of 2 rows x 3 columns. Later cases put two more records after this head, and then
    // the arrays.
    std::string const head = "title\n\n         2         2         3         1         4\n";
    writeFile(dir / "BAS.DAT", head);  // all velmor itself reads
    EXPECT_EQ(readIbound(dir, 2, 3, 1).unread, "BAS.DAT holds no IBOUND arrays");
    // The last line is a control record in ten-column fields that sets all of layer 1 to the
    // constant 1. Nothing follows it, so layer 2 is missing while layer 1 can still be read.
    writeFile(dir / "BAS.DAT", head + " 11\n 0 0\n         0         1\n");
    EXPECT_EQ(readIbound(dir, 2, 3, 2).unread, "BAS.DAT holds no IBOUND array for layer 2");
    IboundLayer const first = readIbound(dir, 2, 3, 1);
    EXPECT_TRUE(first.read());
    EXPECT_EQ(codesOf(first).inactive, 0);
    writeFile(dir / "BAS.DAT", head + " 11\n 0 0\nEXTERNAL 33 1 (FREE) 0\n");
    EXPECT_EQ(readIbound(dir, 2, 3, 1).unread,
              "BAS.DAT: IBOUND of layer 1: EXTERNAL unit 33 is named only in the model's name "
              "file; give the array as INTERNAL or OPEN/CLOSE");
    writeFile(dir / "BAS.DAT", head + " 11\n 0 0\nINTERNAL 1 (FREE) 0\n1 0 1.5\n1 1 1\n");
    EXPECT_EQ(readIbound(dir, 2, 3, 1).unread,
              "BAS.DAT: IBOUND of layer 1 holds a value that is not an integer");
    // the whole range of the 32-bit integer IBOUND is, and no more
    writeFile(dir / "BAS.DAT",
              head + " 11\n 0 0\nINTERNAL 1 (FREE) 0\n-2147483648 0 2147483647\n1 1 1\n");
    IboundLayer const extremes = readIbound(dir, 2, 3, 1);
    ASSERT_TRUE(extremes.read()) << extremes.unread;
    EXPECT_EQ(extremes.values(1, 1), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(extremes.values(1, 3), std::numeric_limits<std::int32_t>::max());
    // One below the smallest 32-bit integer: it must be refused, not wrapped round to 2147483647,
    // and the reason is the same as for a fraction.
    writeFile(dir / "BAS.DAT", head + " 11\n 0 0\nINTERNAL 1 (FREE) 0\n-2147483649 0 1\n1 1 1\n");
    EXPECT_EQ(readIbound(dir, 2, 3, 1).unread,
              "BAS.DAT: IBOUND of layer 1 holds a value that is not an integer");
    fs::remove(dir / "BAS.DAT");
    EXPECT_EQ(readIbound(dir, 2, 3, 1).unread, "BAS.DAT cannot be read");
}

}  // namespace
}  // namespace velmor
