/*
 * Works out how many frames each picture gets and drives the render calls in order. The context
 * carries the shared state: the picture index, slide frames and transition frames are written into
 * it before each transition is rendered. A slideshow runs the opening for picture 0, then one
 * transition per later picture until a call returns nonzero. A transition preview instead renders
 * a single requested transition between two openings.
 */
#include "render/framesink.h"
#include "render/rendercontext.h"
#include "render/transitiontable.h"

#include "platform/textnum.h"

#include "model/framecount.h"

#include "tmmodules/framerates.h"

#include <algorithm>
#include <cmath>

namespace {

// Frame counts beyond this (days of video) only come from damaged files.
constexpr long long kMaxFrames = 1 << 24;

// Picture i renders the frames the model counts for it; its transition (the opening's one-second fade
// for picture 0) takes the first of them.
void SetPictureCounts(CRenderContext& ctx, int index, const CRenderPicture& picture, double fps, int frames)
{
    ctx.m_nSlideFrames = int(std::min<long long>(frames, kMaxFrames));
    const long long seconds = index == 0 ? 1 : std::max(picture.m_nTransitionTime, 0);
    // Capped so the transition never outlasts its picture: at 25 fps, 3 seconds asks for 75
    // frames, but a 50-frame picture gives it 50.
    ctx.m_nTransitionFrames = std::min(FramesFor(fps, seconds), ctx.m_nSlideFrames);
}

} // namespace

int PreviewFps(int frameRateIndex)
{
    return FrameRateRow(frameRateIndex).previewFps;
}

double EncodeFrameRate(const QString& frameRateText)
{
    const QString text = frameRateText.trimmed();
    if (const FrameRateEntry* row = FindFrameRate(text.toStdString())) return row->fps;
    // Other texts as 32-bit numbers too, like the table's.
    bool ok = false;
    const float rate = text.toFloat(&ok);
    if (!ok || !std::isfinite(rate)) return std::clamp(Atoi(frameRateText), 0, 1000);
    // The value has passed through float, so "0.1" without a table row comes back as about
    // 0.1000000015.
    return std::clamp(double(rate), 0.0, 1000.0);
}

int FramesFor(double fps, long long seconds)
{
    // Clamping comes before the cast because converting an out-of-range double to int is
    // undefined. The cast drops fractions: 29.97 fps for 1 second gives 29. Negative seconds give
    // 0.
    return int(std::clamp(double(seconds) * fps, 0.0, double(kMaxFrames)));
}

std::vector<int> RenderFrameCounts(const CRenderSlideshow& show, double fps)
{
    std::vector<std::pair<int, int>> times;
    times.reserve(show.m_pictures.size());
    for (const CRenderPicture& picture : show.m_pictures)
        times.emplace_back(std::max(picture.m_nStillTime, 0), std::max(picture.m_nTransitionTime, 0));
    return PictureFrameCounts(fps, times);
}

int RenderSlideshow(CRenderContext& ctx, double fps)
{
    if (!ctx.m_pSlideshow || ctx.m_pSlideshow->m_pictures.empty()) return 0;
    const auto& pictures = ctx.m_pSlideshow->m_pictures;
    const std::vector<int> frames = RenderFrameCounts(*ctx.m_pSlideshow, fps);
    ctx.m_nFrameCounter = 0;
    SetPictureCounts(ctx, 0, pictures[0], fps, frames[0]);
    int r = RenderOpening(ctx);
    for (size_t i = 1; i < pictures.size() && r == 0; ++i) {
        ctx.m_nFrameCounter = int(i);
        SetPictureCounts(ctx, int(i), pictures[i], fps, frames[i]);
        r = RenderTransitionOfType(ctx, pictures[i].m_transition.m_nType);
    }
    // Also reached when the loop stopped early; r keeps the earlier result.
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
    // The sum is made in long long so two large times cannot overflow int. At 10 fps, 2 seconds of
    // transition and 3 of still give 20 and 50 frames.
    ctx.m_nSlideFrames =
        FramesFor(fps, std::max(req.m_nTransitionTime, 0) + (long long)std::max(req.m_nStillTime, 0));
    const int r = RenderTransitionOfType(ctx, req.m_transition.m_nType);
    RenderOpening(ctx);
    return r;
}
