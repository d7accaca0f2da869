#include "convert/grid_files.hpp"

#include <gtest/gtest.h>

#include "model/bcf_arrays.hpp"
#include "textio/fixed_fields.hpp"

namespace velmor {
namespace {

ModelGrid grid(std::int32_t nlay) {
    ModelGrid g;
    g.nlay = nlay;
    g.nrow = 2;
    g.ncol = 12;
    g.delr = {1.0 / 3.0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.125};
    g.delc = {0.1, 1e-7};
    return g;
}

// Beyond 40 layers the layer-type record takes a second line: the reading by control records
// follows it and still finds the widths exactly.
TEST(BcfFile, ManyLayersAreReadByTheirControlRecords) {
    for (std::int32_t nlay : {1, 40, 41}) {
        std::string const text =
            bcfFileText(grid(nlay), std::vector<std::int32_t>(std::size_t(nlay), 3));
        std::vector<double> delr(12), delc(2);
        EXPECT_TRUE(readBcfArrays(text, ".", nlay, delr, delc)) << nlay;  // by control records
        EXPECT_EQ(delr, grid(nlay).delr) << nlay;
        EXPECT_EQ(delc, grid(nlay).delc) << nlay;
    }
}

// The map shades the inactive and the constant-head cells by these arrays.
TEST(BasFile, InactiveAndConstantHeadCellsGetAnIboundArrayOfTheirLayer) {
    ModelGrid const g = grid(2);
    std::vector<std::int32_t> ibound(48, 1);
    ibound[12 + 11] = 0;  // layer 1, row 2, column 12
    ibound[0] = -1;       // layer 1, row 1, column 1
    std::string const text = basFileText(g, ibound, 1e30, "m.cbc");
    EXPECT_EQ(text,
              "Basic data for velmor written by velmor-velocity from m.cbc\n"
              "Not an input file of the flow model\n"
              "         2         2        12         1         0\n"
              "  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0  0\n"
              "         0         0\n"
              "        11         1              (25I3)        -1  IBOUND layer 1\n"
              " -1  1  1  1  1  1  1  1  1  1  1  1\n"
              "  1  1  1  1  1  1  1  1  1  1  1  0\n"
              "         0         1                              IBOUND layer 2\n"
              " 1.000E+30  HNOFLO\n");
    std::string_view const dims(text.data() + text.find("         2"), 50);
    EXPECT_EQ(readI4Field(dims.substr(20, 10)), 12);  // NCOL in columns 21-30
}

}  // namespace
}  // namespace velmor
