#include "render/transitiontable.h"

#include "render/rendercontext.h"

constexpr CTransitionRenderer TransitionRendererTable[kTransitionRendererCount] = {
    {TRANSITION_ALPHA, RenderTransitionAlpha},
    {TRANSITION_ACCORDION, RenderTransitionAccordion},
    {TRANSITION_BLINDS, RenderTransitionBlinds},
    {TRANSITION_CIRCLE, RenderTransitionCircle},
    {TRANSITION_CLOCK, RenderTransitionClock},
    {TRANSITION_CUBE_FLY, RenderTransitionCubeFly},
    {TRANSITION_DIAGONAL_SWEEP, RenderTransitionDiagonalSweep},
    {TRANSITION_DOOR, RenderTransitionDoor},
    {TRANSITION_FLIP, RenderTransitionFlip},
    {TRANSITION_FLY, RenderTransitionFly},
    {TRANSITION_POLYGON, RenderTransitionPolygon},
    {TRANSITION_ROTATE_IN, RenderTransitionRotateIn},
    {TRANSITION_SHUTTER, RenderTransitionShutter},
    {TRANSITION_SPIN, RenderTransitionSpin},
    {TRANSITION_SWEEP, RenderTransitionSweep},
    {TRANSITION_TWIST, RenderTransitionTwist},
    {TRANSITION_WIPE, RenderTransitionWipe},
    {TRANSITION_ZOOM, RenderTransitionZoom},
};

namespace {

// Dispatch indexes the table by type.
constexpr bool RenderersInTypeOrder()
{
    for (int i = 0; i < kTransitionRendererCount; ++i) {
        if (TransitionRendererTable[i].m_nType != i || !TransitionRendererTable[i].m_pfnRender) return false;
    }
    return true;
}
static_assert(RenderersInTypeOrder(), "one renderer per concrete transition type, in type order");

} // namespace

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
