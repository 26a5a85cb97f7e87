#include "render/framesink.h"
#include "render/rendercontext.h"
#include "render/transitiontable.h"

#include "platform/textnum.h"

#include <algorithm>

namespace {

// Frame counts beyond this (days of video) only come from damaged files.
constexpr long long kMaxFrames = 1 << 24;

void SetPictureCounts(CRenderContext& ctx, int index, const CRenderPicture& picture, int fps)
{
    if (index == 0) {
        // The first picture fades in from white for one second; its own transition is not shown.
        ctx.m_nTransitionFrames = fps;
        ctx.m_nSlideFrames = FramesFor(fps, std::max(picture.m_nStillTime, 0) + 1LL);
        return;
    }
    ctx.m_nTransitionFrames = FramesFor(fps, picture.m_nTransitionTime);
    ctx.m_nSlideFrames =
        FramesFor(fps, std::max(picture.m_nStillTime, 0) + (long long)std::max(picture.m_nTransitionTime, 0));
}

} // namespace

int PreviewFps(int frameRateIndex)
{
    return frameRateIndex == 1 ? 25 : 30;
}

int EncodeFps(const QString& frameRateText)
{
    return std::clamp(Atoi(frameRateText), 0, 1000);
}

int FramesFor(int fps, long long seconds)
{
    return int(std::clamp(seconds * fps, 0LL, kMaxFrames));
}

int RenderSlideshow(CRenderContext& ctx, int fps)
{
    if (!ctx.m_pSlideshow || ctx.m_pSlideshow->m_pictures.empty()) return 0;
    const auto& pictures = ctx.m_pSlideshow->m_pictures;
    ctx.m_nFrameCounter = 0;
    SetPictureCounts(ctx, 0, pictures[0], fps);
    int r = RenderOpening(ctx);
    for (size_t i = 1; i < pictures.size() && r == 0; ++i) {
        ctx.m_nFrameCounter = int(i);
        SetPictureCounts(ctx, int(i), pictures[i], fps);
        r = RenderTransitionOfType(ctx, pictures[i].m_transition.m_nType);
    }
    if (ctx.m_nMode == kRenderSlideshowPreview) RenderClosingStill(ctx);
    return r;
}

int RenderTransitionPreview(CRenderContext& ctx)
{
    if (!ctx.m_pPreview) return 0;
    const CTransitionPreviewRequest& req = *ctx.m_pPreview;
    ctx.m_nFrameCounter = 0;
    ctx.m_nSlideFrames = ctx.m_nTransitionFrames = 0;
    RenderOpening(ctx);
    const int fps = PreviewFps(req.m_nFrameRateIndex);
    ctx.m_nTransitionFrames = FramesFor(fps, req.m_nTransitionTime);
    ctx.m_nSlideFrames =
        FramesFor(fps, std::max(req.m_nTransitionTime, 0) + (long long)std::max(req.m_nStillTime, 0));
    const int r = RenderTransitionOfType(ctx, req.m_transition.m_nType);
    RenderOpening(ctx);
    return r;
}
