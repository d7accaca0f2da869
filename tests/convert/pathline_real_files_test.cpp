// The tracker's own pathline files, converted and read back by velmor's reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "base/failure.hpp"
#include "cli/command_line.hpp"
#include "convert/pathline_from_tracks.hpp"
#include "convert/pathline_text.hpp"
#include "e2e/velmor_run.hpp"
#include "input/pathline.hpp"
#include "tracks/cell_grid.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

// Puts real pathline files of several MODPATH versions through the conversion and compares the
// outcome with fixed counts and coordinates. A file is read into tracks, renumbered, written as
// PATHLINE text in memory and parsed again. All three stages are kept, so a test can set the
// tracker's records against the points that velmor's reader finds. The last suite stops at the
// reading stage and checks the exact message with which unstructured input is refused. Tests skip
// where their fixture folder is absent.
struct Converted {
    TrackFile file;
    ConvertedPathlines pathlines;
    PathlineRecords records;
};

// The grid stays unset for files that give column, row and layer themselves; those that only
// number their cells need it to be decoded.
Converted convert(fs::path const& input, std::optional<fs::path> const& grid = std::nullopt) {
    TrackOptions options;
    if (grid) options.grid = readCellGrid(*grid);
    TrackFile file = readTrackFile(input, options);
    ConvertedPathlines pathlines = renumberTracks(file);
    std::int32_t const direction = trackingDirection(file, std::nullopt).sign;
    PathlineRecords records(
        testing_support::pathlineText(file, pathlines, direction, input.string()));
    // The moves come last because the text above is made from both file and pathlines.
    return {std::move(file), std::move(pathlines), std::move(records)};
}

// The count comes first since it sizes the path that load then fills; the same count goes to both
// steps so that they agree.
Pathline loaded(PathlineRecords const& records, std::int32_t id) {
    PathlineCount const count = records.count(id);
    Pathline path = sizedPathline(id, count.npoints);
    records.load(path, id, count);
    return path;
}

// Particles 1..n in PATHLINE, and none numbered n + 1.
std::int32_t particlesIn(PathlineRecords const& records) {
    // Counting stops at the first number without points, so a gap shows as a smaller total:
    // numbers 1, 2 and 4 would give 2.
    std::int32_t n = 0;
    while (records.count(n + 1).npoints > 0) ++n;
    return n;
}

// A macro rather than a function, because GTEST_SKIP returns from the function it stands in, which
// must be the test itself. It also leaves dir declared for the lines that follow.
#define FIXTURE(folder)                              \
    fs::path const dir = e2e::sharedFixture(folder); \
    if (dir.empty()) GTEST_SKIP() << "the shared fixtures are absent"

TEST(RealPathlines, Modpath42KeepsTheTwoPointsAThreeLineHeaderWouldEat) {
    FIXTURE("modpath-demo-s");
    Converted const c = convert(dir / "pathline.s3");
    EXPECT_EQ(c.file.version, "MODPATH 4.00");
    EXPECT_EQ(particlesIn(c.records), 20);
    Pathline const first = loaded(c.records, 1);
    // Fatal on a mismatch, since the lines below index points 1 and 2; these accessors count from
    // 1.
    ASSERT_EQ(first.npoints, 18);  // 16 when the file is read as PATHLINE directly
    EXPECT_EQ(first.pathX(1), 383.0);
    EXPECT_EQ(first.pathTime(2), 523.236);
    EXPECT_EQ(first.trackingDirection, 1);
}

TEST(RealPathlines, Modpath32CompactDecodesTheCellsOfThePlainFile) {
    FIXTURE("modpath-demo-s");
    Converted const compact = convert(dir / "pathline-v3-compact.s3", dir / "demo-s.bas");
    ASSERT_EQ(compact.file.points.size(), 243u);
    // ND 352 of the 27 x 27 x 5 grid
    EXPECT_EQ(compact.file.points[0].column, 1);
    // Cell 352 has 351 cells before it: 351 / 27 is 13 with no remainder, hence row 14 and column
    // 1, and 351 is below the 729 cells of one layer, hence layer 1.
    EXPECT_EQ(compact.file.points[0].row, 14);
    EXPECT_EQ(compact.file.points[0].layer, 1);
    // The 4.2 file of the same run gives every cell as column, row and layer.
    Converted const plain = convert(dir / "pathline.s3");
    // Both sizes are asserted before the loop, which indexes the two files in step.
    ASSERT_EQ(plain.file.points.size(), 243u);
    for (std::size_t n = 0; n < 243; ++n) {
        EXPECT_EQ(compact.file.points[n].column, plain.file.points[n].column) << "record " << n + 1;
        EXPECT_EQ(compact.file.points[n].row, plain.file.points[n].row) << "record " << n + 1;
        EXPECT_EQ(compact.file.points[n].layer, plain.file.points[n].layer) << "record " << n + 1;
    }
}

TEST(RealPathlines, FreybergModpath5) {
    FIXTURE("freyberg-mp5");
    Converted const c = convert(dir / "m.ptl");
    EXPECT_EQ(particlesIn(c.records), 64);
    EXPECT_EQ(c.file.points.size(), 1360u);
    // As many points as records: nothing was dropped as a repeat here.
    EXPECT_EQ(c.pathlines.points, 1360);
    Pathline const first = loaded(c.records, 1);
    EXPECT_EQ(first.npoints, 21);
    Pathline const second = loaded(c.records, 2);
    // Index npoints is the last point; the tolerance is half a unit of the third decimal.
    EXPECT_NEAR(second.pathDistance(second.npoints), 4099.885, 5e-4);
}

TEST(RealPathlines, Modpath5DemoVisitsLayersOneToFour) {
    FIXTURE("mp5-demo-s");
    Converted const c = convert(dir / "pathline.s3", dir / "demo-s.dis");
    EXPECT_EQ(c.file.version, "MODPATH 5.0");
    EXPECT_EQ(particlesIn(c.records), 20);
    EXPECT_EQ(c.pathlines.points, 243);
    std::set<std::int32_t> layers;
    for (TrackPoint const& p : c.file.points) layers.insert(p.layer);
    // Equality of sets fails for a missing layer as well as for one outside 1 to 4.
    EXPECT_EQ(layers, (std::set<std::int32_t>{1, 2, 3, 4}));
}

TEST(RealPathlines, Modpath6DropsTheLocationsWrittenAgainAtEachPass) {
    FIXTURE("mp6-example");
    Converted const c = convert(dir / "example-3.pathline", dir / "example.dis");
    EXPECT_EQ(c.file.points.size(), 607u);
    EXPECT_EQ(particlesIn(c.records), 25);
    EXPECT_EQ(c.pathlines.repeats, 44);
    // The 607 records less the 44 repeats.
    EXPECT_EQ(c.pathlines.points, 563);
    // Of the repeats, those at which the head, and so z, had changed.
    int otherZ = 0;
    for (ConvertedParticle const& particle : c.pathlines.particles) {
        std::size_t previous = particle.points.front();
        // Walks the file's records, not particle.points, because the repeats are missing from the
        // latter. Records of other particles may lie between, so previous moves only on this
        // particle's own and each is compared with the one before it.
        for (std::size_t n = previous + 1; n < c.file.points.size(); ++n) {
            TrackPoint const& p = c.file.points[n];
            if (p.particle != particle.source) continue;
            TrackPoint const& q = c.file.points[previous];
            // Exact comparison is meant. With 25 of the 44 repeats differing in z, a test for
            // repeats that included z would miss those.
            if (p.x == q.x && p.y == q.y && p.time == q.time && p.z != q.z) ++otherZ;
            previous = n;
        }
    }
    EXPECT_EQ(otherZ, 25);
    EXPECT_EQ(loaded(c.records, 1).npoints, 32);
    EXPECT_EQ(particleLine(c.file, c.pathlines, 0),
              "Particle 1: input particle 1 (group 1), 32 points, layers 1-5");
}

TEST(RealPathlines, Modpath7Example1) {
    FIXTURE("mp7-ex1-mf2005");
    Converted const c = convert(dir / "example_1a.pathline7", dir / "example_1.dis");
    EXPECT_EQ(c.file.version, "MODPATH 7.0");
    EXPECT_EQ(c.file.direction, 1);
    EXPECT_EQ(particlesIn(c.records), 21);
    EXPECT_EQ(c.file.points.size(), 653u);
    // 653 less 17, one repeat for each of the pathlines 3 to 19.
    EXPECT_EQ(c.pathlines.points, 636);
    Pathline const first = loaded(c.records, 1);
    ASSERT_EQ(first.npoints, 55);
    EXPECT_EQ(first.pathX(1), 1250.0);
    EXPECT_EQ(first.pathY(1), 10250.0);
    EXPECT_EQ(first.pathColumn(1), 3);
    EXPECT_EQ(first.pathRow(1), 1);
    EXPECT_EQ(first.pathLayer(1), 1);
    // The point of entry into the well's cell stands twice in pathlines 3 to 19 alone.
    for (std::int32_t id = 1; id <= 21; ++id) {
        // Counts by the input file's id and compares with the pathline of the same number, so the
        // check relies on renumbering having kept the ids of this file.
        std::size_t const records = std::size_t(
            std::count_if(c.file.points.begin(), c.file.points.end(), [&](TrackPoint const& p) {
                return c.file.particles[std::size_t(p.particle)].id == id;
            }));
        EXPECT_EQ(records - std::size_t(loaded(c.records, id).npoints),
                  id >= 3 && id <= 19 ? 1u : 0u)
            << "pathline " << id;
    }
}

struct RefusedCase {
    std::string_view name;
    std::string_view gridFolder, gridFile;
    // 1 asks for forward tracking; unset leaves the direction to the file.
    std::optional<std::int32_t> direction;
    std::string_view message;  // after the fixture's path
};
class UnstructuredPathlines : public testing::TestWithParam<RefusedCase> {};
TEST_P(UnstructuredPathlines, AreRefused) {
    FIXTURE("mp7-ex2-usg");
    RefusedCase const& c = GetParam();
    TrackOptions options{std::nullopt, c.direction};
    fs::path grid;
    // The grid may come from another model's folder, which needs its own check for absence.
    if (!c.gridFolder.empty()) {
        fs::path const gridDir = e2e::sharedFixture(std::string(c.gridFolder));
        if (gridDir.empty()) GTEST_SKIP() << "the shared fixtures are absent";
        grid = gridDir / c.gridFile;
    }
    fs::path const input = dir / "example_2a.pathline7";
    try {
        // Inside the try because the grid itself may be what is refused: the DISV case ends here,
        // before the pathline file is read.
        if (!grid.empty()) options.grid = readCellGrid(grid);
        readTrackFile(input, options);
        ADD_FAILURE() << "no failure";
    } catch (Failure const& failed) {
        // The message's first character tells which path precedes it: a colon follows the grid's,
        // a space the pathline file's. A new case about a numbered line of the grid file would not
        // fit this rule.
        std::string const named = (c.message.starts_with(":") ? grid : input).string();
        EXPECT_EQ(failed.reason, named + std::string(c.message));
    }
}
// In the last case the grid has 3 x 21 x 20 = 1260 cells, so number 1623 cannot be placed in it.
INSTANTIATE_TEST_SUITE_P(
    Example2, UnstructuredPathlines,
    testing::Values(
        // Direction 2 is read: --forward contradicts it.
        RefusedCase{"BackwardRecognised", "", "", 1,
                    " line 2: the file records backward tracking (2), --forward contradicts it"},
        RefusedCase{"WithoutGrid", "", "", std::nullopt,
                    " line 1: a MODPATH 7 file numbers cells: --grid is needed to give their "
                    "columns, rows and layers"},
        RefusedCase{"WithItsDisvGrid", "bad-disv", "ex02_mf6.disv.grb", std::nullopt,
                    ": a MODFLOW 6 grid of type DISV, unstructured: only a structured grid (DIS) "
                    "numbers its cells by layer, row and column"},
        RefusedCase{"WithAnotherModelsDis", "mp7-ex1-mf2005", "example_1.dis", std::nullopt,
                    " line 5: cell number 1623 lies outside the grid of 3 x 21 x 20 cells (an "
                    "unstructured grid is not supported)"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
