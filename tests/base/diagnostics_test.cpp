/*
 * Checks where notes and warnings go and which of them are kept. A DiagnosticsTo sends both to the
 * stream it is given, and a WarningStore holds the warnings given while it lives, with a particle
 * number where one is known. Both work by scope, so the blocks in the tests decide what is caught.
 */
#include "base/diagnostics.hpp"

#include <gtest/gtest.h>

#include <sstream>

namespace velmor {
namespace {

TEST(Diagnostics, NotesAndWarningsGoToTheStreamGiven) {
    std::ostringstream stream;
    {
        DiagnosticsTo redirected(stream);
        note("answer 7, '100m', is not a number; the prompt asks again");
        warn("particle 3 has a correlation length of 0 or less");
    }
    EXPECT_EQ(stream.str(),
              "velmor: answer 7, '100m', is not a number; the prompt asks again\n"
              "velmor: warning: particle 3 has a correlation length of 0 or less\n");
}

// A warning belongs to the particle in hand unless it names its own; notes are not kept, and
// nothing is kept once the store has ended.
TEST(Diagnostics, TheStoreKeepsEachWarningWithTheParticleItConcerns) {
    std::ostringstream stream;
    DiagnosticsTo redirected(stream);
    {
        WarningStore store;
        warn("PATHLINE line 2 reads as a whole point record");
        {
            // Lends its number to the warning below that has none; after this block a warning is
            // again without a particle.
            ParticleInHand const inHand(2);
            warn("particle 2 has a path length of 0; its band is 0");
            note("answer 3 is not a number");
            // Its own 5 wins over the 2 in hand, so about(2) finds one warning and not two.
            warn(Diagnostic{"particle 5 leaves its layer", 5, "layers"});
        }
        warn("after the particles");
        ASSERT_EQ(store.warnings().size(), 4U);
        EXPECT_EQ(store.warnings()[0].particle, std::nullopt);
        EXPECT_EQ(store.warnings()[1].particle, 2);
        EXPECT_EQ(store.warnings()[2].check, "layers");
        EXPECT_EQ(store.warnings()[3].particle, std::nullopt);
        ASSERT_EQ(store.about(2).size(), 1U);
        EXPECT_EQ(store.about(2)[0].text, "particle 2 has a path length of 0; its band is 0");
        EXPECT_TRUE(store.about(3).empty());
    }
    WarningStore later;
    EXPECT_TRUE(later.warnings().empty());
}

}  // namespace
}  // namespace velmor
