/*
 * Checks that provenanceLine and parseProvenanceLine agree on the title line that records where a
 * velocity field came from. One test writes a full record, compares the exact text and parses it
 * back; another leaves the optional fields out. The parameterized cases then feed the parser lines
 * it must accept or refuse. The expected lines that carry the block 1 tail get it from
 * withBlockOne.
 */
#include "input/velocity_provenance.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace velmor {
namespace {

constexpr std::string_view blockOne =
    " - block 1 layer direction velocity at the cell centres (positive downward)";

// Both views are turned into strings first, since string_view has no + of its own.
std::string withBlockOne(std::string_view head) {
    return std::string(head) + std::string(blockOne);
}

TEST(VelocityProvenance, WritesEveryFieldAndReadsItBack) {
    VelocityProvenance p;
    // The blank comes out as an underscore, because blanks separate the words of the line. The
    // name read back is therefore the changed one, not this one.
    p.budget = "ex01 mf2005.cbc";
    // Two different layers are written as "layers 1-3"; equal ones give the singular "layer 1", as
    // the next test shows.
    p.layerFirst = 1;
    p.layerLast = 3;
    p.period = 2;
    p.step = 10;
    p.nrow = 21;
    p.ncol = 20;
    p.lengthUnit = "feet";
    p.timeUnit = "days";
    // Origin and rotation are written for a placed grid; the next test leaves this unset and
    // expects neither.
    p.placed = true;
    p.xOrigin = 1234.5;
    p.yOrigin = -0.1;
    p.rotation = 30;
    std::string const line = provenanceLine(p);
    EXPECT_EQ(line, withBlockOne("Velocity field from ex01_mf2005.cbc layers 1-3 period 2 step 10 "
                                 "rows 21 columns 20 length feet time days origin 1234.5 -0.1 "
                                 "rotation 30"));
    // The added line end must be accepted, as a line taken from a DOS file may still carry it.
    auto const back = parseProvenanceLine(line + "\r\n");
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->budget, "ex01_mf2005.cbc");
    EXPECT_EQ(back->layerFirst, 1);
    EXPECT_EQ(back->layerLast, 3);
    EXPECT_EQ(back->period, 2);
    EXPECT_EQ(back->step, 10);
    EXPECT_EQ(back->nrow, 21);
    EXPECT_EQ(back->ncol, 20);
    EXPECT_EQ(back->lengthUnit, "feet");
    EXPECT_EQ(back->timeUnit, "days");
    EXPECT_TRUE(back->placed);
    EXPECT_EQ(back->xOrigin, 1234.5);
    // -0.1 has no exact binary form, so equality holds only if the line carries enough digits to
    // give back the same double.
    EXPECT_EQ(back->yOrigin, -0.1);
    EXPECT_EQ(back->rotation, 30.0);
}

TEST(VelocityProvenance, OneLayerWithoutOptionalFieldsIsTheEarlierLine) {
    VelocityProvenance p;
    p.budget = "model.cbc";
    p.layerFirst = p.layerLast = 1;
    p.period = 1;
    p.step = 1;
    EXPECT_EQ(provenanceLine(p),
              withBlockOne("Velocity field from model.cbc layer 1 period 1 step 1"));
}

struct ReadCase {
    std::string_view name;
    std::string line;
    bool reads;
    // The defaults serve the refused lines, for which the test returns before it looks at budget
    // or layer.
    std::string_view budget = "";
    int layer = 0;
};

class ProvenanceRead : public testing::TestWithParam<ReadCase> {};

TEST_P(ProvenanceRead, TakesOnlyTheLinesOfItsForm) {
    ReadCase const& c = GetParam();
    auto const p = parseProvenanceLine(c.line);
    // Stops on a mismatch, so the lines below never look into an empty result.
    ASSERT_EQ(p.has_value(), c.reads) << c.line;
    if (!p) return;
    EXPECT_EQ(p->budget, c.budget);
    EXPECT_EQ(p->layerFirst, c.layer);
    // None of the accepted lines gives rows or an origin, so these members must keep their unset
    // values.
    EXPECT_EQ(p->nrow, 0);
    EXPECT_FALSE(p->placed);
}

// In NameWithBlanks the name itself contains the word layer, so the parser cannot end the name at
// the first one. The refused lines each break one rule, such as a layer range that runs from 3 to
// 1 or an origin with no rotation.
INSTANTIATE_TEST_SUITE_P(
    Lines, ProvenanceRead,
    testing::Values(
        ReadCase{"EarlierFile", withBlockOne("Velocity field from ex.cbc layer 3 period 1 step 2"),
                 true, "ex.cbc", 3},
        // earlier versions kept the blanks of a name
        ReadCase{"NameWithBlanks",
                 withBlockOne("Velocity field from my layer file.cbc layer 2 period 1 step 1"),
                 true, "my_layer_file.cbc", 2},
        ReadCase{"AnyOtherTitle", "Seepage velocities in metres per day. Block 1: vertical", false},
        ReadCase{"NoStep", withBlockOne("Velocity field from ex.cbc layer 1 period 1"), false},
        ReadCase{"UnknownField",
                 withBlockOne("Velocity field from ex.cbc layer 1 period 1 step 1 colour red"),
                 false},
        ReadCase{"RepeatedField",
                 withBlockOne("Velocity field from ex.cbc layer 1 period 1 step 1 step 2"), false},
        ReadCase{"OriginWithoutRotation",
                 withBlockOne("Velocity field from ex.cbc layer 1 period 1 step 1 origin 0 0"),
                 false},
        ReadCase{"LayersDownward",
                 withBlockOne("Velocity field from ex.cbc layers 3-1 period 1 step 1"), false},
        ReadCase{"NotANumber", withBlockOne("Velocity field from ex.cbc layer one period 1 step 1"),
                 false},
        ReadCase{"NoBlockOneTail", "Velocity field from ex.cbc layer 1 period 1 step 1", false}),
    [](auto const& row) { return std::string(row.param.name); });

}  // namespace
}  // namespace velmor
