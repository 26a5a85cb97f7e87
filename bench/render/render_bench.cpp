// Frames per second of every transition and every motion effect on the calling thread, into the
// recording sink and through the encode sink (row flip and YUV 4:2:0 conversion, with an encoder
// that takes every frame). Slides are decoded once per picture, as in a real render.
// Run on one core: taskset -c 2 render_bench [width height]   (default 720 480)
#include "common/headless.h"
#include "model/imageeffects.h"
#include "model/transitionparam.h"
#include "model/transitiontypes.h"
#include "render/encodesink.h"
#include "render/framesink.h"
#include "render/panzoom.h"
#include "render/rendercontext.h"
#include "render/transitiontable.h"
#include "support/recordingsink.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

int g_nEncoded = 0;
int AcceptFrame(unsigned char*)
{
    ++g_nEncoded;
    return 0;
}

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

// Frames per second of repeated render(ctx) calls after setup(ctx): the best of three runs of half a
// second each, so that other work on a shared machine disturbs the figure less.
double Measure(int W, int H, bool yuv, const std::function<void(CRenderContext&)>& setup,
               const std::function<void(CRenderContext&)>& render)
{
    CRecordingSink recording;
    CEncodeSink encode(W, H, AcceptFrame, nullptr, nullptr, 1000);
    CRenderSession session(kRenderEncode, W, H, yuv ? static_cast<CFrameSink*>(&encode) : &recording,
                           nullptr);
    setup(session.Context());
    double best = 0;
    for (int run = 0; run < 3; ++run) {
        g_nEncoded = 0;
        const int before = recording.Count();
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        do {
            render(session.Context());
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        } while (elapsed < 0.5);
        best = std::max(best, (yuv ? g_nEncoded : recording.Count() - before) / elapsed);
    }
    return best;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

} // namespace

int main(int argc, char** argv)
{
    ChooseOffscreenWithoutDisplay();
    QGuiApplication app(argc, argv);
    const int W = argc > 2 ? atoi(argv[1]) : 720, H = argc > 2 ? atoi(argv[2]) : 480;
    QTemporaryDir dir;
    CRenderSlideshow show;
    for (int i = 0; i < 2; ++i) {
        CRenderPicture picture;
        picture.m_strTempFile =
            MakePicture(dir.path(), i ? "b.jpg" : "a.jpg", i ? QColor(30, 60, 200) : QColor(200, 40, 30),
                        i ? QColor(250, 250, 90) : QColor(20, 200, 60));
        picture.m_nSingleEffect = kImageEffectNone;
        show.m_pictures.push_back(picture);
    }
    const int fps = 25, T = 2 * fps;
    std::printf("%dx%d, transitions of %d frames with default settings; frames per second into the recording "
                "sink, then through the YUV converter\n",
                W, H, T);
    std::vector<double> recorded, converted;
    for (const CTransitionRenderer& t : TransitionRendererTable) {
        const auto [first, second] = DefaultTransitionValues(t.m_nType);
        show.m_pictures[1].m_transition = {t.m_nType, first, second};
        show.m_pictures[1].m_nSingleEffect = kImageEffectNone;
        auto setup = [&](CRenderContext& ctx) {
            ctx.m_pSlideshow = &show;
            ctx.m_nFrameCounter = 0;
            ctx.m_nTransitionFrames = ctx.m_nSlideFrames = 1;
            RenderOpening(ctx);
        };
        // The transition frames alone: the new slide is decoded once per call, as per picture.
        auto render = [&](CRenderContext& ctx) {
            ctx.m_nFrameCounter = 1;
            ctx.m_nTransitionFrames = ctx.m_nSlideFrames = T;
            RenderTransitionOfType(ctx, t.m_nType);
        };
        recorded.push_back(Measure(W, H, false, setup, render));
        converted.push_back(Measure(W, H, true, setup, render));
        std::printf("%-16s %7.0f %7.0f\n", FindTransitionType(t.m_nType)->m_pszName, recorded.back(),
                    converted.back());
        std::fflush(stdout);
    }
    std::printf("median %7.0f %7.0f, slowest %7.0f %7.0f\n", Median(recorded), Median(converted),
                *std::min_element(recorded.begin(), recorded.end()),
                *std::min_element(converted.begin(), converted.end()));
    std::printf("motion effects, pictures of 5 s (still frames of the opening)\n");
    for (int e = 0; e <= kImageEffectNone; ++e) {
        auto setup = [&](CRenderContext& ctx) {
            ctx.m_pSlideshow = &show;
            show.m_pictures[0].m_nSingleEffect = e;
        };
        auto render = [&](CRenderContext& ctx) {
            ctx.m_nFrameCounter = 0;
            ctx.m_nTransitionFrames = 0;
            ctx.m_nSlideFrames = 5 * fps;
            RenderOpening(ctx);
        };
        const double rec = Measure(W, H, false, setup, render);
        const double conv = Measure(W, H, true, setup, render);
        std::printf("%-30s %7.0f %7.0f\n", ImageEffectNameTable[e], rec, conv);
        std::fflush(stdout);
    }
    return 0;
}
