/*
 * Checks how transition parameter objects are made: by type number, by random draw, from a
 * template and from a document element. The random tests seed the generator first so that the next
 * draws are known. The reading tests build a document, put its cursor where a reader expects it
 * and then check both the resulting object and the place where the cursor is left. The reading
 * rules differ by failure: a missing element keeps the caller's object, while an unreadable one
 * replaces it with a default Alpha.
 */
#include "model/randseed.h"
#include "model/tagdocument.h"
#include "model/transitionfactory.h"
#include "model/transitiontypes.h"
#include "platform/crtrand.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

TEST(TransitionNameTables, SettingNamesMapBackToTheirTypes)
{
    // The upper bound takes in the random type too, which has a setting name like the concrete
    // ones.
    for (int type = 0; type < kTransitionTypeCount; ++type)
        EXPECT_EQ(TransitionTypeFromSettingName(TransitionSettingName(type)), type);
    // The stored name has BLIND in the singular although the constant is TRANSITION_BLINDS. Names
    // must match exactly, so the plural, lower case, a trailing blank and a bare prefix all give
    // -1.
    EXPECT_EQ(TransitionTypeFromSettingName("TRANSITION_EFFECT_BLIND"), TRANSITION_BLINDS);
    for (const char* unknown : {"TRANSITION_EFFECT_BLINDS", "transition_effect_alpha",
                                "TRANSITION_EFFECT_ALPHA ", "", "TRANSITION_EFFECT_"})
        EXPECT_EQ(TransitionTypeFromSettingName(unknown), -1) << unknown;
}

TEST(CreateTransitionParam, MakesTheClassOfEachTypeWithRandomValues)
{
    for (int type = 0; type < TRANSITION_RANDOM; ++type) {
        // Creating an object draws its values, so the same seed has to be set again before the
        // second one is made.
        SeedRand(1234);
        std::unique_ptr<CTransitionParam> made = CreateTransitionParam(type);
        ASSERT_TRUE(made) << type;
        EXPECT_EQ(made->GetType(), type);
        // The same draws through the class's own random constructor give the same values.
        SeedRand(1234);
        std::unique_ptr<CTransitionParam> again = CreateTransitionParam(type);
        EXPECT_EQ(again->GetValues(), made->GetValues());
    }
    EXPECT_EQ(dynamic_cast<CTransitionSpinParam*>(CreateTransitionParam(13).get()) != nullptr, true);
    EXPECT_EQ(dynamic_cast<CTransitionWipeParam*>(CreateTransitionParam(16).get()) != nullptr, true);
    // Numbers outside the known types give null, so callers have to check the result.
    EXPECT_FALSE(CreateTransitionParam(19));
    EXPECT_FALSE(CreateTransitionParam(-1));
}

TEST(CreateTransitionParam, RandomTypeDrawsAConcreteTypeFirst)
{
    // The draw is divided by 1820 to choose among 18 types. Since 18 * 1820 is only 32760, the
    // draws from 32760 to 32767 would give 18 and are held at 17.
    SeedForDraw(32767, 0); // 32767 / 1820 = 18, taken as 17
    std::unique_ptr<CTransitionParam> made = CreateTransitionParam(TRANSITION_RANDOM);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType(), TRANSITION_ZOOM);

    // A draw of 3640 divided by 1820 gives type 2. Passing true to the default function takes the
    // same random path.
    SeedForDraw(1820 * 2, 0);
    std::unique_ptr<CTransitionParam> blinds = CreateDefaultTransitionParam(true);
    ASSERT_TRUE(blinds);
    EXPECT_EQ(blinds->GetType(), TRANSITION_BLINDS);
}

TEST(CreateTransitionParam, DefaultIsAlphaOfARandomMode)
{
    SeedForDraw(32767, 0);
    std::unique_ptr<CTransitionParam> made = CreateDefaultTransitionParam(false);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->GetType(), TRANSITION_ALPHA);
    // With false the type is fixed, but the mode is still drawn; the highest draw gives mode 2.
    EXPECT_EQ(made->GetValues().first, 2);
}

TEST(ResolveTransitionParam, RandomTemplateSpreadsOverTheTypes)
{
    const CTransitionRandomParam randomTemplate;
    std::map<int, int> counts;
    // Goes through every possible first draw, 32768 in all. Each type gets 1820 of them, and the
    // last also takes the 8 left over, hence 1828.
    for (int r = 0; r <= kRandMax; ++r) {
        SeedForDraw(r, 0);
        std::unique_ptr<CTransitionParam> made = ResolveTransitionParam(&randomTemplate);
        ASSERT_TRUE(made);
        ++counts[made->GetType()];
    }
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
    // The result must be a separate object, because the caller owns it while the template lives
    // on.
    EXPECT_NE(copy.get(), &alpha);
    EXPECT_EQ(copy->GetType(), TRANSITION_ALPHA);
    EXPECT_EQ(copy->GetValues().first, 2);

    CTransitionBlindsParam blinds;
    blinds.SetParam(1, 5);
    copy = ResolveTransitionParam(&blinds);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetType(), TRANSITION_BLINDS);
    EXPECT_EQ(copy->GetValues(), std::make_pair(1, 5));
    // A null template gives null and not a default transition.
    EXPECT_FALSE(ResolveTransitionParam(nullptr));
}

// A document whose cursor is inside VEMU_EFFECT, where the effect record's reader calls the function.
CTagDocument EffectDocument(const std::string& inner)
{
    CTagDocument doc;
    // These are EXPECT checks because ASSERT returns without a value, which a function returning a
    // document does not allow.
    EXPECT_TRUE(doc.Parse("<VEMU_EFFECT><TRANSITIO_EFFECT_TIME>2</TRANSITIO_EFFECT_TIME>" + inner +
                          "</VEMU_EFFECT>"));
    EXPECT_TRUE(doc.FindNext("VEMU_EFFECT"));
    EXPECT_TRUE(doc.Enter());
    // The cursor stops on the time element. Searches go forward only, so the element under test
    // has to come after it, as it does in the text above.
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
    // Starts with an object of another class to show that reading replaces the object and does not
    // just fill it in.
    std::unique_ptr<CTransitionParam> param = std::make_unique<CTransitionZoomParam>();
    EXPECT_TRUE(ReadTransitionParam(doc, param));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetType(), TRANSITION_BLINDS);
    EXPECT_EQ(param->GetValues(), std::make_pair(1, 6));
    // The reader has to come back out of the setting element, so that the caller can leave
    // VEMU_EFFECT with a single Leave.
    EXPECT_EQ(doc.GetName(), "TRANSITION_EFFECT_SETTING");
    EXPECT_TRUE(doc.Leave());
}

TEST(ReadTransitionParam, RandomIsReadWithoutItsChildren)
{
    CTagDocument doc = EffectDocument("<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"><junk/>"
                                      "</TRANSITION_EFFECT_SETTING>");
    std::unique_ptr<CTransitionParam> param;
    // The random type has no values to read, so the unknown child does no harm, and a null pointer
    // is accepted as the starting object.
    EXPECT_TRUE(ReadTransitionParam(doc, param));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetType(), TRANSITION_RANDOM);
}

TEST(ReadTransitionParam, MissingElementLeavesTheObject)
{
    CTagDocument doc = EffectDocument("<OTHER/>");
    auto zoom = std::make_unique<CTransitionZoomParam>();
    zoom->SetParam(1);
    // The plain pointer is taken before the move so that the test can prove the very same object
    // is still held, with its value.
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

TEST_P(ReadTransitionParamFailure, KeepsADefaultAlphaAndReportsFailure)
{
    CTagDocument doc = EffectDocument(GetParam());
    std::unique_ptr<CTransitionParam> param = std::make_unique<CTransitionZoomParam>();
    EXPECT_FALSE(ReadTransitionParam(doc, param));
    ASSERT_TRUE(param);
    EXPECT_EQ(param->GetType(), TRANSITION_ALPHA);
    // The fallback has the fixed value 0; nothing is seeded here, unlike for the default of a
    // random mode above.
    EXPECT_EQ(param->GetValues().first, 0);
}

// In order: an unknown name, a name in the wrong case, no name at all, a known type without its
// parameters, and a Sweep that has only its direction. A partly filled element is thus refused as
// a whole.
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
    // Both ends of the range are refused: -1, which is what an unknown name gives, and the first
    // number past the last type.
    EXPECT_FALSE(ReadTransitionElement(doc, -1));
    EXPECT_FALSE(ReadTransitionElement(doc, kTransitionTypeCount));
    EXPECT_FALSE(ReadTransitionElement(doc, TRANSITION_ZOOM)); // its key is not there
    // Without this Leave the next read would start inside the setting element and would not find
    // the Fly parameter from there.
    ASSERT_TRUE(doc.Leave());                                  // the failed read stayed inside
    std::unique_ptr<CTransitionParam> fly = ReadTransitionElement(doc, TRANSITION_FLY);
    ASSERT_TRUE(fly);
    EXPECT_EQ(fly->GetValues().first, 0);
}

} // namespace
