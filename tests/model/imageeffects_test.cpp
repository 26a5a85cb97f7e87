/*
 * Checks the effect name tables against their fixed indexes and the rule that turns a random draw
 * into an effect id. SeedForDraw makes the next draw a chosen value, so every draw can be tried
 * for each kind. Kinds without a range must leave the generator untouched.
 */
#include "model/imageeffects.h"
#include "model/randseed.h"
#include "platform/crtrand.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(TransitionNameTables, ImageEffectsAndKinds)
{
    EXPECT_STREQ(ImageEffectNameTable[0], "pan from left to right");
    EXPECT_STREQ(ImageEffectNameTable[7], "pan from down to up");
    EXPECT_STREQ(ImageEffectNameTable[8], "zoom center in");
    EXPECT_STREQ(ImageEffectNameTable[17], "zoom right-down out");
    EXPECT_STREQ(ImageEffectNameTable[19], "zoom out and rotate");
    EXPECT_STREQ(ImageEffectNameTable[kImageEffectNone], "none");
    EXPECT_STREQ(ImageEffectNameTable[kImageEffectRandom], "random");
    EXPECT_STREQ(ImageEffectKindTable[0], "None");
    EXPECT_STREQ(ImageEffectKindTable[3], "Pan/Zoom/Rotate");
}

// For each kind: the id every generator value gives, as the rule reads.
TEST(PickImageEffect, CoversEachRangeAndCapsItsTop)
{
    struct KindCase
    {
        int kind;
        int divisor;
        int top;
    };
    for (const KindCase& k : {KindCase{1, 4095, 7}, KindCase{2, 1820, 17}, KindCase{3, 1638, 19}}) {
        std::map<int, int> counts;
        for (int r = 0; r <= kRandMax; ++r) {
            SeedForDraw(r, 0);
            const int id = PickImageEffect(k.kind);
            ASSERT_EQ(id, std::min(r / k.divisor, k.top)) << "kind " << k.kind << " r=" << r;
            ++counts[id];
        }
        EXPECT_EQ(counts.size(), static_cast<size_t>(k.top + 1));
        // The top id also takes the draws its cap folds in. For kind 1 that is 32768 - 7 * 4095 =
        // 4103 draws, against 4095 for each other id.
        EXPECT_EQ(counts[k.top], 32768 - k.top * k.divisor) << k.kind;
    }
    SeedForDraw(32760, 0);
    EXPECT_EQ(PickImageEffect(1), 7);
}

TEST(PickImageEffect, NoneAndOtherValuesDrawNothing)
{
    SeedRand(5);
    // The same seed must give this value again after the calls below; a hidden draw would shift
    // it.
    const int first = Rand();
    SeedRand(5);
    EXPECT_EQ(PickImageEffect(0), kImageEffectNone);
    EXPECT_EQ(PickImageEffect(7), 7);
    EXPECT_EQ(PickImageEffect(-1), -1);
    EXPECT_EQ(PickImageEffect(21), 21);
    EXPECT_EQ(Rand(), first);
}

} // namespace
