// Where VELOCITY.DAT and PATHLINE fail, as the fields of the Failure their readers throw: the
// block, row and column of a velocity, the line and record of a point. The lines these fields
// compose are held by each reader's own tests and the end-to-end transcripts.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/failure.hpp"
#include "command_failure.hpp"
#include "input/pathline.hpp"
#include "input/velocity_field.hpp"
#include "test_directory.hpp"

namespace velmor {
namespace {

using Phase = Failure::Phase;

using testing_support::caughtFailure;

struct Expected {
    ModelFile file;
    Phase phase;
    std::string place, reason;
};

void expectFields(Failure const& got, std::string_view name, Expected const& want) {
    EXPECT_EQ(got.file, want.file);
    EXPECT_EQ(got.phase, want.phase);
    EXPECT_EQ(got.name, name);
    EXPECT_EQ(got.place, want.place);
    EXPECT_EQ(got.item, "");  // a value of these files has no name of its own
    EXPECT_EQ(got.reason, want.reason);
}

GridGeometry grid(std::int32_t nrow, std::int32_t ncol) {
    GridGeometry g;
    g.nrow = nrow;
    g.ncol = ncol;
    return g;
}

// Six blocks, each given as its lines, the later ones after two header lines.
std::string velocityText(std::vector<std::string> const& blocks) {
    std::string text = "velocity field\n";
    for (std::size_t b = 0; b < blocks.size(); ++b)
        text += (b > 0 ? "header A\nheader B\n" : "") + blocks[b];
    return text;
}

struct VelocityCase {
    std::string_view name;
    std::int32_t nrow, ncol;
    std::string text;
    Expected expected;
};
class VelocityPlaces : public testing_support::TestDirectory,
                       public testing::WithParamInterface<VelocityCase> {};

TEST_P(VelocityPlaces, AreFieldsOfTheFailure) {
    VelocityCase const& c = GetParam();
    testing_support::writeFile(dir / "VELOCITY.DAT", c.text);
    expectFields(caughtFailure([&] { readVelocityField(dir, grid(c.nrow, c.ncol)); }),
                 "VELOCITY.DAT", c.expected);
}

std::string const all15 = "15*0\n";

INSTANTIATE_TEST_SUITE_P(
    Input, VelocityPlaces,
    testing::Values(VelocityCase{"ValueInTheFirstBlock",
                                 1,
                                 1,
                                 velocityText({"x1\n", "0\n", "0\n", "0\n", "0\n", "0\n"}),
                                 {ModelFile::velocity, Phase::read, "block 1, row 1, column 1",
                                  "'x1' is not a number"}},
                    // the cell counts row by row over the grid: value 12 of a 3 x 5 grid
                    VelocityCase{"ValueInsideABlock",
                                 3,
                                 5,
                                 velocityText({all15, all15, all15, all15,
                                               "1 2 3 4\n5 6 7 8 9\n10 11 abc 13\n", all15}),
                                 {ModelFile::velocity, Phase::read, "block 5, row 3, column 2",
                                  "'abc' is not a number"}},
                    VelocityCase{"EndInAHeader",
                                 1,
                                 1,
                                 "header\n0.0\nonly one header line\n",
                                 {ModelFile::other, Phase::endOfFile, "block 2",
                                  "the file ends before header line 2"}},
                    VelocityCase{"EndInTheLastBlock",
                                 1,
                                 1,
                                 velocityText({"0\n", "1\n", "1\n", "0\n", "1\n", ""}),
                                 {ModelFile::other, Phase::endOfFile, "block 6, row 1, column 1",
                                  "the file ends before this value"}}),
    [](auto const& row) { return std::string(row.param.name); });

// A velocity that is not finite where a path's gradients take it: a place with no fixed line.
TEST(VelocityPlace, OfAValueThatIsNotFiniteInThePathsCell) {
    GridGeometry const g = grid(1, 1);
    VelocityField field;
    for (GridArray<double>* a :
         {&field.vColCentre, &field.vRowCentre, &field.vColFace, &field.vRowFace})
        *a = GridArray<double>(1, 1);
    field.vColFace(1, 1) = std::nan("");
    Pathline path = sizedPathline(7, 2);
    for (std::int32_t k = 1; k <= 2; ++k) path.pathRow(k) = path.pathColumn(k) = 1;
    expectFields(caughtFailure([&] { checkPathVelocities(path, g, field); }), "VELOCITY.DAT",
                 {ModelFile::other, Phase::other,
                  "block 5 (the column-direction velocity on the cell faces), row 1, column 1",
                  "nan, not a finite number, in the cell gradients of point 1 of particle 7"});
}

std::string const heading = "PATHLINE of the test model\n  second header line\n3rd\n";
std::string const point = "1 0.0 0.0 0.5 0.25 1.0 1 1 1 1\n";

struct PathlineCase {
    std::string_view name;
    std::string text;
    bool load;  // the failure is met by the loading pass: the count reads past it
    Expected expected;
};
class PathlinePlaces : public testing::TestWithParam<PathlineCase> {};

TEST_P(PathlinePlaces, AreFieldsOfTheFailure) {
    PathlineCase const& c = GetParam();
    PathlineRecords const records(c.text);
    Failure const failure = caughtFailure([&] {
        PathlineCount const count = records.count(1);
        if (!c.load) return;
        Pathline path = sizedPathline(1, count.npoints);
        records.load(path, 1, count);
    });
    expectFields(failure, "PATHLINE", c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Input, PathlinePlaces,
    testing::Values(
        PathlineCase{
            "ParticleNotANumber",
            heading + point + "x 1.0 0 0 0 0 1 1 1 1\n",
            false,
            {ModelFile::pathline, Phase::read, "line 5 (record 2)", "'x' is not a number"}},
        PathlineCase{"ParticleNotAnInteger",
                     heading + point + point + "1.5 1.0 0 0 0 0 1 1 1 1\n",
                     false,
                     {ModelFile::pathline, Phase::read, "line 6 (record 3)",
                      "'1.5' is not an integer, as a particle number, column, row or layer must "
                      "be"}},
        // the counting pass reads two values of each record, the loading pass all ten
        PathlineCase{
            "ValueBeyondTheCountedOnes",
            heading + point + "1 1.0 east 0 0 1 1 1 1 1\n",
            true,
            {ModelFile::pathline, Phase::read, "line 5 (record 2)", "'east' is not a number"}},
        // the end of the file is said by what the rest of the file held, not by a place
        PathlineCase{"EndInARecord",
                     heading + point + "1 2.0 3.0\n",
                     true,
                     {ModelFile::other, Phase::endOfFile, "",
                      "PATHLINE ends in record 2, begun on line 5, which holds 3 of the ten "
                      "values of a point record"}},
        PathlineCase{"EndInTheHeader",
                     "one header\n\n",
                     false,
                     {ModelFile::other, Phase::endOfFile, "",
                      "PATHLINE ends in header record 2: the file holds fewer than three header "
                      "records"}}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
