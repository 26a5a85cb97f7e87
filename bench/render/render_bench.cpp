// Frames per second of every transition and every motion effect at 720x480 on the calling thread,
// into the recording sink and through the YUV converter (encode sink with an encoder that takes
// every frame). Run: render_bench [width height [seconds]]
#include "render/encodesink.h"
#include "render/framesink.h"
#include "render/panzoom.h"
#include "render/rendercontext.h"
#include "render/transitiontable.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <functional>

namespace {

const char* const EffectNames[21] = {"pan from left to right", "pan from right to left",
                                     "pan from left-down to right-up", "pan from right-up to left-down",
                                     "pan from left-up to right-down", "pan from right-down to left-up",
                                     "pan from up to down", "pan from down to up", "zoom center in",
                                     "zoom left-up in", "zoom right-up in", "zoom left-down in",
                                     "zoom right-down in", "zoom center out", "zoom left-up out",
                                     "zoom right-up out", "zoom left-down out", "zoom right-down out",
                                     "zoom in and rotate", "zoom out and rotate", "none"};

// Default values of the transition settings, first and second.
const int DefaultValues[18][2] = {{0, 0}, {0, 0}, {0, 8},  {0, 40}, {2, 1}, {0, 0}, {0, 40}, {0, 0}, {0, 0},
                                  {1, 0}, {7, 0}, {0, 0},  {0, 40}, {0, 0}, {0, 40}, {0, 0}, {0, 1}, {0, 0}};

int AcceptFrame(unsigned char*) { return 0; }

QString MakePicture(const QString& folder, const char* name, QColor a, QColor b)
{
    QImage image(1600, 1067, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(image.rect(), a);
    for (int i = 0; i < 20; ++i)
        p.fillRect(i * 80, (i * 37) % 900, 60, 160, b);
    p.end();
    const QString path = QDir(folder).filePath(name);
    image.save(path, "JPG", 90);
    return path;
}

// Frames per second of render(ctx), with frames counted by the sink.
double Measure(int W, int H, bool yuv, const std::function<int(CRenderContext&)>& setup,
               const std::function<int(CRenderContext&)>& render, int& frames)
{
    CRecordingSink recording;
    CEncodeSink encode(W, H, AcceptFrame, nullptr, nullptr, 1000);
    CFrameSink* sink = yuv ? static_cast<CFrameSink*>(&encode) : &recording;
    CRenderSession session(kRenderEncode, W, H, sink, nullptr);
    setup(session.Context());
    CRecordingSink counter;
    int emitted = 0;
    const auto start = std::chrono::steady_clock::now();
    double elapsed = 0;
    do {
        const int before = yuv ? int(encode.Progress() / (65535.0 / 1000) + 0.5) : recording.Count();
        render(session.Context());
        emitted += (yuv ? int(encode.Progress() / (65535.0 / 1000) + 0.5) : recording.Count()) - before;
        elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    } while (elapsed < 1.0);
    frames = emitted;
    return emitted / elapsed;
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int W = argc > 2 ? atoi(argv[1]) : 720, H = argc > 2 ? atoi(argv[2]) : 480;
    QTemporaryDir dir;
    CRenderSlideshow show;
    for (int i = 0; i < 2; ++i) {
        CRenderPicture picture;
        picture.m_strTempFile = MakePicture(dir.path(), i ? "b.jpg" : "a.jpg", i ? QColor(30, 60, 200) : QColor(200, 40, 30),
                                            i ? QColor(250, 250, 90) : QColor(20, 200, 60));
        picture.m_nSingleEffect = kEffectNone;
        picture.m_nStillTime = 0;
        picture.m_nTransitionTime = 2;
        show.m_pictures.push_back(picture);
    }
    const int fps = 25;
    std::printf("%dx%d, %d fps, transition 2 s (frames/s: recording sink, YUV converter)\n", W, H, fps);
    for (const CTransitionRenderer& t : TransitionRendererTable) {
        show.m_pictures[1].m_transition = {t.m_nType, DefaultValues[t.m_nType][0], DefaultValues[t.m_nType][1]};
        auto setup = [&](CRenderContext& ctx) {
            ctx.m_pSlideshow = &show;
            ctx.m_nFrameCounter = 0;
            ctx.m_nTransitionFrames = fps;
            ctx.m_nSlideFrames = fps;
            return RenderOpening(ctx);
        };
        auto render = [&](CRenderContext& ctx) {
            ctx.m_nFrameCounter = 1;
            ctx.m_nTransitionFrames = ctx.m_nSlideFrames = 2 * fps;
            return RenderTransitionOfType(ctx, t.m_nType);
        };
        int frames = 0;
        const double rec = Measure(W, H, false, setup, render, frames);
        const double conv = Measure(W, H, true, setup, render, frames);
        std::printf("%-16s %8.0f %8.0f\n", t.m_pszName, rec, conv);
    }
    std::printf("motion effects, 5 s per picture\n");
    for (int e = 0; e <= kEffectNone; ++e) {
        show.m_pictures[0].m_nSingleEffect = e;
        auto setup = [&](CRenderContext& ctx) {
            ctx.m_pSlideshow = &show;
            return 0;
        };
        auto render = [&](CRenderContext& ctx) {
            ctx.m_nFrameCounter = 0;
            ctx.m_nTransitionFrames = 0;
            ctx.m_nSlideFrames = 5 * fps;
            return RenderOpening(ctx);
        };
        int frames = 0;
        const double rec = Measure(W, H, false, setup, render, frames);
        const double conv = Measure(W, H, true, setup, render, frames);
        std::printf("%-32s %8.0f %8.0f\n", EffectNames[e], rec, conv);
    }
    return 0;
}
