/*
 * Holds the transition table, the list built from it and the random draw to one numbering. The
 * table is indexed by type, with random as its last row; the list puts random first and so moves
 * the other types up by one. The draw is checked by seeding the generator for each value it can
 * give and comparing the type, and its index in the effect set, with the written rules.
 */
#include "model/effectset.h"
#include "model/randseed.h"
#include "model/transitiontypes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// The rows by the enum: dispatch, files and the effects page index the table by type.
TEST(TransitionTypeTable, RowsFollowTheTypeEnum)
{
    struct RowCase
    {
        TransitionType type;
        const char* name;
        const char* settingName;
        const char* cover;
    };
    // A row left out here would leave a zeroed entry at the end, whose type 0 fails the index
    // check below.
    const RowCase cases[kTransitionTypeCount] = {
        {TRANSITION_ALPHA, "Alpha", "TRANSITION_EFFECT_ALPHA", "alpha.jpg"},
        {TRANSITION_ACCORDION, "Accordion", "TRANSITION_EFFECT_ACCORDION", "accordion.jpg"},
        {TRANSITION_BLINDS, "Blinds", "TRANSITION_EFFECT_BLIND", "blinds.jpg"},
        {TRANSITION_CIRCLE, "Circle", "TRANSITION_EFFECT_CIRCLE", "circle.jpg"},
        {TRANSITION_CLOCK, "Clock", "TRANSITION_EFFECT_CLOCK", "clock.jpg"},
        {TRANSITION_CUBE_FLY, "Cube fly", "TRANSITION_EFFECT_CUBE_FLY", "cubefly.jpg"},
        {TRANSITION_DIAGONAL_SWEEP, "Diagonal sweep", "TRANSITION_EFFECT_DIAGONAL_SWEEP",
         "diagonalsweep.jpg"},
        {TRANSITION_DOOR, "Door", "TRANSITION_EFFECT_DOOR", "door.jpg"},
        {TRANSITION_FLIP, "Flip", "TRANSITION_EFFECT_FLIP", "flip.jpg"},
        {TRANSITION_FLY, "Fly", "TRANSITION_EFFECT_FLY", "fly.jpg"},
        {TRANSITION_POLYGON, "Polygon", "TRANSITION_EFFECT_POLYGON", "polygon.jpg"},
        {TRANSITION_ROTATE_IN, "Rotate in", "TRANSITION_EFFECT_ROTATE_IN", "rotatein.jpg"},
        {TRANSITION_SHUTTER, "Shutter", "TRANSITION_EFFECT_SHUTTER", "shutter.jpg"},
        {TRANSITION_SPIN, "Spin", "TRANSITION_EFFECT_SPIN", "spin.jpg"},
        {TRANSITION_SWEEP, "Sweep", "TRANSITION_EFFECT_SWEEP", "sweep.jpg"},
        {TRANSITION_TWIST, "Twist", "TRANSITION_EFFECT_TWIST", "twist.jpg"},
        {TRANSITION_WIPE, "Wipe", "TRANSITION_EFFECT_WIPE", "wipe.jpg"},
        {TRANSITION_ZOOM, "Zoom", "TRANSITION_EFFECT_ZOOM", "zoom.jpg"},
        {TRANSITION_RANDOM, "random", "TRANSITION_EFFECT_RANDOM", "random.jpg"},
    };
    for (int i = 0; i < kTransitionTypeCount; ++i) {
        const RowCase& c = cases[i];
        SCOPED_TRACE(c.name);
        ASSERT_EQ(int(c.type), i);
        const CTransitionType* row = FindTransitionType(c.type);
        // Compares addresses, so the lookup has to return the table's own row; a null result also
        // stops the test here, before row is read.
        ASSERT_EQ(row, &TransitionTypeTable[i]);
        EXPECT_EQ(row->m_nType, c.type);
        EXPECT_STREQ(row->m_pszName, c.name);
        EXPECT_STREQ(row->m_pszSettingName, c.settingName);
        EXPECT_STREQ(row->m_pszCoverFile, c.cover);
        EXPECT_EQ(row->IsConcrete(), c.type != TRANSITION_RANDOM);
        // Every factory makes the class of the row's own type.
        EXPECT_EQ(row->m_factory.m_pfnWithValues(false)->GetType(), c.type);
        // One alpha parameter is the template for every row, so the type of the result has to come
        // from the row's factory and not from the template.
        CTransitionAlphaParam templ;
        EXPECT_EQ(row->m_factory.m_pfnFromTemplate(templ)->GetType(), c.type);
    }
    EXPECT_EQ(FindTransitionType(-1), nullptr);
    EXPECT_EQ(FindTransitionType(kTransitionTypeCount), nullptr);
}

// A type stands at list position type + 1: the type 17 (zoom) is at 18, while random, type 18, is
// at 0.
TEST(TransitionTypeTable, ListIsRandomThenTheTypesInOrder)
{
    // The list writes "Random" with a capital, unlike the table row's own name "random".
    EXPECT_STREQ(TransitionListName(0), "Random");
    EXPECT_EQ(TransitionTypeAtListPosition(0), TRANSITION_RANDOM);
    for (int type = 0; type < TRANSITION_RANDOM; ++type) {
        EXPECT_EQ(TransitionTypeAtListPosition(type + 1), type);
        EXPECT_STREQ(TransitionListName(type + 1), TransitionTypeTable[type].m_pszName) << type;
    }
    // The way back from type to position must undo the way there, random included.
    for (int position = 0; position < kTransitionTypeCount; ++position)
        EXPECT_EQ(TransitionListPosition(TransitionTypeAtListPosition(position)), position);
    // The count itself is the first value past the end, both as a position and as a type.
    for (int outside : {-1, kTransitionTypeCount}) {
        EXPECT_EQ(TransitionTypeAtListPosition(outside), -1);
        EXPECT_EQ(TransitionListPosition(outside), -1);
        EXPECT_EQ(TransitionListName(outside), nullptr);
    }
}

// One draw, as both readers of it write it: the factories' "rand() / 1820, 18 taken as 17" and the
// effects page's "d = rand() / 1820; index = d == 18 ? 18 : d + 1" for its Random item.
TEST(DrawTransitionType, TakesOneDrawAsTheWrittenRules)
{
    for (int r = 0; r <= kRandMax; ++r) {
        SeedForDraw(r, 0);
        const int type = DrawTransitionType();
        // For r = 1820 d is 1, giving type 1 and index 2. From r = 32760 on d is 18, which would
        // be random itself, so the type becomes 17 and the index stays 18.
        const int d = r / 1820;
        ASSERT_EQ(type, d == 18 ? 17 : d) << r;
        ASSERT_EQ(CTransitionEffectSet::IndexOfType(type), d == 18 ? 18 : d + 1) << r;
        // The value after the draw must equal the second value from the same seed; a draw that
        // used none or two would leave the sequence elsewhere.
        const int next = Rand();
        SeedForDraw(r, 0);
        Rand();
        ASSERT_EQ(Rand(), next) << "one draw only, r=" << r;
    }
}

} // namespace
