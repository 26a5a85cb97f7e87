#pragma once

#include "render/panzoom.h"
#include "render/rendercontext.h"
#include "render/rendertypes.h"

#include <QImage>
#include <cstdint>

// The frame loop every renderer runs. Construction reads the transition, the new picture's effect
// and the background while the frame counter still holds the picture's index, takes a 24-bit copy of
// the old picture (the last emitted frame) and loads the new slide.
class CTransitionRun
{
public:
    explicit CTransitionRun(CRenderContext& ctx);

    // Shows the new picture as it stands after T motion steps; the transition frames then only count.
    void Freeze();

    // compose(i) draws transition frame i of T into Frame(); then the still frames follow.
    template <typename Compose> int Run(Compose&& compose)
    {
        int r = 0;
        for (int i = 0; i < T && r == 0; ++i) {
            if (m_bFrozen)
                ++m_ctx.m_nFrameCounter;
            else
                StepPanZoom(m_ctx.m_pPanZoom, m_ctx.m_nFrameCounter++, m_nEffect, m_clrBackground);
            compose(i);
            r = EmitFrame(m_ctx);
        }
        return r == 0 ? RunStillFrames() : r;
    }

    QImage& Frame() { return *m_ctx.m_pFrame; }
    const QImage& New() const { return m_ctx.m_pPanZoom->m_slide; }
    const QImage& Old() const { return m_old; }
    uint32_t Background() const { return m_clrBackground | 0xff000000u; }
    int Value1() const { return m_transition.m_nValue1; }
    int Value2() const { return m_transition.m_nValue2; }
    // A frame pixel's width over its height on the display: circles and turns are round there.
    double PixelAspect() const { return m_ctx.m_fPixelAspect; }

    const int W, H, T;

private:
    int RunStillFrames();

    CRenderContext& m_ctx;
    CRenderTransition m_transition;
    int m_nEffect;
    uint32_t m_clrBackground;
    QImage m_old;
    bool m_bFrozen = false;
};
