#pragma once

#include "render/panzoom.h"
#include "render/rendertypes.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

class CFrameSink;
class CSlidePrefetcher;
class CStopToken;

// The state of one render. Built by a CRenderSession on the driver's stack; the session owns what
// the pointers refer to, the request (snapshot) belongs to the driver. One render thread; the
// prefetcher decodes on its own.
struct CRenderContext
{
    int m_nMode = kRenderEncode;
    QImage* m_pFrame = nullptr; // the frame being composed
    QRect m_rcFrame;
    int m_nFrameCounter = 0;             // picture index, and the frame number of the next motion step
    int m_nSlideFrames = 0;              // N: frames of the current picture, its transition included
    int m_nTransitionFrames = 0;         // T
    const CStopToken* m_pStop = nullptr; // preview stop or encode cancel; tested after every frame
    CPanZoomState* m_pPanZoom = nullptr;
    CFrameSink* m_pSink = nullptr;
    const CRenderSlideshow* m_pSlideshow = nullptr;        // modes 1 and 2
    const CTransitionPreviewRequest* m_pPreview = nullptr; // mode 0
    uint32_t m_clrBackground = 0xFF000000;
    float m_fPixelAspect = 1;                // a frame pixel's width over its height on the display
    CSlidePrefetcher* m_pPrefetch = nullptr; // modes 1 and 2: decodes the next picture ahead
    QStringList* m_pUnreadable = nullptr;    // when set, collects the pictures drawn as background
};

// Owns the frame, the slide and the motion state of one render. The previews compose into a
// premultiplied ARGB frame that starts transparent; encoding into an opaque 24-bit frame. Pictures
// are composed for a display on which each frame pixel is pixelAspect times as wide as high.
class CRenderSession
{
public:
    CRenderSession(int mode, int width, int height, CFrameSink* sink, const CStopToken* stop,
                   uint32_t background = 0xFF000000, float pixelAspect = 1);
    ~CRenderSession();
    CRenderSession(const CRenderSession&) = delete;
    CRenderSession& operator=(const CRenderSession&) = delete;
    CRenderContext& Context() { return m_context; }
    const QImage& Frame() const { return m_frame; }
    // Null in the transition previews.
    CSlidePrefetcher* Prefetcher() const { return m_pPrefetch.get(); }

private:
    QImage m_frame;
    CPanZoomState m_panZoom;
    CRenderContext m_context;
    std::unique_ptr<CSlidePrefetcher> m_pPrefetch; // last: joined before the rest goes
};

int EmitFrame(CRenderContext& ctx);
// Still frames [from, to): the slide steps and each step is a frame. The slide itself is emitted
// (it holds the frame's bytes), so the frame is copied from it once, at the end.
int RunStillFrames(CRenderContext& ctx, int from, int to, int effect, uint32_t background);
void LoadNextSlide(CRenderContext& ctx);
CRenderTransition GetRenderTransition(const CRenderContext& ctx);
int GetRenderSingleEffect(const CRenderContext& ctx);
uint32_t GetRenderBackground(const CRenderContext& ctx);

// The rectangle a w0 x h0 picture takes letterboxed in a W x H frame.
QRectF LetterboxRect(int W, int H, int w0, int h0);
int RenderOpening(CRenderContext& ctx);
int RenderClosingStill(CRenderContext& ctx);

// Frames per second. A preview paces a frame-rate index at its FrameRateTable row's previewFps (30 or
// 25). An encode counts the frames of a profile's frame-rate text as the model counts them: a text of
// the table at its row's 32-bit fps (29.97 slightly below), any other at its own number; the encoder
// module is handed the text itself and writes the row's exact rate (30000/1001 for "29.97").
int PreviewFps(int frameRateIndex);
double EncodeFrameRate(const QString& frameRateText);
// trunc(fps x seconds), held to a sane range so that hand-edited times cannot overflow.
int FramesFor(double fps, long long seconds);
// The frames each picture renders at fps: the model's count, picture by picture.
std::vector<int> RenderFrameCounts(const CRenderSlideshow& show, double fps);

// Whole slideshow in mode 1 or 2 (m_pSlideshow set); 0, 2 or the encoder's nonzero result.
int RenderSlideshow(CRenderContext& ctx, double fps);
// One transition preview in mode 0 (m_pPreview set).
int RenderTransitionPreview(CRenderContext& ctx);
