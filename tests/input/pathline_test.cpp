/*
 * Writes PATHLINE texts into a test folder and checks what the cached reader makes of them. The
 * particle loop counts a particle's points first and loads them second, since the load takes its
 * array size and record count from that result. Many layouts are run through this reader and
 * through a plain two-pass one, and the two transcripts must agree. Other tests hold hand-worked
 * paths, files that cannot be opened, real tracker output and files of another kind. Errors arrive
 * as a thrown Failure, compared as the line and diagnostic a user would see.
 */
#include "input/pathline.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "base/failure.hpp"
#include "input/pathline_literal.hpp"
#include "run/input_report.hpp"
#include "shown_failure.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

namespace fs = std::filesystem;

std::string const heading = "PATHLINE file of the test model\n  second header line\n3rd\n";

// A point record as the tracker writes it: particle, x, y, z, local z, time, j, i, l, step.
std::string record(int p, double x, double y, double t, int j, int i, int l = 1) {
    // Default stream formatting keeps six significant digits, so the tests pass values that
    // survive it. Column comes before row: record(2, 3, 4, 1.5, 2, 3, 2) gives "2 3 4 0.5 0.25 1.5
    // 2 3 2 1", a point in column 2, row 3, layer 2. The ten values stay on one line because
    // counting goes line by line.
    std::ostringstream s;
    s << "  " << p << "  " << x << "  " << y << "  0.5  0.25  " << t << "  " << j << "  " << i
      << "  " << l << "  1\n";
    return s.str();
}

// Holds both ways of running the particle loop, so that a test can compare their transcripts as
// plain strings.
class PathlineDir : public testing_support::TestDirectory {
protected:
    // The name must be PATHLINE exactly: PathlineFile is given the folder and finds the file in it
    // by that name.
    void write(std::string const& text) { testing_support::writeFile(dir / "PATHLINE", text); }

    // The particle loop through one PathlineFile, as the run uses it.
    std::string cachedLoop(std::int32_t particles = 6) {
        // One object serves the whole loop, so particles after the first are answered from the
        // text already parsed. An object made inside the lambdas would parse anew at each call and
        // leave the caching untested.
        PathlineFile file(dir);
        // The reports go to the stream in which the loop notes counts, paths and the stop, so
        // their order is compared as well. Six particles is only an upper limit: a count of 0 or a
        // Failure ends the loop sooner.
        return literal::particleLoop(
            [&](std::int32_t id, std::ostream& out) { return countPointsReported(file, id, out); },
            [&](std::int32_t id, PathlineCount c, std::ostream& out) {
                return loadPathReported(file, id, c, out);
            },
            particles);
    }
    static std::string literalLoop(std::string const& text, std::int32_t particles = 6) {
        // Works on the text itself, without a file, and parses it from the start for each count
        // and each load. Nothing carries over between particles, which makes it the reference for
        // the cached reader.
        return literal::particleLoop(
            [&](std::int32_t id, std::ostream& out) { return literal::countPoints(text, id, out); },
            [&](std::int32_t id, PathlineCount c, std::ostream& out) {
                return literal::load(text, id, c, out);
            },
            particles);
    }
};

// Files read the plain way and through the one cached parse: every console line, count, point,
// direction and stop must be the same.
struct LayoutCase {
    // Becomes the test's name through the lambda at the end of the list, so it must be unique
    // there and hold only letters, digits and underscores.
    std::string_view name;
    // The whole file, header lines included, so that a case can also end inside the header.
    std::string text;
};

class PathlineLikeTwoPasses : public PathlineDir, public testing::WithParamInterface<LayoutCase> {};

TEST_P(PathlineLikeTwoPasses, ForEveryParticle) {
    write(GetParam().text);
    // A layout that fails is no special case: both loops write the stop into their text, so the
    // two must fail at the same step with the same line.
    EXPECT_EQ(cachedLoop(), literalLoop(GetParam().text));
}

// Two cases traced. In ShortRecordRunsOn the first line has six values, so loading takes its last
// four from the next line, "1 1 1 0.5": the tenth value is an integer and meets 0.5, and the load
// stops, although counting found three points for particle 1. In NullValuesKeepTheLastRecord the
// last line gives only the particle, so its point keeps x 1, y 2 and time 3 from the line before
// and column 5, row 6 from the record before that. MostNegativeParticle has a magnitude of
// 2147483648, too large for 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Files, PathlineLikeTwoPasses,
    testing::Values(
        LayoutCase{"ThreeParticles", heading + record(1, 0, 0, 0, 1, 1) + record(1, 3, 4, 1, 2, 1) +
                                         record(2, 5, 5, 0, 3, 3) + record(3, 1, 1, 0, 1, 1)},
        LayoutCase{"Interleaved", heading + record(1, 0, 0, 0, 1, 1) + record(-2, 9, 9, 0, 4, 4) +
                                      record(1, 1, 0, 1, 2, 1) + record(2, 8, 9, 2, 4, 3) +
                                      record(1, 2, 0, 2, 3, 1)},
        // loading takes ten values and runs on into the next line; counting takes each line
        LayoutCase{"ShortRecordRunsOn", heading + "1 0.0 0.0 0.5 0.25 7.0\n" +
                                            record(1, 1, 1, 2, 2, 2) + record(1, 2, 2, 3, 3, 3) +
                                            record(2, 2, 2, 3, 3, 3)},
        // counting takes p from the first line and the number from the next; loading the same
        LayoutCase{"OneValueLineJoinsTheNext",
                   heading + "1\n2 0.5 0.25 0 0 3 4 5 6 7\n" + record(2, 1, 1, 1, 1, 1)},
        LayoutCase{"LastLineWithOneValue", heading + record(1, 0, 0, 0, 1, 1) + "1\n"},
        LayoutCase{"LastRecordShortOfTen", heading + record(1, 0, 0, 0, 1, 1) + "1 2.0 3.0\n"},
        LayoutCase{"NullValuesKeepTheLastRecord",
                   heading + record(2, 7, 8, 1, 5, 6) + ",1.0,2.0,,,3.0,,,,,\n" + "1,,,,,,,,,,\n"},
        LayoutCase{"SlashEndsARecord",
                   heading + record(1, 5, 6, 1, 2, 3) + "1 9.0 /\n" + record(1, 7, 7, 7, 7, 7)},
        LayoutCase{"BlankLinesEverywhere", heading + "\n\n" + record(1, 0, 0, 0, 1, 1) + "\n   \n" +
                                               record(1, 1, 1, 1, 1, 1) + "\n\n"},
        LayoutCase{"RepeatedValues",
                   heading + "1 2*0.5 2*0.0 1.5 3*2 1\n1 1.0 2.0 0 0 2.5 4 4 1 1\n"},
        LayoutCase{"TextInACountedValue", heading + record(1, 0, 0, 0, 1, 1) + "2 x\n"},
        LayoutCase{"TextBeyondTheCountedValues",
                   heading + record(1, 0, 0, 0, 1, 1) + "1 1.0 east 0 0 1 1 1 1 1\n"},
        LayoutCase{"TenthValueBeyondSixteenBits", heading + "1 0 0 0 0 0 1 1 1 40000\n"},
        LayoutCase{"EndInTheHeader", "one header\n\n  two\n"}, LayoutCase{"HeaderOnly", heading},
        LayoutCase{"NoParticleOne", heading + record(2, 0, 0, 0, 1, 1)},
        LayoutCase{"ParticleZeroLast",
                   heading + record(1, 0, 0, 0, 1, 1) + record(0, 1, 1, 1, 1, 1)},
        LayoutCase{"NegativeLast", heading + record(1, 0, 0, 0, 1, 1) + record(1, 1, 1, 1, 1, 1) +
                                       record(-2, 1, 1, 1, 1, 1)},
        LayoutCase{"MostNegativeParticle",
                   heading + record(-2147483647 - 1, 0, 0, 0, 1, 1) + record(1, 0, 0, 0, 1, 1)},
        LayoutCase{"DosLineEnds",
                   "h1\r\nh2\r\nh3\r\n1 0 0 0 0 0 1 1 1 1\r\n1 3 4 0 0 1 2 2 1 1\r\n"},
        LayoutCase{"NoLineEndAtTheEnd", heading + "1 0 0 0 0 0 1 1 1 1\n1 3 4 0 0 1 2 2 1 1"}),
    [](auto const& row) { return std::string(row.param.name); });

// Expected values taken from the record layout by hand.
TEST_F(PathlineDir, SelectsThePointsOfOneParticleInFileOrder) {
    // Particle 2 gets the points (0, 0), (3, 4) and (3, 4) again, with particle 1 in between, so a
    // distance taken between neighbouring records of the file would come out wrong.
    write(heading + record(-2, 0, 0, 0, 1, 1) + record(1, 10, 10, 0, 5, 5) +
          record(2, 3, 4, 1.5, 2, 3, 2) + record(1, 10, 10, 1, 5, 5) + record(2, 3, 4, 2.5, 2, 4));
    PathlineFile file(dir);
    std::ostringstream console;
    PathlineCount const count = countPointsReported(file, 2, console);
    EXPECT_EQ(count.npoints, 3);  // -2 and 2 both belong to particle 2
    // Counts the records of both particles, three and two, because the load walks the whole file
    // and picks out its own.
    EXPECT_EQ(count.recordCount, 5);
    Pathline const path = loadPathReported(file, 2, count, console);
    EXPECT_EQ(console.str(),
              " \n  Read file PATHLINE\n \n  Number of points in trajectory  2:    3\n\n");
    // An assertion that ends the test, since the checks below index points 2 and 3.
    ASSERT_EQ(path.pathX.size(), 3);
    EXPECT_EQ(path.pathX(2), 3.0);
    EXPECT_EQ(path.pathY(2), 4.0);
    EXPECT_EQ(path.pathTime(2), 1.5);
    EXPECT_EQ(path.pathColumn(2), 2);
    EXPECT_EQ(path.pathRow(2), 3);
    EXPECT_EQ(path.pathLayer(2), 2);
    EXPECT_EQ(path.pathRow(3), 4);
    EXPECT_EQ(path.startX, 0.0);
    EXPECT_EQ(path.startY, 0.0);
    // 0, then the 3-4-5 triangle, then two identical points adding nothing
    EXPECT_EQ(path.pathDistance.values()[0], 0.0);
    EXPECT_EQ(path.pathDistance(2), 5.0);
    EXPECT_EQ(path.pathDistance(3), 5.0);
    EXPECT_EQ(path.trackingDirection, 1);  // the file's last record is +2
}

TEST_F(PathlineDir, DirectionComesFromTheLastRecordOfTheFile) {
    // The sign is not looked up per particle: whatever number the last record holds decides for
    // each path loaded. Here that is -3, so the path of particle 1 counts as backward.
    write(heading + record(1, 0, 0, 0, 1, 1) + record(1, 1, 0, 1, 1, 1) +
          record(-3, 0, 0, 0, 1, 1));
    PathlineFile file(dir);
    std::ostringstream console;
    Pathline const path = loadPathReported(file, 1, countPointsReported(file, 1, console), console);
    EXPECT_EQ(path.trackingDirection, -1);  // particle 1 is written forward
}

TEST_F(PathlineDir, OnePointPath) {
    write(heading + record(1, 2.5, -7.25, 3, 4, 5));
    PathlineFile file(dir);
    std::ostringstream console;
    Pathline const path = loadPathReported(file, 1, countPointsReported(file, 1, console), console);
    EXPECT_EQ(path.npoints, 1);
    // Distances are summed from the second point on, so with a single point nothing is added and
    // the first entry must already be 0.
    EXPECT_EQ(path.pathDistance(1), 0.0);
    EXPECT_EQ(path.startX, 2.5);
    EXPECT_EQ(path.startY, -7.25);
}

TEST_F(PathlineDir, ParticlesOneTwoAndFourStopAtThree) {
    write(heading + record(1, 0, 0, 0, 1, 1) + record(2, 0, 0, 0, 1, 1) + record(4, 0, 0, 0, 1, 1));
    std::string const loop = cachedLoop();
    EXPECT_NE(loop.find("particle 2, 1 points"), std::string::npos) << loop;
    // The expected ending is 15 characters long, line end included. The 3 counts particle 4's
    // record too, though the loop stops at the gap and never asks for it.
    EXPECT_EQ(loop.substr(loop.size() - 15), "[count 0 of 3]\n") << loop;
    EXPECT_EQ(loop.find("particle 4"), std::string::npos) << loop;
}

TEST_F(PathlineDir, ReportFieldsTooNarrowShowAsterisks) {
    write(heading + record(1000, 0, 0, 0, 1, 1));
    PathlineFile file(dir);
    std::ostringstream console;
    // The count is made up by hand, as the file has only one record. 1000 needs four places where
    // three are given and 100000 needs six where five are given, so both fields turn to asterisks.
    // The record count of 1 is true, so the load does not run past the end of the file.
    loadPathReported(file, 1000, {100000, 1}, console);
    EXPECT_EQ(console.str(), " \n  Number of points in trajectory***:*****\n\n");
}

// Only a regular file is read, and the open never waits for a writer on a pipe.
TEST_F(PathlineDir, WhatCannotBeOpenedSaysWhy) {
    struct Case {
        char const* what;
        // Puts the thing to be refused at the given path; for a file that does not exist it does
        // nothing.
        std::function<void(fs::path const&)> make;
        // The end of the diagnostic, after the part that the cases share.
        char const* reason;
    };
    for (Case const& c : {
             Case{"missing", [](fs::path const&) {},
                  "No such file or directory; velmor-pathline writes it from the tracker's "
                  "pathline file"},
             Case{"folder", [](fs::path const& p) { fs::create_directory(p); },
                  "it is a directory, not a regular file"},
             Case{"pipe", [](fs::path const& p) { ASSERT_EQ(mkfifo(p.c_str(), 0600), 0); },
                  "it is a named pipe, not a regular file"},
         }) {
        SCOPED_TRACE(c.what);
        // Clears what the case before left behind; without it mkfifo would fail on the folder
        // still standing there. A path that does not exist is no error for remove_all.
        fs::remove_all(dir / "PATHLINE");
        c.make(dir / "PATHLINE");
        // Stands outside the try: making the object must not throw, as the file is first opened by
        // the count.
        PathlineFile file(dir);
        std::ostringstream console;
        try {
            countPointsReported(file, 1, console);
            // Records the failure without leaving the loop, so the remaining cases still run.
            ADD_FAILURE() << "counted";
        } catch (Failure const& failure_) {
            testing_support::ShownFailure const stop = testing_support::shown(failure_);
            EXPECT_EQ(stop.line, "Error opening file PATHLINE or file does not exist");
            EXPECT_FALSE(stop.onStandardError);
            EXPECT_EQ(
                stop.diagnostic,
                std::string("velmor: cannot open PATHLINE in the working folder: ") + c.reason);
        }
        EXPECT_EQ(console.str(), "");  // nothing is written before the file is open
    }
}

TEST_F(PathlineDir, TheFileIsReadOnceForTheWholeRun) {
    write(heading + record(1, 0, 0, 0, 1, 1) + record(2, 0, 0, 0, 1, 1));
    PathlineFile file(dir);
    std::ostringstream console;
    // This first count is what reads the file; the removal below must come after it.
    PathlineCount const count = countPointsReported(file, 1, console);
    EXPECT_EQ(count.npoints, 1);
    // Neither a removed nor a changed file reaches the passes of this run.
    fs::remove(dir / "PATHLINE");
    EXPECT_EQ(loadPathReported(file, 1, count, console).npoints, 1);
    write(heading + record(3, 0, 0, 0, 1, 1));
    // Particle 2 is only in the first text and particle 3 only in the second, so counts of 1 and 0
    // both show that the first text still answers.
    EXPECT_EQ(countPointsReported(file, 2, console).npoints, 1);
    EXPECT_EQ(countPointsReported(file, 3, console).npoints, 0);
}

// Real pathline files of the particle tracker (one header line where three are skipped, so the
// first two point records of particle 1 are taken as headers); expected values checked once
// with the same reads in gfortran.
class RealPathline : public PathlineDir {
protected:
    // Returns false when the fixture is absent, and the caller then skips its test. To be called
    // once per test, since copy_file throws when PATHLINE already exists.
    bool useFixture(std::string const& name) {
        fs::path const file = fs::path(VELMOR_SHARED_DIR) / "fixtures" / "real" / name;
        if (!fs::exists(file)) return false;
        fs::copy_file(file, dir / "PATHLINE");
        return true;
    }
    // Counts particle after particle until one has no records; the number of particles found.
    std::int32_t particles(std::int32_t recordCount) {
        PathlineFile file(dir);
        std::ostringstream console;
        std::int32_t id = 1;
        for (;; ++id) {
            PathlineCount const count = countPointsReported(file, id, console);
            // The record count belongs to the file, so it must be the same for each particle, the
            // last one without points included.
            EXPECT_EQ(count.recordCount, recordCount);
            if (count.npoints == 0) break;
            EXPECT_EQ(loadPathReported(file, id, count, console).trackingDirection, 1);
        }
        // The loop leaves id at the first number without records, one past the last particle
        // found.
        return id - 1;
    }
};

TEST_F(RealPathline, ModpathFourSampleProblem) {
    if (!useFixture("modpath-demo-s/pathline.s3")) GTEST_SKIP() << "no shared fixtures";
    std::ostringstream diagnostics;
    {
        // Redirects only within this block. The 21 counts and 20 loads inside it share one
        // PathlineFile, hence a single warning.
        DiagnosticsTo redirected(diagnostics);
        EXPECT_EQ(particles(241), 20);
    }
    // the one header line is said once, when the file is parsed
    EXPECT_EQ(diagnostics.str(),
              "velmor: warning: PATHLINE lines 2 and 3 read as whole point records: the file "
              "seems to have fewer than three header lines, and those points were taken as a "
              "header\n");
    PathlineFile file(dir);
    std::ostringstream console;
    Pathline const first =
        loadPathReported(file, 1, countPointsReported(file, 1, console), console);
    ASSERT_EQ(first.npoints, 16);
    // Values read from the file are compared exactly, as the same decimals give the same double.
    // Distances are sums of square roots and get a tolerance.
    EXPECT_EQ(first.pathX(1), 693.353);
    EXPECT_EQ(first.pathY(1), 4029.81);
    EXPECT_EQ(first.pathTime(1), 7144.57);
    EXPECT_EQ(first.pathColumn(1), 2);
    EXPECT_EQ(first.pathRow(1), 14);
    Pathline const second =
        loadPathReported(file, 2, countPointsReported(file, 2, console), console);
    ASSERT_EQ(second.npoints, 17);
    EXPECT_EQ(second.startX, 766.0);
    EXPECT_EQ(second.pathX(17), 4010.0);
    EXPECT_EQ(second.pathTime(17), 23175.0);
    EXPECT_EQ(second.pathColumn(17), 14);
    // The x values run from 766 to 4010, a difference of 3244, so this path goes almost straight
    // along x.
    EXPECT_NEAR(second.pathDistance(17), 3244.0, 0.05);
}

TEST_F(RealPathline, ModpathFiveFreyberg) {
    if (!useFixture("freyberg-mp5/m.ptl")) GTEST_SKIP() << "no shared fixtures";
    // Reads through a PathlineFile of its own; the one below parses the file again.
    EXPECT_EQ(particles(1358), 64);
    PathlineFile file(dir);
    std::ostringstream console;
    Pathline const first =
        loadPathReported(file, 1, countPointsReported(file, 1, console), console);
    ASSERT_EQ(first.npoints, 19);
    EXPECT_EQ(first.pathX(1), 749.127563);
    EXPECT_EQ(first.pathTime(1), 90385.5547);
    EXPECT_EQ(first.pathX(19), 3169.03467);
    EXPECT_EQ(first.pathColumn(19), 13);
    EXPECT_EQ(first.pathRow(19), 11);
    Pathline const second =
        loadPathReported(file, 2, countPointsReported(file, 2, console), console);
    ASSERT_EQ(second.npoints, 21);
    EXPECT_EQ(second.startX, 531.25);
    EXPECT_EQ(second.startY, 6781.25);
    EXPECT_NEAR(second.pathDistance(21), 4099.885, 0.0005);
}

TEST_F(RealPathline, CompactRecordsFailWhenLoaded) {
    // eight values a record: the ten-value read runs on and meets a real as its 16-bit integer
    if (!useFixture("modpath-demo-s/pathline-v3-compact.s3")) GTEST_SKIP() << "no shared fixtures";
    PathlineFile file(dir);
    std::ostringstream console;
    // Counting succeeds because it takes two values from each line and drops the rest, so short
    // records go unnoticed until the load.
    PathlineCount const count = countPointsReported(file, 1, console);
    EXPECT_EQ(count.recordCount, 241);
    try {
        // After eight values the read still needs two, so its tenth is the second value of the
        // next line.
        loadPathReported(file, 1, count, console);
        ADD_FAILURE() << "loaded eight-value records";
    } catch (Failure const& failure_) {
        testing_support::ShownFailure const stop = testing_support::shown(failure_);
        EXPECT_EQ(stop.line, "Error reading file PATHLINE");
    }
}

}  // namespace
}  // namespace velmor

namespace velmor {
namespace {

// A file of another kind given as PATHLINE says what it is and which command reads it; no byte
// of a binary file is shown.
struct OtherKind {
    std::string_view name;
    std::string text;
    // What follows "velmor: PATHLINE: " in the diagnostic.
    std::string_view said;
};
class PathlineOfAnotherKind : public testing_support::TestDirectory,
                              public testing::WithParamInterface<OtherKind> {};

TEST_P(PathlineOfAnotherKind, SaysWhatItIsAndWhatToDo) {
    testing_support::writeFile(dir / "PATHLINE", GetParam().text);
    PathlineFile file(dir);
    try {
        // Called without the reporting wrapper, as no console text is checked. The refusal has to
        // come with the first count, before a path is loaded.
        file.countPoints(1);
        ADD_FAILURE() << "counted";
    } catch (Failure const& failure) {
        testing_support::ShownFailure const stop = testing_support::shown(failure);
        EXPECT_EQ(stop.line, "Error reading file PATHLINE");
        EXPECT_EQ(stop.diagnostic, "velmor: PATHLINE: " + std::string(GetParam().said));
    }
}

std::string binary(std::string_view label, std::size_t at) {
    // Needs at to be 1 or more, for the byte set below, and a label of at most 16 characters, as
    // the padding length would otherwise wrap around. "FLOW RIGHT FACE" has 15, so one blank is
    // added and the label fills bytes 8 to 23.
    std::string bytes(at, '\0');
    bytes[0] = 1;
    bytes += std::string(label) + std::string(16 - label.size(), ' ');
    return bytes + std::string(64, '\x01');
}

// The kind must be known before the header is skipped: the Modpath7 text has just three lines
// before its record, so a plain read would skip them and count one point for particle 1. Texts
// with zero bytes are built with an explicit length, or they would end at the first zero. In
// UnformattedModpath the 0x2c on both sides is 44, the 11 characters of the version and 33 blanks.
// "\x7f" is a literal of its own because the E after it would be read as another hex digit.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PathlineOfAnotherKind,
    testing::Values(
        OtherKind{"Modpath7",
                  "MODPATH_PATHLINE_FILE         7         2\n 2 0.0 1.0 2.0 3.0\nEND HEADER\n"
                  "1 1 1 1 1 1 7.75000000E+03 1.0 1.0 0.5 0.5 0.5 1 1\n",
                  "this is a MODPATH 7 file: convert it with velmor-pathline"},
        OtherKind{"Modpath6", "MODPATH_PATHLINE_FILE 6 0\nEND HEADER\n",
                  "this is a MODPATH 6 file: convert it with velmor-pathline"},
        OtherKind{"Endpoints", "MODPATH_ENDPOINT_FILE 7 2\nEND HEADER\n",
                  "this is a MODPATH endpoint file, not pathlines: velmor-pathline converts the "
                  "tracker's pathline file"},
        OtherKind{"HeadFile", binary("            HEAD", 16),
                  "this is a head file (velmor-velocity --heads), not the tracker's pathlines"},
        OtherKind{"BudgetFile", binary("FLOW RIGHT FACE", 8),
                  "this is a budget file of cell-by-cell flows (velmor-velocity --budget), not "
                  "the tracker's pathlines"},
        // its version after the record length would read as a budget's first label
        OtherKind{"UnformattedModpath",
                  std::string("\x2c\0\0\0", 4) + "MODPATH 5.0" + std::string(33, ' ') +
                      std::string("\x2c\0\0\0", 4),
                  "this is a binary MODPATH pathline file: have MODPATH write it as text, then "
                  "convert it with velmor-pathline"},
        OtherKind{"OtherBinary",
                  std::string("\x7f"
                              "ELF\2\1\1\0\0\0",
                              10) +
                      "\n\n\n",
                  "a binary file, not the text of pathlines"}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
