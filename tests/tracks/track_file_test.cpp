/*
 * Feeds readTrackText pathline texts of the MODPATH versions from memory, put together from the
 * headers below and the record writers of track_records.hpp. One test reads two good texts and
 * checks the values of their points, first with column, row and layer in the record, then with
 * cell numbers that the grid must turn into them. The table after it holds faulty texts, with
 * options where they matter, and the exact message expected for each. The lengths of the headers
 * fix the line numbers in those messages, so a line added to a header shifts them.
 */
#include "tracks/track_file.hpp"

#include <gtest/gtest.h>

#include <string>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "tracks/track_records.hpp"

namespace velmor {
namespace {

using testing_support::mp6Record;
using testing_support::mp7Pathline;
using testing_support::mp7Record;

std::string const mp5 = "@ [ MODPATH 5.0 (TREF=   0.000000E+00 ) ]\n";
// Ten values: the fourth and fifth are the local and the global z, the seventh and eighth the
// column and the row. The faulty records below are this one with a value or two altered, so "value
// 8" in a message means the row, here 14.
std::string const mp5Record =
    "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00    1   14    1       "
    "1\n";
// Records under this heading have a single cell number where mp5Record has column, row and layer,
// so they hold 8 values instead of 10 and cannot be placed without a grid.
std::string const compact =
    "@ [ MODPATH Version 3.00 (V3, Release 2, 6-2000)(COMPACT)(TREF=   0.000000E+00 ) ]\n";
std::string const mp6 = "MODPATH_PATHLINE_FILE 6 0\n 1   0.0000000E+00\nEND HEADER\n";
std::string const mp7 =
    "MODPATH_PATHLINE_FILE         7         0\n    2   0.0000000000E+00\nEND HEADER\n";
// 3 layers of 21 rows and 20 columns: 420 cells a layer and 1260 in all, which makes 1261 the
// first cell number outside.
CellGrid const grid{3, 21, 20};

TEST(TrackFile, ReadsVersionDirectionReferenceTimeAndEveryValueOfAPoint) {
    TrackFile const a = readTrackText(
        "in",
        "@ [ MODPATH Version 4.00 (V4, Release 2, 4-2001) (TREF=   2.500000E+01 ) ]\n" + mp5Record,
        {});
    EXPECT_EQ(a.version, "MODPATH 4.00");
    // This heading names no direction and the options give none, so the field stays empty rather
    // than defaulting to forward.
    EXPECT_FALSE(a.direction);
    EXPECT_EQ(a.referenceTime, 25.0);
    TrackPoint const& p = a.points.at(0);
    EXPECT_EQ(p.localZ, 0.999);
    EXPECT_EQ(p.z, 302.539);
    EXPECT_EQ(p.timeStep, 1);
    // Lines are counted from 1 with the heading included.
    EXPECT_EQ(p.line, 2);

    TrackFile const b =
        readTrackText("in",
                      mp7 + mp7Pathline(4, 2, 9, 2) + mp7Record(421, 1250, 10250, 338.9, 0, 2, 3) +
                          mp7Record(422, 1300, 10250, 338.8, 1, 2, 3),
                      {grid, std::nullopt});
    EXPECT_EQ(b.version, "MODPATH 7.0");
    // Code 2 in the file becomes -1, the same value that stands for --backward in the options.
    EXPECT_EQ(b.direction, -1);
    // The arguments of mp7Pathline are sequence number, group, particle and point count; the first
    // three make up the name.
    EXPECT_EQ(b.particles.at(0).name, "sequence number 4 (group 2, particle 9)");
    // 421 = one layer of 420 cells, then row 1, column 1
    EXPECT_EQ(b.points.at(0).layer, 2);
    EXPECT_EQ(b.points.at(0).row, 1);
    EXPECT_EQ(b.points.at(0).column, 1);
    EXPECT_EQ(b.points.at(0).z, 338.9);
    // mp7Record writes 0.5, 0.5 and 0.25 as the local coordinates, so taking x or y in place of z
    // would show.
    EXPECT_EQ(b.points.at(0).localZ, 0.25);
    EXPECT_EQ(b.points.at(1).timeStep, 3);
    EXPECT_EQ(b.points.at(1).line, 6);
}

struct BadCase {
    std::string_view name;
    // A std::string, since a text may contain zero bytes: UnformattedModpath5 passes the length 15
    // explicitly, as a conversion from the bare literal would stop after its first character.
    std::string text;
    // The grid comes first, then the direction as 1 for --forward or -1 for --backward; {} leaves
    // both unset.
    TrackOptions options;
    std::string_view message;
};

class BadTrackFile : public testing::TestWithParam<BadCase> {};
TEST_P(BadTrackFile, EndsTheCommandNamingTheLineAndTheReason) {
    BadCase const& c = GetParam();
    try {
        readTrackText("in.pl", c.text, c.options);
        // Reached when a faulty text is accepted; without it such a case would pass unnoticed.
        ADD_FAILURE() << "no failure";
    } catch (Failure const& failed) {
        // The whole message is compared, so a wrong line number or value position fails the test
        // as well.
        EXPECT_EQ(failed.reason, c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BadTrackFile,
    testing::Values(
        BadCase{"EmptyFile", "", {}, "in.pl line 1: the file is empty"},
        BadCase{
            "UnknownFirstLine",
            "Pathlines of the test model\n" + mp5Record,
            {},
            "in.pl line 1: not a pathline file of MODPATH 3 to 7: 'Pathlines of the test model'"},
        BadCase{"EndpointFile",
                "MODPATH_ENDPOINT_FILE         7         2\n",
                {},
                "in.pl line 1: not a pathline file of MODPATH 3 to 7: "
                "'MODPATH_ENDPOINT_FILE         7         2'"},
        BadCase{"UnformattedModpath5",
                std::string("\x54\0\0\0MODPATH 5.0", 15) + std::string(80, ' '),
                {},
                "in.pl line 1: a binary (unformatted) MODPATH pathline file is not supported; "
                "have MODPATH write it as text"},
        BadCase{"NoPoint", mp5 + "\n", {}, "in.pl line 2: the file holds no pathline point"},
        BadCase{"ValueMissing",
                mp5 + mp5Record +
                    "      1  4.00000E+02  4.02999E+03  9.05936E-01  2.94850E+02  5.23236E+02    2 "
                    "  14       1\n",
                {},
                "in.pl line 3: 9 values where a MODPATH 5.0 record has 10"},
        // 1PE12.5 fields run together when a value needs a thirteenth column
        BadCase{"GluedFields",
                mp5 + "      1 -3.83000E+02-4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00    "
                      "1   14    1       1\n",
                {},
                "in.pl line 2: 9 values where a MODPATH 5.0 record has 10"},
        // I4 of a row above 9999
        BadCase{"AsterisksOfAnOverflow",
                mp5 + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00    "
                      "1 ****    1       1\n",
                {},
                "in.pl line 2: value 8 ('****') is not a whole number"},
        BadCase{"TextForAReal",
                mp5 + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  ***********    "
                      "1   14    1       1\n",
                {},
                "in.pl line 2: value 6 ('***********') is not a number"},
        // one sign at most, as every integer of every file is read
        BadCase{"TwoSignsForAnInteger",
                mp5 + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00  "
                      "+-1   14    1       1\n",
                {},
                "in.pl line 2: value 7 ('+-1') is not a whole number"},
        BadCase{"RealForAnInteger",
                mp5 + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00  "
                      "1.0   14    1       1\n",
                {},
                "in.pl line 2: value 7 ('1.0') is not a whole number"},
        BadCase{"RowOutsideTheGrid",
                mp5 + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00    "
                      "1   22    1       1\n",
                {grid, std::nullopt},
                "in.pl line 2: row 22 lies outside the grid of 21 rows"},
        BadCase{"ColumnZeroWithoutGrid",
                mp5 + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00    "
                      "0   14    1       1\n",
                {},
                "in.pl line 2: column 0 lies outside the grid"},
        BadCase{"CompactWithoutGrid",
                compact + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  "
                          "0.00000E+00     352       1\n",
                {},
                "in.pl line 1: a compact MODPATH file numbers cells: --grid is needed to give "
                "their columns, rows and layers"},
        BadCase{"CompactCellOutsideTheGrid",
                compact + "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  "
                          "0.00000E+00    1261       1\n",
                {grid, std::nullopt},
                "in.pl line 2: cell number 1261 lies outside the grid of 3 x 21 x 20 cells (an "
                "unstructured grid is not supported)"},
        BadCase{"Modpath6DirectionUnknown",
                "MODPATH_PATHLINE_FILE 6 0\n 3   0.0000000E+00\nEND HEADER\n",
                {},
                "in.pl line 2: tracking direction 3 is neither 1 (forward) nor 2 (backward)"},
        BadCase{"Modpath6EndHeaderMissing",
                "MODPATH_PATHLINE_FILE 6 0\n 1   0.0000000E+00\nEND\n" +
                    mp6Record(1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0.5),
                {},
                "in.pl line 3: 'END HEADER' expected, found 'END'"},
        BadCase{"Modpath6HeaderCut",
                "MODPATH_PATHLINE_FILE 6 0\n 1   0.0000000E+00\n",
                {},
                "in.pl line 3: the file ends within its header"},
        BadCase{"Modpath6RefinedGrid",
                mp6 + mp6Record(1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0.5, false, 2),
                {},
                "in.pl line 4: grid 2: the points of a locally refined grid are not supported"},
        BadCase{"Modpath6ValueMissing",
                mp6 + "         1     1     0     1  0.0000000E+00\n",
                {},
                "in.pl line 4: 5 values where a MODPATH 6 record has 16"},
        BadCase{"Modpath6ForwardSaidBackward",
                mp6 + mp6Record(1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 0.5),
                {std::nullopt, -1},
                "in.pl line 2: the file records forward tracking (1), --backward contradicts it"},
        BadCase{"Modpath7WithoutGrid",
                mp7 + mp7Pathline(1, 1, 1, 1) + mp7Record(1, 1, 1, 1, 0, 1),
                {},
                "in.pl line 1: a MODPATH 7 file numbers cells: --grid is needed to give their "
                "columns, rows and layers"},
        BadCase{"Modpath7BackwardSaidForward",
                mp7,
                {grid, 1},
                "in.pl line 2: the file records backward tracking (2), --forward contradicts it"},
        BadCase{"Modpath72HeaderShort",
                "MODPATH_PATHLINE_FILE         7         2\n    2   0.0000000000E+00\nEND HEADER\n",
                {grid, std::nullopt},
                "in.pl line 2: 2 values where the header line of the tracking direction has 5"},
        BadCase{"Modpath7BlockCutByTheNextOne",
                mp7 + mp7Pathline(1, 1, 1, 3) + mp7Record(1, 1, 1, 1, 0, 1) +
                    mp7Pathline(2, 1, 2, 2) + mp7Record(1, 1, 1, 1, 0, 1) +
                    mp7Record(2, 2, 1, 1, 1, 1),
                {grid, std::nullopt},
                "in.pl line 6: the pathline of line 4 ends after 1 of its 3 points"},
        BadCase{"Modpath7BlockCutByTheEnd",
                mp7 + mp7Pathline(1, 1, 1, 3) + mp7Record(1, 1, 1, 1, 0, 1) +
                    mp7Record(2, 2, 1, 1, 1, 1),
                {grid, std::nullopt},
                "in.pl line 6: the pathline of line 4 ends after 2 of its 3 points"},
        BadCase{"Modpath7CellOfAnUnstructuredGrid",
                mp7 + mp7Pathline(1, 1, 1, 2) + mp7Record(1623, 1, 1, 1, 0, 3) +
                    mp7Record(1624, 2, 1, 1, 1, 3),
                {grid, std::nullopt},
                "in.pl line 5: cell number 1623 lies outside the grid of 3 x 21 x 20 cells (an "
                "unstructured grid is not supported)"},
        BadCase{"Modpath7LayerOfAnotherGrid",
                mp7 + mp7Pathline(1, 1, 1, 2) + mp7Record(421, 1, 1, 1, 0, 1) +
                    mp7Record(422, 2, 1, 1, 1, 1),
                {grid, std::nullopt},
                "in.pl line 5: cell number 421 lies in layer 2 of the grid, the record says layer "
                "1: the grid is not the model's"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
