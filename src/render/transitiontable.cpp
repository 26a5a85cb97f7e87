#include "render/transitiontable.h"

#include "render/rendercontext.h"

// Names as the program's transition name table gives them, by TransitionType.
const CTransitionRenderer TransitionRendererTable[kTransitionRendererCount] = {
    {0, "Alpha", RenderTransitionAlpha, kNeedsOldCopy},
    {1, "Accordion", RenderTransitionAccordion, kNeedsOldCopy | kNeedsWideStrips | kFreezesNewPicture},
    {2, "Blinds", RenderTransitionBlinds, kNeedsOldCopy | kNeedsSecondValue | kNeedsWideStrips},
    {3, "Circle", RenderTransitionCircle, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {4, "Clock", RenderTransitionClock, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {5, "Cube fly", RenderTransitionCubeFly,
     kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {6, "Diagonal sweep", RenderTransitionDiagonalSweep, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {7, "Door", RenderTransitionDoor, kNeedsOldCopy | kFreezesNewPicture},
    {8, "Flip", RenderTransitionFlip, kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {9, "Fly", RenderTransitionFly, kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {10, "Polygon", RenderTransitionPolygon, kNeedsOldCopy | kNeedsSecondValue | kFreezesNewPicture},
    {11, "Rotate in", RenderTransitionRotateIn,
     kNeedsOldCopy | kNeedsPixelStrips | kNeedsComposition | kFreezesNewPicture},
    {12, "Shutter", RenderTransitionShutter, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {13, "Spin", RenderTransitionSpin, kNeedsOldCopy},
    {14, "Sweep", RenderTransitionSweep, kNeedsOldCopy | kNeedsSecondValue | kNeedsFadeLayer},
    {15, "Twist", RenderTransitionTwist, kNeedsOldCopy | kNeedsPixelStrips | kFreezesNewPicture},
    {16, "Wipe", RenderTransitionWipe, kNeedsOldCopy | kNeedsSecondValue},
    {17, "Zoom", RenderTransitionZoom, kNeedsOldCopy},
};

const CTransitionRenderer* FindTransitionRenderer(int type)
{
    if (type < 0 || type >= kTransitionRendererCount)
        return nullptr;
    return &TransitionRendererTable[type];
}

int RenderTransitionOfType(CRenderContext& ctx, int type)
{
    const CTransitionRenderer* renderer = FindTransitionRenderer(type);
    return renderer ? renderer->m_pfnRender(ctx) : 0;
}
