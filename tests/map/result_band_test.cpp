// A result file read back, and the check that it belongs to its particle's path.
#include "map/result_band.hpp"

#include <gtest/gtest.h>

#include "uncertainty/path_builder.hpp"

namespace velmor {
namespace {

TEST(ResultFileReadBack, ReadsItsFixedColumns) {
    std::string failure;
    // negative fields abut the one before; a three-digit exponent drops its letter; DOS line
    // ends and blank lines at the end
    std::optional<std::vector<ResultLine>> const lines = parseResultFile(
        "  0.1000000000E+02 0.0000000000E+00 0.5000000000E+01 0.7071067812E+01 0.5000000000E+01"
        "-0.7071067812E+01 0.1250000000+101\r\n\n  \n",
        failure);
    ASSERT_TRUE(lines) << failure;
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ(lines->at(0).x, 10.0);
    EXPECT_EQ(lines->at(0).yRight, -7.071067812);
    EXPECT_EQ(lines->at(0).moment, 1.25e100);
    EXPECT_FALSE(parseResultFile(" 0.1E+01\n", failure));
    EXPECT_EQ(failure, "line 1 is not a line of a result file (field 2 of 7 cannot be read)");
}

TEST(ResultFileReadBack, BelongsWithinTenDigitsOfTheGridsExtent) {
    Pathline const path = testing_paths::makePath({{0, 0}, {0, 500}, {700, 500}});
    auto const line = [](double x, double y) { return ResultLine{x, y, 0, 0, 0, 0, 0}; };
    double const extent = 1000;
    // near zero the grid's extent sets the tolerance: 1e-6 here
    EXPECT_EQ(resultMismatch({line(9e-7, 500), line(700 + 6e-7, 500)}, path, extent), "");
    EXPECT_EQ(resultMismatch({line(1.2e-6, 500), line(700, 500)}, path, extent),
              "line 1 holds the point (1.2e-06, 500), but point 2 of the path is (0, 500)");
    EXPECT_EQ(resultMismatch({line(0, 500)}, path, extent),
              "it ends after 1 line, and point 3 of the path's 3 has none");
    EXPECT_EQ(resultMismatch({line(0, 500), line(700, 500), line(1, 1)}, path, extent),
              "it holds 3 lines, but the path's 3 points give 2");
}

}  // namespace
}  // namespace velmor
