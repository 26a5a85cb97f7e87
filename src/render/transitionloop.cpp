#include "render/transitionloop.h"

#include "render/renderimage.h"

CTransitionRun::CTransitionRun(CRenderContext& ctx)
    : W(ctx.m_rcFrame.width()), H(ctx.m_rcFrame.height()), T(std::max(ctx.m_nTransitionFrames, 0)),
      m_ctx(ctx), m_transition(GetRenderTransition(ctx)), m_nEffect(GetRenderSingleEffect(ctx)),
      m_clrBackground(GetRenderBackground(ctx)), m_old(MakeRenderImage(W, H))
{
    CopyImageAt(m_old, *ctx.m_pFrame, 0, 0);
    LoadNextSlide(ctx);
}

void CTransitionRun::Freeze()
{
    m_bFrozen = true;
    PanZoomAtFrame(m_ctx.m_pPanZoom, T, m_nEffect, m_clrBackground);
}

int CTransitionRun::RunStillFrames()
{
    return ::RunStillFrames(m_ctx, T, m_ctx.m_nSlideFrames, m_nEffect, m_clrBackground);
}
