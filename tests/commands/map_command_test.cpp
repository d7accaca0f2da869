// velmor-map's answers to bad input: one line on standard error naming the file and the
// reason, exit status 1, and no picture written (an old one stays as it was).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "map/map_run.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using namespace testing_support;

// The source folder comes from the build as a macro. Tests work on copies of these files, so the
// golden case itself is not changed.
fs::path const golden = fs::path(VELMOR_SOURCE_DIR) / "tests" / "map" / "golden";

// One way to spoil the golden case. The views point at string literals, which outlive the rows.
struct BadCase {
    std::string_view name;
    // Left null when the files stay good and the arguments alone are at fault.
    std::function<void(fs::path const&)> change;  // made to a copy of the golden case
    std::vector<std::string> args;
    // Without the "velmor-map: " in front and the line end, which the test adds.
    std::string_view line;  // on standard error
};

// MapFolder is already a fixture, so the parameter comes through WithParamInterface; TestWithParam
// would bring in a second testing::Test base.
class BadInput : public MapFolder, public testing::WithParamInterface<BadCase> {};

TEST_P(BadInput, EndsWithOneLineAndLeavesTheOldPicture) {
    BadCase const& c = GetParam();
    for (char const* name : {"BAS.DAT", "BCF.DAT", "PATHLINE", "RESULT1.DAT", "RESULT2.DAT"})
        copy(golden / name, name);
    // BANDS.SVG is where the picture goes when --out is not given, as the GeoJsonIsTheSvg row
    // shows, so finding this text unchanged afterwards proves that a failed run did not touch it.
    writeFile(folder / "BANDS.SVG", "old picture\n");
    // Runs after the copies are in place, so it can edit or remove them. A null change makes an
    // empty std::function, and calling that would throw.
    if (c.change) c.change(folder);
    CommandOutcome const out = runIn(folder, VELMOR_MAP_EXE, c.args);
    // A bad value such as --width 0 also ends with 1; status 2 is kept for arguments the command
    // line itself refuses, such as --colour in the last test.
    EXPECT_EQ(out.status, 1);
    EXPECT_EQ(out.err, "velmor-map: " + std::string(c.line) + "\n");
    EXPECT_EQ(out.out, "");
    EXPECT_EQ(readFile(folder / "BANDS.SVG"), "old picture\n");
}

void removeFile(fs::path const& folder, char const* name) { fs::remove(folder / name); }

// RESULT1.DAT with field f (0..6) of line 2 replaced by `value`, right-justified in its columns
std::function<void(fs::path const&)> resultField(std::size_t f, std::string value) {
    // Pads on the left to the field's 17 characters. The value must not be longer than that, or
    // the unsigned subtraction wraps and insert throws. For example, "0.1000000000+400" has 16
    // characters and gets one blank.
    value.insert(0, 17 - value.size(), ' ');
    // Both values are captured by copy, because the change runs long after this function has
    // returned.
    return [f, value](fs::path const& folder) {
        std::string text = readFile(folder / "RESULT1.DAT");
        std::size_t const line2 = text.find('\n') + 1;
        // A line has one leading character and then fields of 17, so field 6 starts 1 + 17 * 6 =
        // 103 characters into it. Replacing exactly 17 characters keeps the other fields in their
        // columns.
        text.replace(line2 + 1 + 17 * f, 17, value);
        writeFile(folder / "RESULT1.DAT", text);
    };
}

// RESULT1.DAT without its last line, or with the lines of another particle
void shorten(fs::path const& folder) {
    std::string text = readFile(folder / "RESULT1.DAT");
    // The search starts before the final line end, so it finds the one that closes the line before
    // the last: "a\nb\n" has size 4, the search from 2 finds 1, and "a\n" is left. The file must
    // end with a line end. Line n of a result belongs to point n + 1 of the path, so a path of 5
    // points needs 4 lines, and with 3 left point 5 has none.
    text.erase(text.rfind('\n', text.size() - 2) + 1);
    writeFile(folder / "RESULT1.DAT", text);
}

// Each row is a full run of the built program, and its line is compared to the last character, so
// a message reworded in the program must be reworded here too.
INSTANTIATE_TEST_SUITE_P(
    Map, BadInput,
    testing::Values(
        BadCase{"NoBasDat",
                [](fs::path const& f) { removeFile(f, "BAS.DAT"); },
                {},
                "cannot open BAS.DAT in the working folder: No such file or directory"
                "; velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow model's "
                "files"},
        BadCase{"NoBcfDat",
                [](fs::path const& f) { removeFile(f, "BCF.DAT"); },
                {},
                "cannot open BCF.DAT in the working folder: No such file or directory"
                "; velmor-velocity --grid-files writes BAS.DAT and BCF.DAT from the flow model's "
                "files"},
        BadCase{"NoPathline",
                [](fs::path const& f) { removeFile(f, "PATHLINE"); },
                {},
                "cannot open PATHLINE in the working folder: No such file or directory"
                "; velmor-pathline writes it from the tracker's pathline file"},
        BadCase{"NoParticle",
                [](fs::path const& f) { writeFile(f / "PATHLINE", "one\ntwo\nthree\n"); },
                {},
                "PATHLINE holds no record of particle 1"},
        BadCase{"ZeroWidth", nullptr, {"--width", "0"}, "--width 0: not a width in pixels"},
        BadCase{"ColumnOfNoWidth",
                [](fs::path const& f) {
                    std::string bcf = readFile(f / "BCF.DAT");
                    // Old and new text are both 10 characters wide, so the columns after it do not
                    // shift. The first 150.00 in the file is the width of column 2, the one the
                    // message names.
                    bcf.replace(bcf.find("    150.00"), 10, "      0.00");
                    writeFile(f / "BCF.DAT", bcf);
                },
                {},
                "BCF.DAT: column 2 is not wider than 0, and the map needs every width"},
        BadCase{"CellsTooSmallToDraw",
                [](fs::path const& f) {
                    // widths of about 1e-314: the pixels to a unit overflow a double
                    std::string bcf = readFile(f / "BCF.DAT");
                    // Changes the multiplier in front of every array that has this one. The
                    // replaced text no longer matches, so searching again from the same place
                    // moves on to the next and the loop ends. With the model's 620 by 300, a
                    // multiplier of 1e-316 gives the 6.2e-314 and 3e-314 of the message.
                    for (std::size_t at = bcf.find("       1.0("); at != std::string::npos;
                         at = bcf.find("       1.0(", at))
                        bcf.replace(at, 10, "  1.0E-316");
                    writeFile(f / "BCF.DAT", bcf);
                    // With the result files gone there is no band whose own check could answer
                    // first, so the line names BCF.DAT and not a result.
                    removeFile(f, "RESULT1.DAT");
                    removeFile(f, "RESULT2.DAT");
                },
                {},
                "BCF.DAT: the grid is 6.2e-314 wide and 3e-314 tall, too small to be drawn"},
        BadCase{"BandOnAGridTooThin",
                [](fs::path const& f) {
                    // rows of a ten-millionth: the band's overlay would overflow
                    std::string bcf = readFile(f / "BCF.DAT");
                    // The format in the search text picks the array of the three rows, as the four
                    // columns use 4F10.2. Only the height shrinks: 300 times 1e-7 is 3e-05, while
                    // the width stays 620.
                    std::size_t const delc = bcf.find("       1.0(3F10.2)");
                    // Replaces the 10 characters of the multiplier and leaves the format behind it
                    // as it was.
                    bcf.replace(delc, 10, "    1.0E-7");
                    writeFile(f / "BCF.DAT", bcf);
                },
                {},
                "RESULT1.DAT: the grid is 620 wide and 3e-05 tall, too thin for a band to be "
                "drawn on it"},
        BadCase{"BandOnAGridTooLarge",
                [](fs::path const& f) {
                    // widths of ten thousand million times the model's: beyond any grid
                    std::string bcf = readFile(f / "BCF.DAT");
                    // Columns and rows are both scaled by 1e10, so 620 by 300 becomes 6.2e+12 by
                    // 3e+12 and the grid keeps its proportions; its size alone is refused.
                    for (char const* array : {"       1.0(4F10.2)", "       1.0(3F10.2)"}) {
                        std::size_t const multiplier = bcf.find(array);
                        bcf.replace(multiplier, 10, "   1.0E+10");
                    }
                    writeFile(f / "BCF.DAT", bcf);
                },
                {},
                "RESULT1.DAT: the grid is 6.2e+12 wide and 3e+12 tall, too large for a band to "
                "be drawn on it"},
        BadCase{"OutIsAnInput",
                nullptr,
                {"--out", "RESULT1.DAT"},
                "RESULT1.DAT: is also read by this run (RESULT1.DAT); give --out another name"},
        BadCase{"GeoJsonIsTheSvg",
                nullptr,
                {"--geojson", "BANDS.SVG"},
                "BANDS.SVG: --out and --geojson name the same file"},
        BadCase{"GeoJsonIsTheSvgSpelledOtherwise",
                nullptr,
                {"--geojson", "./BANDS.SVG"},
                "./BANDS.SVG: --out and --geojson name the same file"},
        BadCase{"GeoJsonIsALinkToTheSvg",
                [](fs::path const& f) { fs::create_symlink("BANDS.SVG", f / "MAP.GEOJSON"); },
                {"--geojson", "MAP.GEOJSON"},
                "MAP.GEOJSON: --out and --geojson name the same file"},
        BadCase{
            "GeoJsonIsALinkThatLeadsToNoFile",
            [](fs::path const& f) { fs::create_symlink("ELSEWHERE.GEOJSON", f / "MAP.GEOJSON"); },
            {"--geojson", "MAP.GEOJSON"},
            "MAP.GEOJSON: cannot be written: it is a link that leads to no file"},
        BadCase{"WellFileMissing",
                nullptr,
                {"--wel", "none.wel"},
                "none.wel: cannot be opened or read: No such file or directory"},
        BadCase{"GridFileMissing",
                nullptr,
                {"--grid-file", "none.dis"},
                "none.dis: cannot be opened or read: No such file or directory"},
        BadCase{"LayerOutOfRange",
                nullptr,
                {"--layer", "2"},
                "--layer 2: the grid has 1 layer (BAS.DAT)"},
        BadCase{
            "WellOutsideTheGrid",
            nullptr,
            {"--well", "1,4,1"},
            "--well 1,4,1: the well at layer 1, row 4, column 1 lies outside the grid of 1 layer, "
            "3 rows and 4 columns"},
        // a stale file of another particle must not be drawn as this one's band
        BadCase{"ResultOfAnotherParticle",
                [](fs::path const& f) {
                    fs::copy_file(f / "RESULT2.DAT", f / "RESULT1.DAT",
                                  fs::copy_options::overwrite_existing);
                },
                {},
                "RESULT1.DAT does not belong to particle 1: line 1 holds the point (300, 120), "
                "but point 2 of the path is (130, 240)"},
        BadCase{"ResultTooShort",
                shorten,
                {},
                "RESULT1.DAT does not belong to particle 1: it ends after 3 lines, and point 5 "
                "of the path's 5 has none"},
        BadCase{"ResultNamedButMissing",
                nullptr,
                {"--result", "3=R3.DAT"},
                "R3.DAT: does not exist (--result 3=R3.DAT)"},
        BadCase{"ResultOfNoParticle",
                nullptr,
                {"--result", "4=R4.DAT"},
                "--result 4=R4.DAT: PATHLINE has no particle 4 before the first number without "
                "records"},
        // nothing is renamed into place before both files are written
        BadCase{"GeoJsonCannotBeWritten",
                nullptr,
                {"--geojson", "nodir/B.GEOJSON"},
                "nodir/B.GEOJSON: cannot be written: No such file or directory"},
        // drawn, these gave "\u00B1NaN" in the legend and x="-nan" in the picture, status 0
        BadCase{"NegativeMoment",
                resultField(6, "-0.2500000000E+01"),
                {},
                "RESULT1.DAT: line 2: the moment -0.2500000000E+01 is negative, and a band "
                "needs a moment of 0 or more"},
        BadCase{"EdgeBeyondTheRangeOfDoubles",
                resultField(2, "0.1000000000+400"),
                {},
                "RESULT1.DAT: line 2: the left edge's x '0.1000000000+400' is not a finite "
                "number"},
        BadCase{"EdgesTooFarApartToDraw",
                resultField(4, "-.1700000000+309"),
                {},
                "RESULT1.DAT line 2: the band's edges lie more than a million times the grid's "
                "extent from the point"},
        BadCase{"ResultLineUnreadable",
                [](fs::path const& f) { writeFile(f / "RESULT2.DAT", " 0.3000000000E+03 x\n"); },
                {},
                "RESULT2.DAT: line 1 is not a line of a result file (field 2 of 7 cannot be "
                "read)"}),
    [](auto const& row) { return std::string(row.param.name); });

// Run in a folder of the test's own: what the command writes lands beside it, not beside the
// system's temporary directory.
class MapCommand : public MapFolder {};
// These answers need no model files, so none are copied into the folder first.
TEST_F(MapCommand, AnswersHelpVersionAndAnUnknownOption) {
    fs::path const& here = folder;
    CommandOutcome const help = runIn(here, VELMOR_MAP_EXE, {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match only at the very start, so this tests how the text begins
    // and leaves the rest of the help free to change.
    EXPECT_EQ(help.out.rfind("Usage: velmor-map [--out FILE]", 0), 0u);
    CommandOutcome const version = runIn(here, VELMOR_MAP_EXE, {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velmor-map ", 0), 0u);
    CommandOutcome const unknown = runIn(here, VELMOR_MAP_EXE, {"--colour"});
    EXPECT_EQ(unknown.status, 2);
    // A usage mistake gives status 2, unlike the failures above, and its line goes on with the
    // usage, of which only the beginning is compared.
    EXPECT_EQ(unknown.err.rfind("velmor-map: unknown option '--colour'; usage: velmor-map", 0), 0u);
}

}  // namespace
}  // namespace velmor
