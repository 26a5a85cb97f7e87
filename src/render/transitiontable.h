#pragma once

#include "model/transitionparam.h"

struct CRenderContext;

using TransitionRenderFn = int (*)(CRenderContext& ctx);

// The renderer of one concrete TransitionType. The model's TransitionTypeTable holds every other
// fact of the type; this table is keyed by the same type (checked in order at compile time, and
// against the model's rows by a test).
struct CTransitionRenderer
{
    int m_nType;
    TransitionRenderFn m_pfnRender;
};

constexpr int kTransitionRendererCount = kConcreteTransitionCount;
extern const CTransitionRenderer TransitionRendererTable[kTransitionRendererCount];

// The renderer of a type 0..17; null for any other type.
const CTransitionRenderer* FindTransitionRenderer(int type);
// Runs the renderer of a type; a type outside 0..17 renders nothing and gives 0.
int RenderTransitionOfType(CRenderContext& ctx, int type);

int RenderTransitionAlpha(CRenderContext& ctx);
int RenderTransitionAccordion(CRenderContext& ctx);
int RenderTransitionBlinds(CRenderContext& ctx);
int RenderTransitionCircle(CRenderContext& ctx);
int RenderTransitionClock(CRenderContext& ctx);
int RenderTransitionCubeFly(CRenderContext& ctx);
int RenderTransitionDiagonalSweep(CRenderContext& ctx);
int RenderTransitionDoor(CRenderContext& ctx);
int RenderTransitionFlip(CRenderContext& ctx);
int RenderTransitionFly(CRenderContext& ctx);
int RenderTransitionPolygon(CRenderContext& ctx);
int RenderTransitionRotateIn(CRenderContext& ctx);
int RenderTransitionShutter(CRenderContext& ctx);
int RenderTransitionSpin(CRenderContext& ctx);
int RenderTransitionSweep(CRenderContext& ctx);
int RenderTransitionTwist(CRenderContext& ctx);
int RenderTransitionWipe(CRenderContext& ctx);
int RenderTransitionZoom(CRenderContext& ctx);
