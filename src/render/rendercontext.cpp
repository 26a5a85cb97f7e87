/*
 * Sets up one render and runs the steps a picture goes through: load the slide, advance its
 * motion, hand the frames to the sink. CRenderSession owns the frame, the slide and the motion
 * state, and the free functions reach them through CRenderContext. LoadNextSlide has to come
 * before a picture's motion steps, since it sets the rectangle they advance. m_nFrameCounter is
 * read as a picture index and then counted up as a frame number, so pictures are looked up before
 * the frame loop.
 */
#include "render/rendercontext.h"

#include "platform/stoptoken.h"
#include "render/framesink.h"
#include "render/renderimage.h"
#include "render/slideloader.h"
#include "render/slideprefetch.h"

#include <cmath>

CRenderSession::CRenderSession(int mode, int width, int height, CFrameSink* sink, const CStopToken* stop,
                               uint32_t background, float pixelAspect)
    : m_frame(MakeRenderImage(width, height, mode != kRenderEncode))
{
    // The slide is opaque in each mode. MakeRenderImage raises its size and the frame's to at
    // least 1 x 1 in the same way, so the motion state takes its size from the frame and not from
    // the arguments.
    m_panZoom.m_slide = MakeRenderImage(width, height);
    m_panZoom.m_nFrameWidth = m_frame.width();
    m_panZoom.m_nFrameHeight = m_frame.height();
    m_panZoom.m_fPixelAspect = pixelAspect;
    m_context.m_nMode = mode;
    // The context points into this session's own members, so it must not be used after the session
    // is gone.
    m_context.m_pFrame = &m_frame;
    m_context.m_rcFrame = m_frame.rect();
    m_context.m_pPanZoom = &m_panZoom;
    m_context.m_pSink = sink;
    m_context.m_pStop = stop;
    m_context.m_clrBackground = background;
    m_context.m_fPixelAspect = pixelAspect;
    if (mode != kRenderTransitionPreview) {
        m_pPrefetch = std::make_unique<CSlidePrefetcher>(m_frame.size(), pixelAspect);
        m_context.m_pPrefetch = m_pPrefetch.get();
    }
}

CRenderSession::~CRenderSession() = default;

namespace {

const CRenderPicture* CurrentPicture(const CRenderContext& ctx)
{
    // The counter serves as an index here: a value outside the list, or a context without a
    // slideshow, gives null, and the callers fall back to no transition, no effect or an empty
    // path.
    if (!ctx.m_pSlideshow || ctx.m_nFrameCounter < 0 ||
        ctx.m_nFrameCounter >= int(ctx.m_pSlideshow->m_pictures.size()))
        return nullptr;
    return &ctx.m_pSlideshow->m_pictures[size_t(ctx.m_nFrameCounter)];
}

} // namespace

namespace {

int EmitImage(CRenderContext& ctx, const QImage& image)
{
    const int r = ctx.m_pSink ? ctx.m_pSink->Emit(image) : 0;
    if (r != 0) return r;
    return ctx.m_pStop && ctx.m_pStop->IsStopRequested() ? kRunStopped : kRunSucceeded;
}

} // namespace

int EmitFrame(CRenderContext& ctx)
{
    return EmitImage(ctx, *ctx.m_pFrame);
}

int RunStillFrames(CRenderContext& ctx, int from, int to, int effect, uint32_t background)
{
    CPanZoomState* pz = ctx.m_pPanZoom;
    const QImage& slide = pz->m_slide;
    QImage& frame = *ctx.m_pFrame;
    // The slide is opaque RGB32 throughout, so it equals the frame the copy would give.
    const bool direct = slide.format() == QImage::Format_RGB32 && frame.format() == slide.format() &&
                        frame.size() == slide.size();
    int r = 0;
    for (int i = from; i < to && r == 0; ++i) {
        StepPanZoom(pz, ctx.m_nFrameCounter++, effect, background);
        if (!direct) CopyImageAt(frame, slide, 0, 0);
        r = EmitImage(ctx, direct ? slide : frame);
    }
    // This also runs after an early end, so the frame holds the last slide emitted and whatever
    // composes over it next starts from there. An empty range leaves the frame as it was.
    if (direct && from < to) CopyImageAt(frame, slide, 0, 0);
    return r;
}

CRenderTransition GetRenderTransition(const CRenderContext& ctx)
{
    if (ctx.m_nMode == kRenderTransitionPreview)
        return ctx.m_pPreview ? ctx.m_pPreview->m_transition : CRenderTransition{-1, 0, 0};
    const CRenderPicture* picture = CurrentPicture(ctx);
    return picture ? picture->m_transition : CRenderTransition{-1, 0, 0};
}

int GetRenderSingleEffect(const CRenderContext& ctx)
{
    if (ctx.m_nMode == kRenderTransitionPreview)
        return RenderableEffectId(ctx.m_pPreview ? ctx.m_pPreview->m_nSingleEffect : kImageEffectNone);
    const CRenderPicture* picture = CurrentPicture(ctx);
    return RenderableEffectId(picture ? picture->m_nSingleEffect : kImageEffectNone);
}

uint32_t GetRenderBackground(const CRenderContext& ctx)
{
    return ctx.m_clrBackground;
}

void LoadNextSlide(CRenderContext& ctx)
{
    QString path;
    if (ctx.m_nMode == kRenderTransitionPreview) {
        if (ctx.m_pPreview) path = ctx.m_pPreview->m_strSecondPicture;
    } else if (const CRenderPicture* picture = CurrentPicture(ctx)) {
        path = picture->m_strTempFile;
    }
    const int effect = GetRenderSingleEffect(ctx);
    CPanZoomState* pz = ctx.m_pPanZoom;
    CSlidePrefetcher::CResult slide;
    if (!ctx.m_pPrefetch || !ctx.m_pPrefetch->Take(path, effect, slide))
        slide = DecodeSlide(path, effect, QSize(pz->m_nFrameWidth, pz->m_nFrameHeight), pz->m_fPixelAspect);
    // A picture that can no longer be opened shows the background for its frames; the run says so.
    if (!slide.m_bOk && ctx.m_pUnreadable && !path.isEmpty() && !ctx.m_pUnreadable->contains(path))
        ctx.m_pUnreadable->push_back(path);
    // An unreadable picture passes an empty size, which SetupPanZoom replaces by the frame's, so
    // the motion state stays valid while DrawSlide fills with the background.
    SetupPanZoom(effect, pz, ctx.m_nSlideFrames, slide.m_bOk ? slide.m_filePixels : QSize());
    pz->m_picture = slide.m_bOk ? slide.m_picture : QImage();
    // The next picture decodes while this one renders.
    if (ctx.m_pPrefetch && ctx.m_pSlideshow) {
        const size_t next = size_t(ctx.m_nFrameCounter) + 1;
        // The sign test is needed because a counter of -1 would turn into 0 after the cast and the
        // addition, and so request the first picture.
        if (ctx.m_nFrameCounter >= 0 && next < ctx.m_pSlideshow->m_pictures.size()) {
            const CRenderPicture& picture = ctx.m_pSlideshow->m_pictures[next];
            ctx.m_pPrefetch->Request(picture.m_strTempFile, RenderableEffectId(picture.m_nSingleEffect));
        }
    }
}

// Compares height over width: a frame flatter than the picture gives full height and bars at the
// sides. For a 400 x 400 picture in a 720 x 480 frame, 0.67 < 1, so the width is 400 * 480 / 400 =
// 480 and x is (720 - 480) / 2 = 120.
QRectF LetterboxRect(int W, int H, int w0, int h0)
{
    if (w0 <= 0 || h0 <= 0) return {};
    const float fw = float(W), fh = float(H);
    if (fh / fw < float(h0) / float(w0)) {
        const float width = float(w0) * fh / float(h0);
        return QRectF((fw - width) * 0.5f, 0, width, fh);
    }
    const float height = float(h0) * fw / float(w0);
    return QRectF(0, (fh - height) * 0.5f, fw, height);
}

namespace {

// Draws a picture letterboxed over the frame's current content and shows the frame.
void PresentLetterboxed(CRenderContext& ctx, const QString& path)
{
    const int W = ctx.m_rcFrame.width(), H = ctx.m_rcFrame.height();
    QRectF rect;
    QImage picture;
    QSize file;
    LoadSlidePicture(
        path,
        [&](QSize pixels) {
            // The decode size depends on the picture's own size, hence the callback; rounding up
            // asks for no fewer pixels than the rectangle spans, and for at least one.
            rect = LetterboxRect(W, H, pixels.width(), pixels.height());
            return QSize(std::max(1, int(std::ceil(rect.width()))),
                         std::max(1, int(std::ceil(rect.height()))));
        },
        picture, file);
    if (!picture.isNull()) DrawImageRect(*ctx.m_pFrame, picture, rect);
    if (ctx.m_pSink) ctx.m_pSink->Present(*ctx.m_pFrame);
}

int RunOpeningFade(CRenderContext& ctx)
{
    const int effect = GetRenderSingleEffect(ctx);
    const uint32_t bg = GetRenderBackground(ctx);
    LoadNextSlide(ctx);
    if (ctx.m_pSink) ctx.m_pSink->RestartClock();
    const int T = ctx.m_nTransitionFrames, N = ctx.m_nSlideFrames;
    CPanZoomState* pz = ctx.m_pPanZoom;
    for (int i = 0; i < T; ++i) {
        StepPanZoom(pz, ctx.m_nFrameCounter++, effect, bg);
        // With T = 4 the slide's weights over white are 64, 128, 192 and 256, so the last frame of
        // the fade is the slide itself and the still frames carry on from T without a jump.
        const float alpha = float(i + 1) / float(T);
        BlendColourImage(*ctx.m_pFrame, 0xffffffffu, pz->m_slide, OpacityWeight(alpha));
        if (const int r = EmitFrame(ctx)) return r;
    }
    return RunStillFrames(ctx, std::max(T, 0), N, effect, bg);
}

} // namespace

int RenderOpening(CRenderContext& ctx)
{
    if (ctx.m_nMode == kRenderTransitionPreview) {
        PresentLetterboxed(ctx, ctx.m_pPreview ? ctx.m_pPreview->m_strFirstPicture : QString());
        return 0;
    }
    return RunOpeningFade(ctx);
}

int RenderClosingStill(CRenderContext& ctx)
{
    if (ctx.m_nMode != kRenderSlideshowPreview || !ctx.m_pSlideshow || ctx.m_pSlideshow->m_pictures.empty())
        return 1;
    PresentLetterboxed(ctx, ctx.m_pSlideshow->m_pictures.front().m_strTempFile);
    return 0;
}
