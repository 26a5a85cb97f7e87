/*
 * Checks the transition type table, its list and setting names, the random picks, and the
 * factories and readers that turn a type number or a stored element into a parameter object.
 * Seeding makes the draws predictable: SeedRand repeats a sequence, and SeedForDraw(r, 0) makes
 * the next draw yield r, so a test can walk the generator's range and count results. The reading
 * tests share EffectDocument, which puts a document's cursor before the setting element; they
 * check the returned flag, the object held afterwards and, in places, the cursor.
 */
#include "model/randseed.h"
#include "model/tagdocument.h"
#include "model/transitionnames.h"
#include "model/transitiontypes.h"
#include "platform/crtrand.h"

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
    // A row too many does not compile, and a missing one is filled with zeros, which reads as type
    // 0 at the end and fails the index check below. The setting name of Blinds is singular, unlike
    // its other strings.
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
        // Compared by address: the lookup must hand out the table's own element, not a copy or
        // another row with equal contents.
        ASSERT_EQ(row, &TransitionTypeTable[i]);
        EXPECT_EQ(row->m_nType, c.type);
        EXPECT_STREQ(row->m_pszName, c.name);
        EXPECT_STREQ(row->m_pszSettingName, c.settingName);
        EXPECT_STREQ(row->m_pszCoverFile, c.cover);
        EXPECT_EQ(row->IsConcrete(), c.type != TRANSITION_RANDOM);
        // Every factory makes the class of the row's own type.
        EXPECT_EQ(row->m_factory.m_pfnWithValues(false)->GetType(), c.type);
        // An Alpha template matches the first row alone. The other factories get a template of a
        // foreign type and must still make their own class.
        CTransitionAlphaParam templ;
        EXPECT_EQ(row->m_factory.m_pfnFromTemplate(templ)->GetType(), c.type);
    }
    EXPECT_EQ(FindTransitionType(-1), nullptr);
    EXPECT_EQ(FindTransitionType(kTransitionTypeCount), nullptr);
}

// Positions are shifted by one against types: Random, the last type, comes first, and type t
// stands at t + 1. Alpha (0) is at position 1 and Zoom (17) at 18. The list shows a capital in
// Random, while the table row has none.
TEST(TransitionTypeTable, ListIsRandomThenTheTypesInOrder)
{
    EXPECT_STREQ(TransitionListName(0), "Random");
    EXPECT_EQ(TransitionTypeAtListPosition(0), TRANSITION_RANDOM);
    for (int type = 0; type < TRANSITION_RANDOM; ++type) {
        EXPECT_EQ(TransitionTypeAtListPosition(type + 1), type);
        EXPECT_STREQ(TransitionListName(type + 1), TransitionTypeTable[type].m_pszName) << type;
    }
    for (int position = 0; position < kTransitionTypeCount; ++position)
        EXPECT_EQ(TransitionListPosition(TransitionTypeAtListPosition(position)), position);
    // The two numbers serve as positions and as types. The name is null for them, so a caller must
    // check it before using it as a string.
    for (int outside : {-1, kTransitionTypeCount}) {
        EXPECT_EQ(TransitionTypeAtListPosition(outside), -1);
        EXPECT_EQ(TransitionListPosition(outside), -1);
        EXPECT_EQ(TransitionListName(outside), nullptr);
    }
}

// The ids checked are the group edges: 0 and 7 are pans, 8 and 17 zooms, 19 a zoom with rotation.
// They agree with the top ids 7, 17 and 19 of kinds 1 to 3, so moving a row would change what a
// picked id means.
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

TEST(TransitionNameTables, SettingNamesMapBackToTheirTypes)
{
    for (int type = 0; type < kTransitionTypeCount; ++type)
        EXPECT_EQ(TransitionTypeFromSettingName(TransitionSettingName(type)), type);
    EXPECT_EQ(TransitionTypeFromSettingName("TRANSITION_EFFECT_BLIND"), TRANSITION_BLINDS);
    // The match is exact: the plural form, lower case, a trailing space, an empty string and the
    // bare prefix give -1.
    for (const char* unknown : {"TRANSITION_EFFECT_BLINDS", "transition_effect_alpha",
                                "TRANSITION_EFFECT_ALPHA ", "", "TRANSITION_EFFECT_"})
        EXPECT_EQ(TransitionTypeFromSettingName(unknown), -1) << unknown;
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
    // The divisors leave a small remainder of the 32768 values, and the cap gives it to the last
    // id. For kind 1, 8 * 4095 = 32760, so r from 32760 up would give 8 and is taken as 7.
    for (const KindCase& k : {KindCase{1, 4095, 7}, KindCase{2, 1820, 17}, KindCase{3, 1638, 19}}) {
        std::map<int, int> counts;
        for (int r = 0; r <= kRandMax; ++r) {
            SeedForDraw(r, 0);
            const int id = PickImageEffect(k.kind);
            ASSERT_EQ(id, std::min(r / k.divisor, k.top)) << "kind " << k.kind << " r=" << r;
            ++counts[id];
        }
        EXPECT_EQ(counts.size(), static_cast<size_t>(k.top + 1));
        EXPECT_EQ(counts[k.top], 32768 - k.top * k.divisor) << k.kind;
    }
    SeedForDraw(32760, 0);
    EXPECT_EQ(PickImageEffect(1), 7);
}

// Values that are not one of the drawing kinds must not use up a random number, or later picks
// from the same seed would shift. Rand() still returning the first number of seed 5 proves it.
TEST(PickImageEffect, NoneAndOtherValuesDrawNothing)
{
    SeedRand(5);
    const int first = Rand();
    SeedRand(5);
    EXPECT_EQ(PickImageEffect(0), kImageEffectNone);
    EXPECT_EQ(PickImageEffect(7), 7);
    EXPECT_EQ(PickImageEffect(-1), -1);
    EXPECT_EQ(PickImageEffect(21), 21);
    EXPECT_EQ(Rand(), first);
}

TEST(CreateTransitionParam, MakesTheClassOfEachTypeWithRandomValues)
{
    for (int type = 0; type < TRANSITION_RANDOM; ++type) {
        SeedRand(1234);
        std::unique_ptr<CTransitionParam> made = CreateTransitionParam(type);
        ASSERT_TRUE(made) << type;
        EXPECT_EQ(made->GetType(), type);
        // The same draws through the class's own random constructor give the same values.
        SeedRand(1234);
        std::unique_ptr<CTransitionParam> again = CreateTransitionParam(type);
        EXPECT_EQ(again->GetValues(), made->GetValues());
    }
    // GetType is only what the object says of itself; the cast checks the real class. The
    // temporary pointer lives to the end of the full expression, so get() is still valid here.
    // Type 13 is Spin and 16 is Wipe.
    EXPECT_EQ(dynamic_cast<CTransitionSpinParam*>(CreateTransitionParam(13).get()) != nullptr, true);
    EXPECT_EQ(dynamic_cast<CTransitionWipeParam*>(CreateTransitionParam(16).get()) != nullptr, true);
    EXPECT_FALSE(CreateTransitionParam(19));
    EXPECT_FALSE(CreateTransitionParam(-1));
}

TEST(CreateTransitionParam, RandomTypeDrawsAConcreteTypeFirst)
{
    SeedForDraw(32767, 0); // 32767 / 1820 = 18, taken as 17
    std::unique_ptr<CTransitionParam> made = CreateTransitionParam(TRANSITION_RANDOM);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType(), TRANSITION_ZOOM);

    // 3640 / 1820 = 2, the number of Blinds. With true, the default draws its type by the same
    // rule as TRANSITION_RANDOM.
    SeedForDraw(1820 * 2, 0);
    std::unique_ptr<CTransitionParam> blinds = CreateDefaultTransitionParam(true);
    ASSERT_TRUE(blinds);
    EXPECT_EQ(blinds->GetType(), TRANSITION_BLINDS);
}

TEST(CreateTransitionParam, DefaultIsAlphaOfARandomMode)
{
    // The type is fixed, so the first draw goes to the mode: 32767 / 10920 = 3, taken as 2.
    SeedForDraw(32767, 0);
    std::unique_ptr<CTransitionParam> made = CreateDefaultTransitionParam(false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType(), TRANSITION_ALPHA);
    EXPECT_EQ(made->GetValues().first, 2);
}

TEST(ResolveTransitionParam, RandomTemplateSpreadsOverTheTypes)
{
    const CTransitionRandomParam randomTemplate;
    std::map<int, int> counts;
    for (int r = 0; r <= kRandMax; ++r) {
        SeedForDraw(r, 0);
        std::unique_ptr<CTransitionParam> made = ResolveTransitionParam(&randomTemplate);
        ASSERT_TRUE(made);
        ++counts[made->GetType()];
    }
    // The size is checked before indexing, because operator[] adds a missing type. Eighteen types
    // times 1820 use 32760 values, and the 8 left over go to Zoom, which makes 1828.
    ASSERT_EQ(counts.size(), 18u);
    for (int type = 0; type < TRANSITION_ZOOM; ++type)
        EXPECT_EQ(counts[type], 1820) << type;
    EXPECT_EQ(counts[TRANSITION_ZOOM], 1828);
}

TEST(ResolveTransitionParam, ConcreteTemplateIsCopied)
{
    CTransitionAlphaParam alpha;
    alpha.SetParam(2);
    std::unique_ptr<CTransitionParam> copy = ResolveTransitionParam(&alpha);
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), &alpha);
    EXPECT_EQ(copy->GetType(), TRANSITION_ALPHA);
    EXPECT_EQ(copy->GetValues().first, 2);

    CTransitionBlindsParam blinds;
    blinds.SetParam(1, 5);
    copy = ResolveTransitionParam(&blinds);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetType(), TRANSITION_BLINDS);
    EXPECT_EQ(copy->GetValues(), std::make_pair(1, 5));
    EXPECT_FALSE(ResolveTransitionParam(nullptr));
}

// A document whose cursor is inside VEMU_EFFECT, where the effect record's reader calls the function.
CTagDocument EffectDocument(const std::string& inner)
{
    CTagDocument doc;
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and does not
    // compile in a function that returns one.
    EXPECT_TRUE(doc.Parse("<VEMU_EFFECT><TRANSITIO_EFFECT_TIME>2</TRANSITIO_EFFECT_TIME>" + inner +
                          "</VEMU_EFFECT>"));
    EXPECT_TRUE(doc.FindNext("VEMU_EFFECT"));
    EXPECT_TRUE(doc.Enter());
    // The search for the setting element runs forward, so the cursor must stand on something
    // before it.
    EXPECT_TRUE(doc.FindNext("TRANSITIO_EFFECT_TIME"));
    return doc;
}

TEST(ReadTransitionParam, ReadsTheNamedClass)
{
    CTagDocument doc =
        EffectDocument("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_BLIND\">"
                       "<TRANSITION_EFFECT_BLIND_PARAM>"
                       "<TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>1</TRANSITION_EFFECT_BLIND_PARAM_DIRECTION>"
                       "<TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>6</TRANSITION_EFFECT_BLIND_WINDOW_NUMBER>"
                       "</TRANSITION_EFFECT_BLIND_PARAM></TRANSITION_EFFECT_SETTING>");
    // Starting from a Zoom proves that the old object is replaced. The 6 differs from the default
    // window count of 8, so it must come from the text.
    std::unique_ptr<CTransitionParam> param = std::make_unique<CTransitionZoomParam>();
    EXPECT_TRUE(ReadTransitionParam(doc, param));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetType(), TRANSITION_BLINDS);
    EXPECT_EQ(param->GetValues(), std::make_pair(1, 6));
    EXPECT_EQ(doc.GetName(), "TRANSITION_EFFECT_SETTING");
    EXPECT_TRUE(doc.Leave());
}

TEST(ReadTransitionParam, RandomIsReadWithoutItsChildren)
{
    CTagDocument doc = EffectDocument("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"><junk/>"
                                      "</TRANSITION_EFFECT_SETTING>");
    std::unique_ptr<CTransitionParam> param;
    EXPECT_TRUE(ReadTransitionParam(doc, param));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetType(), TRANSITION_RANDOM);
}

// False here means that no setting was stored, and the caller's object survives. Address and
// non-default value are both compared, so putting an equal object in its place would fail too.
TEST(ReadTransitionParam, MissingElementLeavesTheObject)
{
    CTagDocument doc = EffectDocument("<OTHER/>");
    auto zoom = std::make_unique<CTransitionZoomParam>();
    zoom->SetParam(1);
    const CTransitionParam* before = zoom.get();
    std::unique_ptr<CTransitionParam> param = std::move(zoom);
    EXPECT_FALSE(ReadTransitionParam(doc, param));
    EXPECT_EQ(param.get(), before);
    EXPECT_EQ(param->GetValues().first, 1);
}

// A picture must never be left without a transition: unreadable elements give a default Alpha.
class ReadTransitionParamFailure : public testing::TestWithParam<const char*>
{
};

// The starting Zoom shows that the Alpha was put there by the failed read. False therefore does
// not mean that param is empty or unchanged.
TEST_P(ReadTransitionParamFailure, KeepsADefaultAlphaAndReportsFailure)
{
    CTagDocument doc = EffectDocument(GetParam());
    std::unique_ptr<CTransitionParam> param = std::make_unique<CTransitionZoomParam>();
    EXPECT_FALSE(ReadTransitionParam(doc, param));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetType(), TRANSITION_ALPHA);
    EXPECT_EQ(param->GetValues().first, 0);
}

// In order: an unknown name, a known name in lower case, no NAME, a known class without its key,
// and a Sweep with a direction but no width, which shows that half a pair is not accepted.
INSTANTIATE_TEST_SUITE_P(
    Elements, ReadTransitionParamFailure,
    testing::Values(
        "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_BLINDS\"/>",
        "<TRANSITION_EFFECT_SETTING NAME=\"transition_effect_alpha\"/>", "<TRANSITION_EFFECT_SETTING/>",
        "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_ALPHA\"/>",
        "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_SWEEP\"><TRANSITION_EFFECT_SWEEP_PARAM>"
        "<TRANSITION_EFFECT_SWEEP_DIRECTION>1</TRANSITION_EFFECT_SWEEP_DIRECTION>"
        "</TRANSITION_EFFECT_SWEEP_PARAM></TRANSITION_EFFECT_SETTING>"));

TEST(ReadTransitionElement, GivesNullForUnknownTypesAndMissingKeys)
{
    CTagDocument doc = EffectDocument("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_FLY\">"
                                      "<TRANSITION_EFFECT_FLY_PARAM>0</TRANSITION_EFFECT_FLY_PARAM>"
                                      "</TRANSITION_EFFECT_SETTING>");
    ASSERT_TRUE(doc.FindNext(kTransitionSettingElement));
    EXPECT_FALSE(ReadTransitionElement(doc, -1));
    EXPECT_FALSE(ReadTransitionElement(doc, kTransitionTypeCount));
    EXPECT_FALSE(ReadTransitionElement(doc, TRANSITION_ZOOM)); // its key is not there
    ASSERT_TRUE(doc.Leave());                                  // the failed read stayed inside
    std::unique_ptr<CTransitionParam> fly = ReadTransitionElement(doc, TRANSITION_FLY);
    ASSERT_TRUE(fly);
    // The stored 0 differs from Fly's default of 1, so it was read from the element.
    EXPECT_EQ(fly->GetValues().first, 0);
}

} // namespace
