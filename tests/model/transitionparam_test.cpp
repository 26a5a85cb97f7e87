/*
 * Checks the transition parameter classes: defaults, saved text, reading, copying, random values
 * and the editing dialogs. ClassCase wraps the constructors and static functions of a class in
 * std::function members, so that the same TEST_P bodies run over the eighteen concrete classes;
 * the random class has its own test. A round trip goes from make or withValues through Save into a
 * document, then through OpenSetting and read back to GetValues. The random rules are restated as
 * plain functions and compared with the classes by seeding a chosen draw with each generator
 * value.
 */
#include "model/randseed.h"
#include "model/tagdocument.h"
#include "model/transitionparam.h"
#include "platform/crtrand.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Builds the text exactly as Save must write it, without indentation and with a CR LF after each
// line, since the result is compared with the document's text character by character.
std::string Setting(const std::string& name, std::initializer_list<std::string> children)
{
    std::string text = "<TRANSITION_EFFECT_SETTING NAME=\"" + name + "\">\r\n";
    for (const std::string& child : children)
        text += child + "\r\n";
    return text + "</TRANSITION_EFFECT_SETTING>\r\n";
}

std::string Value(const std::string& key, int value)
{
    return "<" + key + ">" + std::to_string(value) + "</" + key + ">";
}

std::string OneValue(const std::string& name, const std::string& key, int value)
{
    return Setting(name, {Value(key, value)});
}

// Two-value classes put their keys one level deeper, inside a param element, whereas one-value
// classes have their key directly in the setting. The order of the keys matters: Polygon, for one,
// does not load with them swapped.
std::string TwoValues(const std::string& name, const std::string& param, const std::string& first, int v1,
                      const std::string& second, int v2)
{
    return Setting(name, {"<" + param + ">", Value(first, v1), Value(second, v2), "</" + param + ">"});
}

// A document with the cursor inside its root, where the writers of the program call Save.
CTagDocument RootDocument()
{
    // The root must be entered first: with the cursor still on the top-level element, Save is
    // refused, as RefusedElementWritesNothing shows.
    CTagDocument doc;
    EXPECT_TRUE(doc.AppendElement("r"));
    EXPECT_TRUE(doc.Enter());
    return doc;
}

// Puts the cursor on the first TRANSITION_EFFECT_SETTING inside the root of the text.
CTagDocument OpenSetting(const std::string& text)
{
    // FindNext selects an element and Enter goes into it, so the cursor ends on the setting and
    // not inside it, where the reading constructors expect it.
    CTagDocument doc;
    EXPECT_TRUE(doc.Parse(text));
    EXPECT_TRUE(doc.FindNext("r"));
    EXPECT_TRUE(doc.Enter());
    EXPECT_TRUE(doc.FindNext("TRANSITION_EFFECT_SETTING"));
    return doc;
}

// What the tests need of each class, reached through its own constructors and SetParam.
struct ClassCase
{
    const char* label;
    int type;
    // 1 or 2. For a class with one value the second of each pair is 0.
    int valueCount;
    std::pair<int, int> defaults;
    std::string defaultText;
    std::function<std::unique_ptr<CTransitionParam>(bool)> make;
    // Throws a bool instead of returning null when a key is missing.
    std::function<std::unique_ptr<CTransitionParam>(CTagDocument&)> read;
    std::function<std::unique_ptr<CTransitionParam>(const CTransitionParam&)> fromTemplate;
    std::function<std::unique_ptr<CTransitionParam>(int, int)> withValues;
    std::function<std::pair<int, int>()> defaultParam;
    std::function<std::pair<int, int>()> randomParam;
};

// Brings an int and a pair to one shape for comparison. The cast lets a flag as second value, as
// in Clock and Wipe, compare as 0 or 1.
template <class T> std::pair<int, int> AsPair(const T& v)
{
    if constexpr (std::is_same_v<T, int>)
        return {v, 0};
    else
        return {v.first, static_cast<int>(v.second)};
}

template <class T>
ClassCase Case(const char* label, int type, int valueCount, std::pair<int, int> defaults, std::string text)
{
    ClassCase c{label, type, valueCount, defaults, std::move(text), {}, {}, {}, {}, {}, {}};
    c.make = [](bool random) { return std::make_unique<T>(random); };
    c.read = [](CTagDocument& doc) { return std::make_unique<T>(doc); };
    c.fromTemplate = [](const CTransitionParam& other) { return std::make_unique<T>(other); };
    c.withValues = [](int first, int second) {
        auto p = std::make_unique<T>(false);
        // The requires expression asks whether SetParam takes one int, and if constexpr drops the
        // other call, which would not compile for that class. For a one-value class the second
        // argument is therefore ignored.
        if constexpr (requires(T t) { t.SetParam(1); })
            p->SetParam(first);
        else
            p->SetParam(first, second);
        return p;
    };
    c.defaultParam = [] { return AsPair(T::GetDefaultParam()); };
    c.randomParam = [] { return AsPair(T::GetRandomParam()); };
    return c;
}

const std::string E = "TRANSITION_EFFECT_";

// Keep the entries in type order: HoldForEveryGeneratorValue uses the type as an index. The
// element names follow no common pattern, so they are spelled out: Spin uses one name for the
// setting and its key, and Polygon stores its number before its direction.
std::vector<ClassCase> ConcreteCases()
{
    return {
        Case<CTransitionAlphaParam>("Alpha", 0, 1, {0, 0}, OneValue(E + "ALPHA", E + "ALPHA_PARAM", 0)),
        Case<CTransitionAccordionParam>("Accordion", 1, 1, {0, 0},
                                        OneValue(E + "ACCORDION", E + "ACCORDION_PARAM", 0)),
        Case<CTransitionBlindsParam>("Blinds", 2, 2, {0, 8},
                                     TwoValues(E + "BLIND", E + "BLIND_PARAM", E + "BLIND_PARAM_DIRECTION", 0,
                                               E + "BLIND_WINDOW_NUMBER", 8)),
        Case<CTransitionCircleParam>("Circle", 3, 2, {0, 40},
                                     TwoValues(E + "CIRCLE", E + "CIRCLE_PARAM", E + "CIRCLE_PARAM_DIRECTION",
                                               0, E + "CIRCLE_WIDTH", 40)),
        Case<CTransitionClockParam>("Clock", 4, 2, {2, 1},
                                    TwoValues(E + "CLOCK", E + "CLOCK_PARAM", E + "CLOCK_FINGER_NUMBER", 2,
                                              E + "CLOCK_PARAM_USE_SMOOTH", 1)),
        Case<CTransitionCubeFlyParam>("CubeFly", 5, 1, {0, 0},
                                      OneValue(E + "CUBE_FLY", E + "CUBE_FLY_PARAM", 0)),
        Case<CTransitionDiagonalSweepParam>("DiagonalSweep", 6, 2, {0, 40},
                                            TwoValues(E + "DIAGONAL_SWEEP", E + "DIAGONAL_SWEEP_PARAM",
                                                      E + "DIAGONAL_SWEEP_DIRECTION", 0,
                                                      E + "DIAGONAL_SWEEP_PARAM_WIDTH", 40)),
        Case<CTransitionDoorParam>("Door", 7, 1, {0, 0}, OneValue(E + "DOOR", E + "DOOR_PARAM", 0)),
        Case<CTransitionFlipParam>("Flip", 8, 1, {0, 0}, OneValue(E + "FLIP", E + "FLIP_PARAM", 0)),
        Case<CTransitionFlyParam>("Fly", 9, 1, {1, 0}, OneValue(E + "FLY", E + "FLY_PARAM", 1)),
        Case<CTransitionPolygonParam>("Polygon", 10, 2, {7, 0},
                                      TwoValues(E + "POLYGON", E + "POLYGON_PARAM",
                                                E + "POLYGON_PARAM_NUMBER", 7, E + "POLYGON_DIRECTION", 0)),
        Case<CTransitionRotateInParam>("RotateIn", 11, 1, {0, 0},
                                       OneValue(E + "ROTATE_IN", E + "ROTATE_IN_PARAM", 0)),
        Case<CTransitionShutterParam>("Shutter", 12, 2, {0, 40},
                                      TwoValues(E + "SHUTTER", E + "SHUTTER_PARAM", E + "SHUTTER_DIRECTION",
                                                0, E + "SHUTTER_PARAM_WIDTH", 40)),
        Case<CTransitionSpinParam>("Spin", 13, 1, {0, 0}, OneValue(E + "SPIN", E + "SPIN", 0)),
        Case<CTransitionSweepParam>(
            "Sweep", 14, 2, {0, 40},
            TwoValues(E + "SWEEP", E + "SWEEP_PARAM", E + "SWEEP_DIRECTION", 0, E + "SWEEP_PARAM_WIDTH", 40)),
        Case<CTransitionTwistParam>("Twist", 15, 1, {0, 0}, OneValue(E + "TWIST", E + "TWIST_PARAM", 0)),
        Case<CTransitionWipeParam>(
            "Wipe", 16, 2, {0, 1},
            TwoValues(E + "WIPE", E + "WIPE_PARAM", E + "WIPE_DIRECTION", 0, E + "WIPE_PARAM_PUSH", 1)),
        Case<CTransitionZoomParam>("Zoom", 17, 1, {0, 0}, OneValue(E + "ZOOM", E + "ZOOM_PARAM", 0)),
    };
}

class TransitionClass : public testing::TestWithParam<ClassCase>
{
};

// The label becomes the suffix of the test name, which GoogleTest limits to letters, digits and
// underscores and requires to be unique; hence CubeFly without a space.
std::string CaseName(const testing::TestParamInfo<ClassCase>& info)
{
    return info.param.label;
}

TEST_P(TransitionClass, DefaultsAndType)
{
    const ClassCase& c = GetParam();
    auto p = c.make(false);
    EXPECT_EQ(p->GetType(), c.type);
    EXPECT_EQ(p->GetValues(), c.defaults);
    EXPECT_EQ(c.defaultParam(), c.defaults);
    ASSERT_NE(TransitionSettingName(c.type), nullptr);
    // rfind with position 0 can match at the start alone, so a result of 0 means that the text
    // begins with the prefix.
    EXPECT_EQ(c.defaultText.rfind("<TRANSITION_EFFECT_SETTING NAME=\"" +
                                      std::string(TransitionSettingName(c.type)) + "\">",
                                  0),
              0u);
}

TEST_P(TransitionClass, SavesItsExactElementAndReadsItBack)
{
    const ClassCase& c = GetParam();
    CTagDocument doc = RootDocument();
    ASSERT_TRUE(c.make(false)->Save(doc));
    EXPECT_EQ(doc.m_text, "<r>\r\n" + c.defaultText + "</r>\r\n");
    // Save must leave the cursor on the element it wrote, so that the next Save appends after it.
    EXPECT_EQ(doc.GetName(), "TRANSITION_EFFECT_SETTING");

    CTagDocument in = OpenSetting(doc.m_text);
    auto back = c.read(in);
    EXPECT_EQ(back->GetType(), c.type);
    EXPECT_EQ(back->GetValues(), c.defaults);
    // The reader leaves the cursor on the setting element, ready for the next one.
    EXPECT_EQ(in.GetName(), "TRANSITION_EFFECT_SETTING");
}

TEST_P(TransitionClass, OtherValuesSurviveSaveAndRead)
{
    const ClassCase& c = GetParam();
    // Unchecked values, negative and out of range, are stored as they are; a flag as 0 or 1.
    const std::pair<int, int> stored = {-5, 123};
    // A one-value class drops the 123, Clock and Wipe turn it into a flag of 1, and the other
    // two-value classes keep it.
    const std::pair<int, int> expected = {
        -5, c.valueCount == 1 ? 0 : (c.type == TRANSITION_CLOCK || c.type == TRANSITION_WIPE ? 1 : 123)};
    auto p = c.withValues(stored.first, stored.second);
    EXPECT_EQ(p->GetValues(), expected);

    CTagDocument doc = RootDocument();
    ASSERT_TRUE(p->Save(doc));
    CTagDocument in = OpenSetting(doc.m_text);
    EXPECT_EQ(c.read(in)->GetValues(), expected);
}

TEST_P(TransitionClass, CloneAndTemplateCopyTheValues)
{
    const ClassCase& c = GetParam();
    auto p = c.withValues(1, 5);
    std::unique_ptr<CTransitionParam> clone = p->Clone();
    EXPECT_NE(clone.get(), p.get());
    EXPECT_EQ(clone->GetType(), c.type);
    EXPECT_EQ(clone->GetValues(), p->GetValues());
    EXPECT_EQ(c.fromTemplate(*p)->GetValues(), p->GetValues());
}

TEST_P(TransitionClass, TemplateOfAnotherTypeGivesRandomValues)
{
    const ClassCase& c = GetParam();
    CTransitionRandomParam randomTemplate;
    CTransitionZoomParam zoomTemplate;
    // The template must be of a foreign type, so Zoom is tested with the random template and the
    // rest with a Zoom. The cast gives both branches one type, so that the reference binds to the
    // existing object.
    const CTransitionParam& other =
        c.type == TRANSITION_ZOOM ? static_cast<const CTransitionParam&>(randomTemplate) : zoomTemplate;
    for (unsigned int seed : {1u, 77u, 4242u, 99999u}) {
        // The seed is set again before each of the three ways to draw: GetRandomParam, the
        // template constructor and the random constructor. Equal results show that they apply the
        // same rules to the same draws.
        SeedRand(seed);
        const std::pair<int, int> drawn = c.randomParam();
        SeedRand(seed);
        auto p = c.fromTemplate(other);
        EXPECT_EQ(p->GetType(), c.type);
        EXPECT_EQ(p->GetValues(), drawn);
        SeedRand(seed);
        EXPECT_EQ(c.make(true)->GetValues(), drawn);
    }
}

TEST_P(TransitionClass, MissingKeyThrowsFalseAndLeavesTheCursorInside)
{
    const ClassCase& c = GetParam();
    const std::string name = TransitionSettingName(c.type);
    const std::string text = "<r><TRANSITION_EFFECT_SETTING NAME=\"" + name + "\"><other>3</other>" +
                             "</TRANSITION_EFFECT_SETTING></r>";
    CTagDocument in = OpenSetting(text);
    // Taken before the read, because a failed read does not restore the cursor: it stays inside
    // the setting. A caller that goes on with the document must call Leave itself.
    const int setting = in.CurrentIndex();
    try {
        c.read(in);
        ADD_FAILURE() << "no exception";
    } catch (bool value) {
        EXPECT_FALSE(value);
    }
    EXPECT_EQ(in.ParentIndex(), setting);
}

INSTANTIATE_TEST_SUITE_P(All, TransitionClass, testing::ValuesIn(ConcreteCases()), CaseName);

TEST(TransitionRandomParam, IsAnEmptyElementReadWithoutLookingAtChildren)
{
    CTransitionRandomParam random(true);
    EXPECT_EQ(random.GetType(), TRANSITION_RANDOM);
    EXPECT_EQ(random.GetValues(), std::make_pair(0, 0));
    CTagDocument doc = RootDocument();
    ASSERT_TRUE(random.Save(doc));
    EXPECT_EQ(doc.m_text,
              Lines({"<r>", "<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>", "</r>"}));

    CTagDocument in = OpenSetting("<r><TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"><x/>"
                                  "</TRANSITION_EFFECT_SETTING></r>");
    CTransitionRandomParam back(in);
    EXPECT_EQ(back.Clone()->GetType(), TRANSITION_RANDOM);
    EXPECT_EQ(in.GetName(), "TRANSITION_EFFECT_SETTING");
}

TEST(TransitionSave, AppendsEachElementAfterThePrevious)
{
    CTagDocument doc = RootDocument();
    CTransitionBlindsParam blinds;
    blinds.SetParam(1, 6);
    ASSERT_TRUE(CTransitionRandomParam().Save(doc));
    ASSERT_TRUE(blinds.Save(doc));
    ASSERT_TRUE(CTransitionFlyParam().Save(doc));
    EXPECT_EQ(doc.m_text, "<r>\r\n<TRANSITION_EFFECT_SETTING NAME=\"TRANSITION_EFFECT_RANDOM\"/>\r\n" +
                              TwoValues(E + "BLIND", E + "BLIND_PARAM", E + "BLIND_PARAM_DIRECTION", 1,
                                        E + "BLIND_WINDOW_NUMBER", 6) +
                              OneValue(E + "FLY", E + "FLY_PARAM", 1) + "</r>\r\n");

    // Reading walks forward through the same elements.
    CTagDocument in = OpenSetting(doc.m_text);
    // Reading returns the cursor to the setting element, so FindNext continues with the following
    // one. The first is passed over without being read into an object.
    EXPECT_EQ(in.ReadAttribute("NAME"), "TRANSITION_EFFECT_RANDOM");
    ASSERT_TRUE(in.FindNext("TRANSITION_EFFECT_SETTING"));
    EXPECT_EQ(CTransitionBlindsParam(in).GetValues(), std::make_pair(1, 6));
    ASSERT_TRUE(in.FindNext("TRANSITION_EFFECT_SETTING"));
    EXPECT_EQ(CTransitionFlyParam(in).m_nMode, 1);
}

TEST(TransitionSave, RefusedElementWritesNothing)
{
    CTagDocument doc;
    ASSERT_TRUE(doc.AppendElement("r")); // cursor on the root, at the top level: no sibling allowed
    const std::string before = doc.m_text;
    EXPECT_FALSE(CTransitionBlindsParam().Save(doc));
    EXPECT_FALSE(CTransitionRandomParam().Save(doc));
    EXPECT_EQ(doc.m_text, before);
    // The cursor is on the root, so a Save that ignored the refusal would put NAME there; an empty
    // attribute shows that it stopped.
    EXPECT_EQ(doc.ReadAttribute("NAME"), "");
}

struct StoredValueCase
{
    const char* text;
    int value;
};

class TransitionStoredValue : public testing::TestWithParam<StoredValueCase>
{
};

// A leading space is skipped and the first character that does not fit ends the number, so 12
// followed by x gives 12, and a text without digits gives 0. Too large a number ends at
// 2147483647, the largest 32-bit int. A window count of -5 passes through.
TEST_P(TransitionStoredValue, ConvertsLikeAtoiWithoutRangeChecks)
{
    const std::string text =
        "<r>" +
        Setting(E + "BLIND",
                {"<" + E + "BLIND_PARAM>", Value(E + "BLIND_PARAM_DIRECTION", 1),
                 "<" + E + "BLIND_WINDOW_NUMBER>" + GetParam().text + "</" + E + "BLIND_WINDOW_NUMBER>",
                 "</" + E + "BLIND_PARAM>"}) +
        "</r>";
    CTagDocument in = OpenSetting(text);
    EXPECT_EQ(CTransitionBlindsParam(in).m_nWindowCount, GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Texts, TransitionStoredValue,
                         testing::Values(StoredValueCase{"0", 0}, StoredValueCase{"abc", 0},
                                         StoredValueCase{"-5", -5}, StoredValueCase{" 12x", 12},
                                         StoredValueCase{"99999999999", 2147483647}));

TEST(TransitionRead, KeysOutOfOrderDoNotLoad)
{
    // Polygon writes the number before the direction; here the two are swapped. The constructor
    // reports this by throwing, Read by returning false.
    const std::string text = "<r>" +
                             TwoValues(E + "POLYGON", E + "POLYGON_PARAM", E + "POLYGON_DIRECTION", 1,
                                       E + "POLYGON_PARAM_NUMBER", 5) +
                             "</r>";
    CTagDocument in = OpenSetting(text);
    // Braces are needed: with parentheses the statement would declare a new variable called in
    // instead of calling the reading constructor.
    EXPECT_THROW(CTransitionPolygonParam{in}, bool);

    CTagDocument again = OpenSetting(text);
    CTransitionPolygonParam existing;
    EXPECT_FALSE(existing.Read(again));
    EXPECT_EQ(existing.GetValues(), std::make_pair(7, 0)); // a failed read keeps the values
}

TEST(TransitionRead, FlagIsTrueForAnyNonzeroNumber)
{
    const std::string text =
        "<r>" + TwoValues(E + "WIPE", E + "WIPE_PARAM", E + "WIPE_DIRECTION", 3, E + "WIPE_PARAM_PUSH", -2) +
        "</r>";
    CTagDocument in = OpenSetting(text);
    CTransitionWipeParam wipe(in);
    EXPECT_EQ(wipe.m_nDirection, 3);
    EXPECT_TRUE(wipe.m_bPush);
}

// The random rules, as written for the 15-bit generator, checked for every value it can give.
int RuleTwo(int r)
{
    // 2 * 16380 = 32760, so 32760 to 32767 would give 2 and are taken as 1. The next four rules
    // fold the same eight values into their last result.
    return std::min(r / 16380, 1);
}
int RuleThree(int r)
{
    return std::min(r / 10920, 2);
}
int RuleFour(int r)
{
    return std::min(r / 8190, 3);
}
int RuleWindows(int r)
{
    // The quotients 0 to 6 give 4 to 10 windows. From 32760 on the quotient is 7, which would give
    // 11 and is held at 10.
    return r / 4680 < 7 ? r / 4680 + 4 : 10;
}
int RuleCorners(int r)
{
    return r / 4680 < 7 ? r / 4680 + 3 : 9;
}
int RuleBand(int r)
{
    // 405 goes into 32767 eighty times, so the width ends at 80. Values under 405 would give a
    // width of 0 and are raised to 1, so 1 comes up twice as often as 2: for 810 values instead of
    // 405.
    const int b = r / 405;
    return b > 80 ? 80 : (b == 0 ? 1 : b);
}

struct RandomCase
{
    int type;
    int (*first)(int);  // rule of the first value
    int (*second)(int); // rule of the second value, null for one-value classes
    // True for Polygon, which draws its direction before its number although the number is the
    // first value of the pair.
    bool secondDrawnFirst;
};

const RandomCase RandomCases[] = {
    {0, RuleThree, nullptr, false}, {1, RuleTwo, nullptr, false},     {2, RuleTwo, RuleWindows, false},
    {3, RuleTwo, RuleBand, false},  {4, RuleThree, RuleTwo, false},   {5, RuleFour, nullptr, false},
    {6, RuleTwo, RuleBand, false},  {7, RuleTwo, nullptr, false},     {8, RuleTwo, nullptr, false},
    {9, RuleTwo, nullptr, false},   {10, RuleCorners, RuleTwo, true}, {11, RuleTwo, nullptr, false},
    {12, RuleTwo, RuleBand, false}, {13, RuleTwo, nullptr, false},    {14, RuleFour, RuleBand, false},
    {15, RuleTwo, nullptr, false},  {16, RuleFour, RuleTwo, false},   {17, RuleTwo, nullptr, false},
};

TEST(TransitionRandomRules, HoldForEveryGeneratorValue)
{
    const std::vector<ClassCase> classes = ConcreteCases();
    for (const RandomCase& rc : RandomCases) {
        const ClassCase& c = classes[static_cast<size_t>(rc.type)];
        SCOPED_TRACE(c.label);
        // The index of the draw that supplies the first value: 1 for Polygon, otherwise 0. One
        // seeding fixes just one of the two draws, so a two-value class is seeded twice. For
        // Polygon and r = 4680, draw 1 gives 4 corners, and then draw 0 gives direction 0.
        const int firstDraw = rc.secondDrawnFirst ? 1 : 0;
        for (int r = 0; r <= kRandMax; ++r) {
            SeedForDraw(r, firstDraw);
            const std::pair<int, int> v = c.randomParam();
            ASSERT_EQ(v.first, rc.first(r)) << "r=" << r;
            if (!rc.second) {
                ASSERT_EQ(v.second, 0);
                continue;
            }
            SeedForDraw(r, 1 - firstDraw);
            ASSERT_EQ(c.randomParam().second, rc.second(r)) << "r=" << r;
        }
    }
}

// The boundaries of each rule, with how many of the 32768 values give each result.
TEST(TransitionRandomRules, SplitTheGeneratorRangeAsWritten)
{
    struct Split
    {
        int (*rule)(int);
        std::map<int, int> counts;
    };
    // The counts of a row add up to 32768, for example 16380 + 16388. The last result has 8 more
    // than the others, the remainder above 32760.
    const Split splits[] = {
        {RuleTwo, {{0, 16380}, {1, 16388}}},
        {RuleThree, {{0, 10920}, {1, 10920}, {2, 10928}}},
        {RuleFour, {{0, 8190}, {1, 8190}, {2, 8190}, {3, 8198}}},
        {RuleWindows, {{4, 4680}, {5, 4680}, {6, 4680}, {7, 4680}, {8, 4680}, {9, 4680}, {10, 4688}}},
        {RuleCorners, {{3, 4680}, {4, 4680}, {5, 4680}, {6, 4680}, {7, 4680}, {8, 4680}, {9, 4688}}},
    };
    for (const Split& s : splits) {
        std::map<int, int> counts;
        for (int r = 0; r <= kRandMax; ++r)
            ++counts[s.rule(r)];
        EXPECT_EQ(counts, s.counts);
    }
    // Band width: 0..809 give 1, 405 values per width up to 79, and 80 takes the rest.
    std::map<int, int> band;
    for (int r = 0; r <= kRandMax; ++r)
        ++band[RuleBand(r)];
    EXPECT_EQ(band.size(), 80u);
    EXPECT_EQ(band[1], 810);
    EXPECT_EQ(band[79], 405);
    EXPECT_EQ(band[80], 368);
    EXPECT_EQ(RuleBand(404), 1);
    EXPECT_EQ(RuleBand(810), 2);
    EXPECT_EQ(RuleBand(32399), 79);
    EXPECT_EQ(RuleBand(32400), 80);
}

TEST(TransitionEdit, GoesThroughTheDialogOfItsOwnTypeExceptForRandom)
{
    // Static, so the lambda can count without capturing. It is reset because it keeps its value
    // when the test is run again in the same process.
    static int calls = 0;
    calls = 0;
    CTransitionBlindsParam blinds;
    CTransitionCircleParam circle;
    CTransitionRandomParam random;
    EXPECT_FALSE(blinds.Edit()); // no dialog
    // The cast is valid for a Blinds object alone, so Edit must choose the slot by the object's
    // own type. That calls ends at 1 shows that the Random slot is not used although it is filled.
    const TransitionEditHandler blindsDialog = [](CTransitionParam& p) {
        ++calls;
        static_cast<CTransitionBlindsParam&>(p).SetParam(1, 5);
        return true;
    };
    SetTransitionSettingsDialog(TRANSITION_BLINDS, blindsDialog);
    SetTransitionSettingsDialog(TRANSITION_RANDOM, blindsDialog);
    SetTransitionSettingsDialog(kTransitionTypeCount, blindsDialog); // ignored
    EXPECT_TRUE(blinds.Edit());
    EXPECT_EQ(blinds.GetValues(), std::make_pair(1, 5));
    EXPECT_FALSE(circle.Edit()); // another type's slot is still empty
    EXPECT_FALSE(random.Edit());
    EXPECT_EQ(calls, 1);
    // The slots outlive the test, so they are emptied again; otherwise a later Edit in this
    // process would still find the handler.
    SetTransitionSettingsDialog(TRANSITION_BLINDS, nullptr);
    SetTransitionSettingsDialog(TRANSITION_RANDOM, nullptr);
    EXPECT_FALSE(blinds.Edit());
}

} // namespace
