/*
 * Holds one table row per transition type and answers questions about types from it: storage keys,
 * defaults, factories, value ranges and the place in the effects list. Lookups go through
 * FindTransitionType, which turns an unknown number into null, and the other functions build on
 * that null instead of checking bounds themselves. Clamping takes the range from the row, compares
 * it with the values the parameter object reports and writes back only on a difference. The table
 * is constant apart from the settings dialog pointer, which is stored later, at run time.
 */
#include "model/transitiontypes.h"

#include "platform/crtrand.h"

#include <algorithm>

// The numbers the random draws, the effect set and the effects page are written for.
static_assert(kConcreteTransitionCount == 18);
// The eighteen concrete types and the random one, which takes the last row.
static_assert(kTransitionTypeCount == 19);
// 32768 generator results divided among 18 types give 1820 each, with 8 left over at the top.
static_assert(RandDivisor(kConcreteTransitionCount) == 1820);
static_assert(kConcreteTransitionCount - 1 == TRANSITION_ZOOM); // what a draw past the top is taken as

namespace {

// Builds the three creators of class T, so T must have a constructor for each: from the random
// flag, from another parameter object and from a document.
template <class T> constexpr CTransitionFactory FactoryOf()
{
    using Ptr = std::unique_ptr<CTransitionParam>;
    // The lambdas capture nothing and therefore convert to the plain function pointers of
    // CTransitionFactory. The spelled-out return type turns each pointer to T into one to the base
    // class, as the signatures demand.
    return {[](bool random) -> Ptr { return std::make_unique<T>(random); },
            [](const CTransitionParam& templ) -> Ptr { return std::make_unique<T>(templ); },
            [](CTagDocument& doc) -> Ptr { return std::make_unique<T>(doc); }};
}

} // namespace

// A row's index must equal its m_nType, because FindTransitionType indexes the table directly; a
// row out of place would give a type the keys and class of another. Within a row the defaults must
// lie inside the range at its end and the draw rules must match that range. Blinds, for instance,
// starts at 0 and 8, draws by kRuleTwo (0..1) and kRuleWindows (4..10), and has the range 0..1 and
// 4..10. The rows leave out the last member, so each settings dialog starts as null.
const CTransitionType TransitionTypeTable[kTransitionTypeCount] = {
    {TRANSITION_ALPHA,
     "Alpha",
     "Alpha",
     "TRANSITION_EFFECT_ALPHA",
     "alpha.jpg",
     {"TRANSITION_EFFECT_ALPHA_PARAM", nullptr, nullptr, 0, 0, kRuleThree, kRuleNone, false},
     FactoryOf<CTransitionAlphaParam>(),
     {0, 2, 0, 0}},
    {TRANSITION_ACCORDION,
     "Accordion",
     "Accordion",
     "TRANSITION_EFFECT_ACCORDION",
     "accordion.jpg",
     {"TRANSITION_EFFECT_ACCORDION_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionAccordionParam>(),
     {0, 1, 0, 0}},
    {TRANSITION_BLINDS,
     "Blinds",
     "Blinds",
     "TRANSITION_EFFECT_BLIND",
     "blinds.jpg",
     {"TRANSITION_EFFECT_BLIND_PARAM", "TRANSITION_EFFECT_BLIND_PARAM_DIRECTION",
      "TRANSITION_EFFECT_BLIND_WINDOW_NUMBER", 0, 8, kRuleTwo, kRuleWindows, false},
     FactoryOf<CTransitionBlindsParam>(),
     {0, 1, 4, 10}},
    {TRANSITION_CIRCLE,
     "Circle",
     "Circle",
     "TRANSITION_EFFECT_CIRCLE",
     "circle.jpg",
     {"TRANSITION_EFFECT_CIRCLE_PARAM", "TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION",
      "TRANSITION_EFFECT_CIRCLE_WIDTH", 0, 40, kRuleTwo, kRuleBand, false},
     FactoryOf<CTransitionCircleParam>(),
     {0, 1, 1, 80}},
    {TRANSITION_CLOCK,
     "Clock",
     "Clock",
     "TRANSITION_EFFECT_CLOCK",
     "clock.jpg",
     {"TRANSITION_EFFECT_CLOCK_PARAM", "TRANSITION_EFFECT_CLOCK_FINGER_NUMBER",
      "TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH", 2, 1, kRuleThree, kRuleFlag, false},
     FactoryOf<CTransitionClockParam>(),
     {0, 2, 0, 1}},
    {TRANSITION_CUBE_FLY,
     "Cube fly",
     "Cube fly",
     "TRANSITION_EFFECT_CUBE_FLY",
     "cubefly.jpg",
     {"TRANSITION_EFFECT_CUBE_FLY_PARAM", nullptr, nullptr, 0, 0, kRuleFour, kRuleNone, false},
     FactoryOf<CTransitionCubeFlyParam>(),
     {0, 3, 0, 0}},
    {TRANSITION_DIAGONAL_SWEEP,
     "Diagonal sweep",
     "Diagonal sweep",
     "TRANSITION_EFFECT_DIAGONAL_SWEEP",
     "diagonalsweep.jpg",
     {"TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM", "TRANSITION_EFFECT_DIAGONAL_SWEEP_DIRECTION",
      "TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM_WIDTH", 0, 40, kRuleTwo, kRuleBand, false},
     FactoryOf<CTransitionDiagonalSweepParam>(),
     {0, 1, 1, 80}},
    {TRANSITION_DOOR,
     "Door",
     "Door",
     "TRANSITION_EFFECT_DOOR",
     "door.jpg",
     {"TRANSITION_EFFECT_DOOR_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionDoorParam>(),
     {0, 1, 0, 0}},
    {TRANSITION_FLIP,
     "Flip",
     "Flip",
     "TRANSITION_EFFECT_FLIP",
     "flip.jpg",
     {"TRANSITION_EFFECT_FLIP_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionFlipParam>(),
     {0, 1, 0, 0}},
    {TRANSITION_FLY,
     "Fly",
     "Fly",
     "TRANSITION_EFFECT_FLY",
     "fly.jpg",
     {"TRANSITION_EFFECT_FLY_PARAM", nullptr, nullptr, 1, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionFlyParam>(),
     {0, 1, 0, 0}},
    // Polygon: corner count, direction; the direction is drawn first.
    {TRANSITION_POLYGON,
     "Polygon",
     "Polygon",
     "TRANSITION_EFFECT_POLYGON",
     "polygon.jpg",
     {"TRANSITION_EFFECT_POLYGON_PARAM", "TRANSITION_EFFECT_POLYGON_PARAM_NUMBER",
      "TRANSITION_EFFECT_POLYGON_DIRECTION", 7, 0, kRuleCorners, kRuleTwo, true},
     FactoryOf<CTransitionPolygonParam>(),
     {3, 9, 0, 1}},
    {TRANSITION_ROTATE_IN,
     "Rotate in",
     "Rotate in",
     "TRANSITION_EFFECT_ROTATE_IN",
     "rotatein.jpg",
     {"TRANSITION_EFFECT_ROTATE_IN_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionRotateInParam>(),
     {0, 1, 0, 0}},
    {TRANSITION_SHUTTER,
     "Shutter",
     "Shutter",
     "TRANSITION_EFFECT_SHUTTER",
     "shutter.jpg",
     {"TRANSITION_EFFECT_SHUTTER_PARAM", "TRANSITION_EFFECT_SHUTTER_DIRECTION",
      "TRANSITION_EFFECT_SHUTTER_PARAM_WIDTH", 0, 40, kRuleTwo, kRuleBand, false},
     FactoryOf<CTransitionShutterParam>(),
     {0, 1, 1, 80}},
    // Spin keeps its value in an element named like the setting itself.
    {TRANSITION_SPIN,
     "Spin",
     "Spin",
     "TRANSITION_EFFECT_SPIN",
     "spin.jpg",
     {"TRANSITION_EFFECT_SPIN", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionSpinParam>(),
     {0, 1, 0, 0}},
    {TRANSITION_SWEEP,
     "Sweep",
     "Sweep",
     "TRANSITION_EFFECT_SWEEP",
     "sweep.jpg",
     {"TRANSITION_EFFECT_SWEEP_PARAM", "TRANSITION_EFFECT_SWEEP_DIRECTION",
      "TRANSITION_EFFECT_SWEEP_PARAM_WIDTH", 0, 40, kRuleFour, kRuleBand, false},
     FactoryOf<CTransitionSweepParam>(),
     {0, 3, 1, 80}},
    {TRANSITION_TWIST,
     "Twist",
     "Twist",
     "TRANSITION_EFFECT_TWIST",
     "twist.jpg",
     {"TRANSITION_EFFECT_TWIST_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionTwistParam>(),
     {0, 1, 0, 0}},
    {TRANSITION_WIPE,
     "Wipe",
     "Wipe",
     "TRANSITION_EFFECT_WIPE",
     "wipe.jpg",
     {"TRANSITION_EFFECT_WIPE_PARAM", "TRANSITION_EFFECT_WIPE_DIRECTION", "TRANSITION_EFFECT_WIPE_PARAM_PUSH",
      0, 1, kRuleFour, kRuleFlag, false},
     FactoryOf<CTransitionWipeParam>(),
     {0, 3, 0, 1}},
    {TRANSITION_ZOOM,
     "Zoom",
     "Zoom",
     "TRANSITION_EFFECT_ZOOM",
     "zoom.jpg",
     {"TRANSITION_EFFECT_ZOOM_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
     FactoryOf<CTransitionZoomParam>(),
     {0, 1, 0, 0}},
    {TRANSITION_RANDOM,
     "random",
     "Random",
     "TRANSITION_EFFECT_RANDOM",
     "random.jpg",
     {nullptr, nullptr, nullptr, 0, 0, kRuleNone, kRuleNone, false},
     FactoryOf<CTransitionRandomParam>(),
     {0, 0, 0, 0}},
};

// Type 0 comes from results 0..1819, type 1 from 1820..3639 and so on. Results from 32760 up
// divide to 18 and are taken as 17, so Zoom gets 1828 of the 32768 results and each other type
// 1820. The random type itself is not drawn, so a random transition cannot resolve to another
// random one.
int DrawTransitionType()
{
    return RandIndex(kConcreteTransitionCount);
}

const CTransitionType* FindTransitionType(int type)
{
    // Both ends are checked, so callers may pass -1 or a number read from elsewhere and test the
    // result for null.
    if (type < 0 || type >= kTransitionTypeCount) return nullptr;
    return &TransitionTypeTable[type];
}

int TransitionTypeAtListPosition(int position)
{
    // The random type has the highest number but stands first in the list, which moves each
    // concrete type down by one.
    if (position == 0) return TRANSITION_RANDOM;
    // Position 1 gives type 0 and position 18 gives type 17; position 19 and negative ones give
    // -1.
    return position > 0 && position < kTransitionTypeCount ? position - 1 : -1;
}

// The inverse of TransitionTypeAtListPosition: type 17 gives position 18, and the random type
// gives 0. The two must change together, or a selection in the list would map to a different type.
int TransitionListPosition(int type)
{
    if (type == TRANSITION_RANDOM) return 0;
    return type >= 0 && type < TRANSITION_RANDOM ? type + 1 : -1;
}

const char* TransitionListName(int position)
{
    // A position outside the list becomes type -1, for which FindTransitionType returns null, so
    // no check is needed here.
    const CTransitionType* row = FindTransitionType(TransitionTypeAtListPosition(position));
    return row ? row->m_pszListName : nullptr;
}

void SetTransitionSettingsDialog(int type, TransitionEditHandler handler)
{
    // The row is const, yet the store is allowed because the member is mutable; being atomic, it
    // can be read on another thread during the store. A handler for an unknown type is dropped
    // silently.
    if (const CTransitionType* row = FindTransitionType(type)) row->m_pfnSettingsDialog.store(handler);
}

const CTransitionValueRange* TransitionValueRange(int type)
{
    const CTransitionType* row = FindTransitionType(type);
    // The zeros in the random row are no real limits, so that row is treated like an unknown type.
    // Callers use the null to recognise transitions without values of their own.
    return row && row->IsConcrete() ? &row->m_range : nullptr;
}

void SetTransitionValues(CTransitionParam& param, int first, int second)
{
    // Only the type is checked, not the values: callers with values from outside go through
    // ClampTransitionValues. Random and unknown types are left as they are.
    if (TransitionValueRange(param.GetType())) param.SetValues(first, second);
}

bool ClampTransitionValues(CTransitionParam& param)
{
    const CTransitionValueRange* range = TransitionValueRange(param.GetType());
    // A random transition is reported as unchanged, since it has no range to be held to.
    if (!range) return false;
    const auto [first, second] = param.GetValues();
    // std::clamp requires the minimum not to exceed the maximum, which each row has to keep.
    // Blinds with the values 1 and 12 becomes 1 and 10, and the function returns true.
    const int clamped1 = std::clamp(first, range->min1, range->max1);
    const int clamped2 = std::clamp(second, range->min2, range->max2);
    if (clamped1 == first && clamped2 == second) return false;
    // Both values are passed even if only one moved, because the setter replaces the pair.
    SetTransitionValues(param, clamped1, clamped2);
    return true;
}
