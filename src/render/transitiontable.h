#pragma once

#include "model/transitionparam.h"

struct CRenderContext;

using TransitionRenderFn = int (*)(CRenderContext& ctx);

// What a renderer needs besides the frame and the slide.
enum TransitionNeeds : unsigned
{
    kNeedsOldCopy = 1u << 0,     // a 24-bit copy of the old picture
    kNeedsSecondValue = 1u << 1, // reads the transition's second value
    kNeedsFadeLayer = 1u << 2,   // a per-pixel opacity layer of the old picture
    kNeedsPixelStrips = 1u << 3, // one strip per pixel column or row, sized to the frame
    kNeedsWideStrips = 1u << 4,  // a few wide strips (count bounded)
    kNeedsComposition = 1u << 5, // a frame-sized composition bitmap
    kFreezesNewPicture = 1u << 6 // shows the new picture at its state after T steps (in some modes)
};

// One row per TransitionType; the names are the model's TransitionNameTable, by the same index.
struct CTransitionRenderer
{
    int m_nType;
    TransitionRenderFn m_pfnRender;
    unsigned m_nNeeds;
};

constexpr int kTransitionRendererCount = 18;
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
