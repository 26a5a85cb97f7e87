/*
 * Keeps the limits of the two values of the eighteen concrete transitions in one table and the
 * matching setter calls in another, both indexed by the type number. ClampTransitionValues looks
 * up the range, clamps the values the parameter object reports and, when one of them moved, passes
 * both on to SetTransitionValues, which calls SetParam of the concrete class. The tables must keep
 * the same order, because each setter casts the object to the class its position stands for.
 */
#include "model/transitionranges.h"

#include "model/transitionparam.h"

#include <algorithm>

namespace {

constexpr CTransitionValueRange TransitionValueRangeTable[18] = {
    {0, 2, 0, 0},  // Alpha
    {0, 1, 0, 0},  // Accordion
    {0, 1, 4, 10}, // Blinds
    {0, 1, 1, 80}, // Circle
    {0, 2, 0, 1},  // Clock
    {0, 3, 0, 0},  // Cube fly
    {0, 1, 1, 80}, // Diagonal sweep
    {0, 1, 0, 0},  // Door
    {0, 1, 0, 0},  // Flip
    {0, 1, 0, 0},  // Fly
    {3, 9, 0, 1},  // Polygon: corner count, direction
    {0, 1, 0, 0},  // Rotate in
    {0, 1, 1, 80}, // Shutter
    {0, 1, 0, 0},  // Spin
    {0, 3, 1, 80}, // Sweep
    {0, 1, 0, 0},  // Twist
    {0, 3, 0, 1},  // Wipe
    {0, 1, 0, 0},  // Zoom
};

// The second value is dropped here, so that classes taking a single value still fit the common
// Setter signature.
template <class T> void Set1(CTransitionParam& p, int first, int)
{
    static_cast<T&>(p).SetParam(first);
}
template <class T> void Set2(CTransitionParam& p, int first, int second)
{
    static_cast<T&>(p).SetParam(first, second);
}
// Any nonzero second value becomes true, so 1 and 5 set the same flag.
template <class T> void SetFlag(CTransitionParam& p, int first, int second)
{
    static_cast<T&>(p).SetParam(first, second != 0);
}

using Setter = void (*)(CTransitionParam&, int, int);
constexpr Setter TransitionSetterTable[18] = {
    Set1<CTransitionAlphaParam>,         Set1<CTransitionAccordionParam>, Set2<CTransitionBlindsParam>,
    Set2<CTransitionCircleParam>,        SetFlag<CTransitionClockParam>,  Set1<CTransitionCubeFlyParam>,
    Set2<CTransitionDiagonalSweepParam>, Set1<CTransitionDoorParam>,      Set1<CTransitionFlipParam>,
    Set1<CTransitionFlyParam>,           Set2<CTransitionPolygonParam>,   Set1<CTransitionRotateInParam>,
    Set2<CTransitionShutterParam>,       Set1<CTransitionSpinParam>,      Set2<CTransitionSweepParam>,
    Set1<CTransitionTwistParam>,         SetFlag<CTransitionWipeParam>,   Set1<CTransitionZoomParam>,
};

} // namespace

const CTransitionValueRange* TransitionValueRange(int type)
{
    return type >= 0 && type < 18 ? &TransitionValueRangeTable[type] : nullptr;
}

void SetTransitionValues(CTransitionParam& param, int first, int second)
{
    // The range lookup doubles as the bounds check for the setter table: a type outside 0..17
    // changes nothing.
    if (TransitionValueRange(param.GetType())) TransitionSetterTable[param.GetType()](param, first, second);
}

bool ClampTransitionValues(CTransitionParam& param)
{
    const CTransitionValueRange* range = TransitionValueRange(param.GetType());
    if (!range) return false;
    const auto [first, second] = param.GetValues();
    const int clamped1 = std::clamp(first, range->min1, range->max1);
    const int clamped2 = std::clamp(second, range->min2, range->max2);
    // Values already within range are not set again, and the caller learns that nothing changed.
    if (clamped1 == first && clamped2 == second) return false;
    SetTransitionValues(param, clamped1, clamped2);
    return true;
}
