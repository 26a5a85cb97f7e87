#include "render/transitiontable.h"

#include "render/rendercontext.h"

static_assert(kTransitionRendererCount == TRANSITION_RANDOM, "one renderer per concrete transition type");

const CTransitionRenderer TransitionRendererTable[kTransitionRendererCount] = {
    {TRANSITION_ALPHA, RenderTransitionAlpha, kNeedsOldCopy},
    {TRANSITION_ACCORDION, RenderTransitionAccordion, kNeedsOldCopy | kNeedsWideStrips | kFreezesNewPicture},
    {TRANSITION_BLINDS, RenderTransitionBlinds, kNeedsOldCopy | kNeedsSecondValue | kNeedsWideStrips},
    {TRANSITION_CIRCLE, RenderTransitionCircle, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {TRANSITION_CLOCK, RenderTransitionClock, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {TRANSITION_CUBE_FLY, RenderTransitionCubeFly,
     kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {TRANSITION_DIAGONAL_SWEEP, RenderTransitionDiagonalSweep,
     kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {TRANSITION_DOOR, RenderTransitionDoor, kNeedsOldCopy | kFreezesNewPicture},
    {TRANSITION_FLIP, RenderTransitionFlip,
     kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {TRANSITION_FLY, RenderTransitionFly,
     kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {TRANSITION_POLYGON, RenderTransitionPolygon, kNeedsOldCopy | kNeedsSecondValue | kFreezesNewPicture},
    {TRANSITION_ROTATE_IN, RenderTransitionRotateIn,
     kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {TRANSITION_SHUTTER, RenderTransitionShutter, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {TRANSITION_SPIN, RenderTransitionSpin, kNeedsOldCopy},
    {TRANSITION_SWEEP, RenderTransitionSweep, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {TRANSITION_TWIST, RenderTransitionTwist, kNeedsOldCopy | kNeedsPixelStrips | kFreezesNewPicture},
    {TRANSITION_WIPE, RenderTransitionWipe, kNeedsOldCopy | kNeedsSecondValue},
    {TRANSITION_ZOOM, RenderTransitionZoom, kNeedsOldCopy},
};

const CTransitionRenderer* FindTransitionRenderer(int type)
{
    if (type < 0 || type >= kTransitionRendererCount) return nullptr;
    return &TransitionRendererTable[type];
}

int RenderTransitionOfType(CRenderContext& ctx, int type)
{
    const CTransitionRenderer* renderer = FindTransitionRenderer(type);
    return renderer ? renderer->m_pfnRender(ctx) : 0;
}
