/*
 * Checks the conversion of MODPATH pathline files, in the layouts of several versions, to velmor's
 * PATHLINE text. Most tests hand readTrackText a small input built in memory, give its result to
 * renumberTracks, and then look at the numbering, the wording of a particle's summary line or the
 * text written. The layout cases go one step further and load that text again through
 * PathlineRecords, so that writer and reader are held to the same format. The direction is settled
 * apart from the points, from the file or from an option. The last test runs the whole command on
 * a real file and compares its output for different sizes of the point store.
 */
#include "convert/pathline_from_tracks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "convert/pathline_text.hpp"
#include "input/pathline.hpp"
#include "tracks/track_records.hpp"

namespace velmor {
namespace {

using testing_support::mp6Record;
using testing_support::mp7Pathline;
using testing_support::mp7Record;

// One expected point after conversion. The cell is given as column, row, layer, the order of the
// PATHLINE record, while mp6Record takes layer, row, column. The heights and the time step are
// left out, so the layout cases do not compare them.
struct Point {
    double x, y, time;
    std::int32_t column, row, layer;
};

// One input layout with the result expected from it. The inputs that give a cell number instead of
// column, row and layer need the grid in their options.
struct LayoutCase {
    std::string_view name;
    std::string text;
    TrackOptions options;
    // 1 for forward and -1 for backward tracking.
    std::int32_t direction;
    std::vector<std::vector<Point>> particles;  // particle 1, 2, ... of PATHLINE
};

// The converted file read by velmor's own reader, particle by particle: the input's points
// without the repeats, in file order, the direction, and the path length.
class ReadBack : public testing::TestWithParam<LayoutCase> {};
// The input goes through the same steps as in a conversion, and the result is judged only by what
// the reader gives back. Local z, z and the time step are not compared here; the test of the
// written text below covers them for one record.
TEST_P(ReadBack, GivesTheInputsPointsParticleByParticle) {
    LayoutCase const& c = GetParam();
    TrackFile const file = readTrackText("input", c.text, c.options);
    ConvertedPathlines const converted = renumberTracks(file);
    // The sign is worked out before the text is made because the writer takes it as an argument;
    // the converted points do not carry it.
    std::int32_t const direction = trackingDirection(file, c.options.direction).sign;
    EXPECT_EQ(direction, c.direction);
    PathlineRecords const records(
        testing_support::pathlineText(file, converted, direction, "input"));
    // The list position gives the new number: whatever numbers the input used, the output
    // particles must be 1, 2, 3 and so on, in the order listed.
    for (std::size_t k = 0; k < c.particles.size(); ++k) {
        std::int32_t const id = std::int32_t(k + 1);
        std::vector<Point> const& expected = c.particles[k];
        PathlineCount const count = records.count(id);
        // A fatal check, because the loop below indexes the expected points up to npoints and
        // would run past their end if the file held more.
        ASSERT_EQ(count.npoints, std::int32_t(expected.size())) << "particle " << id;
        // The path is sized from the count first, and the same count is then passed to load.
        Pathline path = sizedPathline(id, count.npoints);
        records.load(path, id, count);
        double length = 0.0;
        for (std::int32_t n = 1; n <= count.npoints; ++n) {
            // The path's accessors count points from 1, the expected vector from 0.
            Point const& p = expected[std::size_t(n - 1)];
            // Exact equality is meant: the file's reals carry 17 significant digits, enough to
            // give back the same double, so a tolerance here would hide lost digits.
            EXPECT_EQ(path.pathX(n), p.x) << "particle " << id << " point " << n;
            EXPECT_EQ(path.pathY(n), p.y) << "particle " << id << " point " << n;
            EXPECT_EQ(path.pathTime(n), p.time) << "particle " << id << " point " << n;
            EXPECT_EQ(path.pathColumn(n), p.column) << "particle " << id << " point " << n;
            EXPECT_EQ(path.pathRow(n), p.row) << "particle " << id << " point " << n;
            EXPECT_EQ(path.pathLayer(n), p.layer) << "particle " << id << " point " << n;
            // The length is summed in plan, from x and y alone. For the points (50, 250), (150,
            // 150) and (350, 50) it is about 141.42 + 223.61 = 365.03, whatever the layers do. The
            // first point adds nothing, so a particle of one point has length 0.
            if (n > 1)
                length += std::hypot(p.x - expected[std::size_t(n - 2)].x,
                                     p.y - expected[std::size_t(n - 2)].y);
        }
        EXPECT_EQ(path.trackingDirection, c.direction) << "particle " << id;
        // The tolerance grows with the length and keeps a floor of 1e-9, so that a path of length
        // 0 can be compared too.
        EXPECT_NEAR(path.pathDistance(count.npoints), length, 1e-9 * (1.0 + length));
    }
    // No gap and nothing beyond: velmor stops at the first number without records.
    EXPECT_EQ(records.count(std::int32_t(c.particles.size() + 1)).npoints, 0);
}

// Nothing in this header tells the direction, so the cases using it read as forward unless an
// option says otherwise. Its CR LF ending may be followed by records ending in LF alone.
std::string const mp5Header = "@ [ MODPATH 5.0 (TREF=   0.000000E+00 ) ]\r\n";
// The second line begins with the direction, 1 for forward and 2 for backward, followed by the
// reference time.
std::string const mp6Forward = "MODPATH_PATHLINE_FILE 6 0\n 1   0.0000000E+00\nEND HEADER\n";
std::string const mp6BackwardDouble =
    "MODPATH_PATHLINE_FILE 6 0\n 2   0.100000000000000E+03\nEND HEADER\n";
std::string const mp70Forward =
    "MODPATH_PATHLINE_FILE         7         0\n    1   0.0000000000E+00\nEND HEADER\n";
// After the direction and the reference time come the two origin coordinates and the rotation
// angle. They are nonzero here so that applying them by mistake would shift the expected points.
std::string const mp72Backward =
    "MODPATH_PATHLINE_FILE         7         2\n    2   0.0000000000E+00  0.1000000000E+04"
    "  0.2000000000E+04  0.3000000000E+02\nEND HEADER\n";
// The sizes are layers, rows, columns. Cells are numbered along the columns first, then the rows,
// then the layers: in the 2 x 3 x 4 grid, cell 18 is 12 for one full layer, 4 for one full row and
// column 2, hence layer 2, row 2, column 2.
CellGrid const grid2x3x4{2, 3, 4}, grid1x2x3{1, 2, 3};

// Expected particles stand in ascending order of the input's numbers, not in the order they first
// appear: with 7 written before 3, particle 3 becomes 1 and 7 becomes 2. Where a location is
// repeated, the cell of its first record is the one kept.
INSTANTIATE_TEST_SUITE_P(
    Layouts, ReadBack,
    testing::Values(
        // Wide reals as other writers give them, CR LF, a blank line; particles 7 and 3
        // interleaved; particle 7's location written again at a new step with another z.
        LayoutCase{"Modpath5InterleavedWithARepeat",
                   mp5Header + "      7  5.31250000E+02  6.78125000E+03  1.00000005E-03  "
                               "1.39111519E+01  0.00000000E+00    3   13    1       1\r\n"
                               "      3  1.00000000E+02  2.00000000E+02  5.00000000E-01  "
                               "1.00000000E+01  0.00000000E+00    1    2    1       1\r\n"
                               "      7  7.00653870E+02  7.00000000E+03  3.31075207E-05  "
                               "1.38965015E+01  7.46868516E+04    3   12    1       1\r\n"
                               "\r\n"
                               "      7  7.00653870E+02  7.00000000E+03  9.00000000E-01  "
                               "1.20000000E+01  7.46868516E+04    3   12    2       2\r\n"
                               "      3  1.50000000E+02  2.00000000E+02  5.00000000E-01  "
                               "1.00000000E+01  1.00000000E+02    2    2    1       1\r\n",
                   {},
                   1,
                   {{{100, 200, 0, 1, 2, 1}, {150, 200, 100, 2, 2, 1}},
                    {{531.25, 6781.25, 0, 3, 13, 1}, {700.65387, 7000, 74686.8516, 3, 12, 1}}}},
        // Particle 2 has a single point.
        LayoutCase{"Modpath4BackwardWithAOnePointParticle",
                   "@ [ MODPATH Version 4.00 (V4, Release 2, 4-2001) (TREF=   0.000000E+00 ) ]\n"
                   "      1  3.83000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00    1  "
                   " 14    1       1\n"
                   "      1  4.00000E+02  4.02999E+03  9.05936E-01  2.94850E+02  5.23236E+02    2  "
                   " 14    1       1\n"
                   "      2  7.66000E+02  4.03000E+03  9.99000E-01  3.02539E+02  0.00000E+00    2  "
                   " 14    1       1\n",
                   {std::nullopt, -1},
                   -1,
                   {{{383, 4030, 0, 1, 14, 1}, {400, 4029.99, 523.236, 2, 14, 1}},
                    {{766, 4030, 0, 2, 14, 1}}}},
        // Cell numbers of a 2 x 3 x 4 grid: 1 (1, 1, 1), 18 (column 2, row 2, layer 2),
        // 24 (column 4, row 3, layer 2).
        LayoutCase{
            "Modpath3CompactWithTheGrid",
            "@ [ MODPATH Version 3.00 (V3, Release 2, 6-2000)(COMPACT)(TREF=   0.000000E+00 ) ]\n"
            "      1  5.00000E+01  2.50000E+02  5.00000E-01  5.00000E+00  0.00000E+00       1      "
            " 1\n"
            "      1  1.50000E+02  1.50000E+02  5.00000E-01  5.00000E+00  1.00000E+01      18      "
            " 1\n"
            "      1  3.50000E+02  5.00000E+01  5.00000E-01  5.00000E+00  2.00000E+01      24      "
            " 2\n",
            {grid2x3x4, std::nullopt},
            1,
            {{{50, 250, 0, 1, 1, 1}, {150, 150, 10, 2, 2, 2}, {350, 50, 20, 4, 3, 2}}}},
        LayoutCase{
            "Modpath3CompactBackward",
            "@ [ MODPATH Version 3.00 (V3, Release 2, 6-2000)(COMPACT)(TREF=   0.000000E+00 ) ]\n"
            "      4  5.00000E+01  2.50000E+02  5.00000E-01  5.00000E+00  0.00000E+00       2      "
            " 1\n"
            "      4  1.50000E+02  2.50000E+02  5.00000E-01  5.00000E+00  1.00000E+01       3      "
            " 1\n",
            {grid2x3x4, -1},
            -1,
            {{{50, 250, 0, 2, 1, 1}, {150, 250, 10, 3, 1, 1}}}},
        // Records interleaved by time-step pass; each particle's location written again at
        // the start of the next pass (with another z); particle 1 of two groups.
        LayoutCase{"Modpath6SingleInterleavedWithRepeats",
                   mp6Forward + mp6Record(1, 1, 1, 0, 100, 900, 30, 1, 1, 1, 0.9) +
                       mp6Record(1, 2, 1, 0, 300, 700, 30, 1, 3, 1, 0.9) +
                       mp6Record(1, 1, 1, 10, 150, 900, 29, 1, 1, 2, 0.8) +
                       mp6Record(1, 2, 1, 10, 300, 650, 29, 2, 4, 1, 0.8) +
                       mp6Record(1, 1, 2, 10, 150, 900, 28, 1, 1, 2, 0.7) +
                       mp6Record(1, 2, 2, 10, 300, 650, 28, 2, 4, 1, 0.7) +
                       mp6Record(1, 1, 2, 20, 200, 900, 27, 1, 1, 2, 0.6),
                   {},
                   1,
                   {{{100, 900, 0, 1, 1, 1}, {150, 900, 10, 2, 1, 1}, {200, 900, 20, 2, 1, 1}},
                    {{300, 700, 0, 1, 3, 1}, {300, 650, 10, 1, 4, 2}}}},
        // Particles 5 and 2 (numbered 2 and 1), the reals of a double-precision build.
        LayoutCase{"Modpath6DoubleBackward",
                   mp6BackwardDouble +
                       mp6Record(5, 1, 1, 0, 1234.5, 876.25, 30, 1, 3, 4, 0.5, true) +
                       mp6Record(2, 1, 1, 0, 10.125, 20.0625, 30, 1, 1, 1, 0.5, true) +
                       mp6Record(5, 1, 1, 7.5, 1200.75, 880.5, 30, 1, 3, 3, 0.5, true) +
                       mp6Record(2, 1, 1, 2.25, 15.5, 20.0625, 30, 1, 1, 2, 0.5, true),
                   {std::nullopt, -1},
                   -1,
                   {{{10.125, 20.0625, 0, 1, 1, 1}, {15.5, 20.0625, 2.25, 2, 1, 1}},
                    {{1234.5, 876.25, 0, 4, 3, 1}, {1200.75, 880.5, 7.5, 3, 3, 1}}}},
        // Pathline 2 before pathline 1; pathline 1 enters cell 3 at a point written twice,
        // with the cell it leaves and the cell it enters.
        LayoutCase{"Modpath70WithTheWellEntryTwice",
                   mp70Forward + mp7Pathline(2, 1, 2, 2) + mp7Record(4, 50, 50, 10, 0, 1) +
                       mp7Record(5, 150, 50, 10, 4, 1) + mp7Pathline(1, 1, 1, 4) +
                       mp7Record(1, 50, 150, 10, 0, 1) + mp7Record(2, 100, 150, 10, 5, 1) +
                       mp7Record(3, 100, 150, 10, 5, 1) + mp7Record(3, 250, 150, 10, 9, 1, 2),
                   {grid1x2x3, std::nullopt},
                   1,
                   {{{50, 150, 0, 1, 1, 1}, {100, 150, 5, 2, 1, 1}, {250, 150, 9, 3, 1, 1}},
                    {{50, 50, 0, 1, 2, 1}, {150, 50, 4, 2, 2, 1}}}},
        // A pathline of no point between two others takes no number.
        LayoutCase{"Modpath7EmptyPathlineLeavesNoGap",
                   mp70Forward + mp7Pathline(1, 1, 1, 1) + mp7Record(1, 50, 150, 10, 0, 1) +
                       mp7Pathline(2, 1, 2, 0) + mp7Pathline(3, 1, 3, 1) +
                       mp7Record(6, 250, 50, 10, 0, 1),
                   {grid1x2x3, std::nullopt},
                   1,
                   {{{50, 150, 0, 1, 1, 1}}, {{250, 50, 0, 3, 2, 1}}}},
        // The 7.2 header with origin and rotation (not applied), three-digit exponents; the
        // two points of sequence number 3 are one location: a particle of one point.
        LayoutCase{"Modpath72BackwardWithAOnePointParticle",
                   mp72Backward + mp7Pathline(1, 1, 1, 2) +
                       mp7Record(6, 250, 50, 10, 0, 1, 1, true) +
                       mp7Record(3, 250, 150, 10, 12.5, 1, 1, true) + mp7Pathline(3, 1, 3, 2) +
                       mp7Record(2, 125, 175, 10, 0, 1, 1, true) +
                       mp7Record(2, 125, 175, 10, 0, 1, 1, true),
                   {grid1x2x3, -1},
                   -1,
                   {{{250, 50, 0, 3, 2, 1}, {250, 150, 12.5, 3, 1, 1}}, {{125, 175, 0, 2, 1, 1}}}}),
    [](auto const& row) { return std::string(row.param.name); });

TEST(PathlineText, HeaderLinesBeginWithALetterAndRecordsHoldTenValues) {
    // The input values are chosen to show in the output: particle 3 must become 1, the step 40000
    // is above 32767, and 1/3 shows how many digits the input carried.
    TrackFile const file = readTrackText(
        "in.pathline",
        mp6BackwardDouble + mp6Record(3, 1, 40000, 2.5, 1.0 / 3.0, -2e-7, 30, 1, 1, 1, 0.125), {});
    std::string const text =
        testing_support::pathlineText(file, renumberTracks(file), -1, "in.pathline");
    // The direction travels in the sign of the particle number, so particle 1 tracked backward is
    // written as -1. The time, which stands before x in the input record, comes after z here.
    EXPECT_EQ(text, "Pathlines of in.pathline (MODPATH 6.0), converted by velmor-pathline " +
                        std::string(programVersion()) +
                        "\n"
                        "Tracking backward, reference time  0.10000000000000000E+03\n"
                        "Particles 1, points 1; per point: particle x y local-z z time column row "
                        "layer time-step\n"
                        // 1/3 and -2e-7 as the tracker wrote them (E15.7), then the step held to
                        // 32767.
                        "         -1  0.33333330000000000E+00 -0.19999999999999999E-06"
                        "  0.12500000000000000E+00  0.30000000000000000E+02"
                        "  0.25000000000000000E+01          1          1          1      32767\n");
}

// Points are compared with the preceding point of their own particle, not with the preceding line
// of the file.
TEST(Renumbering, FollowsTheInputsNumbersAndDropsOnlyRepeatsOfTheSameParticle) {
    // Particle 9 at the location and time of particle 4's last point is no repeat.
    TrackFile const file =
        readTrackText("in",
                      mp5Header +
                          "      9  1.0E+00  1.0E+00  0.5  1.0  0.0    1    1    1       1\n"
                          "      4  1.0E+00  1.0E+00  0.5  1.0  0.0    1    1    1       1\n"
                          "      4  1.0E+00  1.0E+00  0.4  1.0  0.0    1    1    1       2\n"
                          "      9  1.0E+00  1.0E+00  0.5  1.0  0.0    1    1    1       3\n"
                          "      4  2.0E+00  1.0E+00  0.5  1.0  1.0    1    1    1       3\n",
                      {});
    // Of the records 0 to 4, record 2 repeats record 1 although its local z differs, and record 3
    // repeats record 0 although two lines of particle 4 lie between them. Three points remain and
    // two are counted as repeats.
    ConvertedPathlines const converted = renumberTracks(file);
    ASSERT_EQ(converted.particles.size(), 2u);
    // The source is a position in the input's particle list, not the input's particle number,
    // which has to be looked up there.
    EXPECT_EQ(file.particles[std::size_t(converted.particles[0].source)].id, 4);
    // These are positions from 0 in the file's list of points, which the particles share.
    EXPECT_EQ(converted.particles[0].points, (std::vector<std::size_t>{1, 4}));
    EXPECT_EQ(converted.particles[1].points, (std::vector<std::size_t>{0}));
    EXPECT_EQ(converted.points, 3);
    EXPECT_EQ(converted.repeats, 2);
    EXPECT_EQ(particleLine(file, converted, 0), "Particle 1: input particle 4, 2 points, layer 1");
    EXPECT_EQ(particleLine(file, converted, 1), "Particle 2: input particle 9, 1 point, layer 1");
}

TEST(Renumbering, NamesTheLayersVisitedAsRanges) {
    std::string text = mp5Header;
    // The layer also serves as the time, so no two neighbouring points are alike. The second visit
    // to layer 5 equals the first in place, time and cell, yet it still counts among the 6 points
    // because others lie between them.
    for (int layer : {5, 1, 2, 5, 4, 7})
        text += "      1  1.0  1.0  0.5  1.0  " + std::to_string(layer) + ".0    1    1    " +
                std::to_string(layer) + "       1\n";
    TrackFile const file = readTrackText("in", text, {});
    // The visited layers are sorted and named once: 5, 1, 2, 5, 4, 7 becomes 1, 2, 4, 5, 7, and
    // neighbours join into ranges.
    EXPECT_EQ(particleLine(file, renumberTracks(file), 0),
              "Particle 1: input particle 1, 6 points, layers 1-2, 4-5, 7");
}

TEST(Direction, ComesFromTheFileTheOptionOrIsAssumedForward) {
    // No direction is set, as after reading a format that does not record one.
    TrackFile mp5;
    mp5.version = "MODPATH 5.0";
    EXPECT_EQ(trackingDirection(mp5, std::nullopt).sign, 1);
    EXPECT_EQ(trackingDirection(mp5, std::nullopt).said,
              "Tracking forward, assumed: MODPATH 5.0 files do not record the direction "
              "(--backward for backward tracking)");
    EXPECT_EQ(trackingDirection(mp5, -1).said, "Tracking backward, as --backward says");
    TrackFile mp7;
    mp7.direction = -1;
    EXPECT_EQ(trackingDirection(mp7, std::nullopt).sign, -1);
    // When the file records the direction, the message names the file as its source even if the
    // option is given as well.
    EXPECT_EQ(trackingDirection(mp7, -1).said, "Tracking backward, as the file records it");
}

// The command reads the input again for each batch of particles its store of points holds:
// batches of one particle, of a few and of all write the same bytes and the same console, the
// repeats dropped within each particle whichever batch holds it.
TEST(ConvertPathlines, WritesTheSameWhateverBatchesTheStoreHolds) {
    namespace fs = std::filesystem;
    fs::path const dir = fs::path(testing::TempDir()) / "velmor-pathline-batches";
    // Clears what an earlier run may have left if it stopped before the removal at the end.
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string text = mp5Header;
    // The integer division step / 2 gives 0, 0, 1, 1, 2, 2, so each location and time is written
    // twice, the second time in layer 2. Each of the 4 particles thus has 6 records and keeps 3:
    // 12 points kept and 12 dropped.
    for (int step = 0; step < 6; ++step)
        for (int p : {5, 2, 9, 1}) {  // interleaved, as the tracker writes time by time
            // A line takes 111 characters with its line end, so the buffer has room to spare.
            char line[200];
            std::snprintf(line, sizeof line,
                          "%7d %15.8E %15.8E %15.8E %15.8E %15.8E %4d %4d %4d %7d\n", p,
                          10.0 * (step / 2) + p, 20.0 + p, 0.5, 5.0, 10.0 * (step / 2), 1, 1,
                          1 + step % 2, 1);
            text += line;
        }
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the first conversion reads it.
    std::ofstream(dir / "in.ptl", std::ios::binary) << text;
    // Converts the same input with the given store, in bytes, and returns the file written and the
    // console text. Each store size has its own output file.
    auto convert = [&](std::int64_t store) {
        PathlineOptions options;
        options.input = dir / "in.ptl";
        options.out = dir / ("PATHLINE" + std::to_string(store));
        options.pointStore = store;
        std::ostringstream console;
        convertPathlines(options, console);
        std::ifstream in(options.out, std::ios::binary);
        std::ostringstream written;
        written << in.rdbuf();
        std::string said = console.str();
        // The console names the output path, which differs with the store size; a common name
        // takes its place so that the texts can be compared.
        said.replace(said.find(options.out.string()), options.out.string().size(), "PATHLINE");
        return std::pair{written.str(), said};
    };
    // The reference run for the comparisons below.
    auto const whole = convert(0);
    EXPECT_NE(whole.second.find("4 particles, 12 points (12 repeated points dropped)"),
              std::string::npos)
        << whole.second;
    // All these stores are smaller than the 12 points kept, and those of 1 and 2 points are
    // smaller than the 3 points of a single particle.
    for (std::int64_t const points : {1, 2, 3, 5}) {
        auto const batched = convert(points * std::int64_t(sizeof(TrackPoint)));
        EXPECT_EQ(batched.first, whole.first) << "a store of " << points << " points";
        EXPECT_EQ(batched.second, whole.second) << "a store of " << points << " points";
    }
    // and the same as the conversion of the text in memory
    TrackFile const file = readTrackText("x", text, {});
    std::string const memory = testing_support::pathlineText(file, renumberTracks(file), 1, "x");
    // The first line names the input, which differs between the two texts, so the comparison
    // starts at the first line end.
    EXPECT_EQ(whole.first.substr(whole.first.find('\n')), memory.substr(memory.find('\n')));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace velmor
