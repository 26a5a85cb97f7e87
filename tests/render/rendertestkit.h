#pragma once

// Small synthetic pictures and a way to run one renderer on them, for the render tests.
#include "render/framesink.h"
#include "render/panzoom.h"
#include "render/rendercontext.h"
#include "render/renderimage.h"
#include "render/transitiontable.h"
#include "support/recordingsink.h"

#include <QDir>
#include <QImage>
#include <QString>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace rendertest {

constexpr uint32_t kRed = 0xffff0000u;
constexpr uint32_t kBlue = 0xff0000ffu;
constexpr uint32_t kBlack = 0xff000000u;
constexpr uint32_t kWhite = 0xffffffffu;

inline int R(uint32_t p)
{
    return int((p >> 16) & 0xff);
}
inline int G(uint32_t p)
{
    return int((p >> 8) & 0xff);
}
inline int B(uint32_t p)
{
    return int(p & 0xff);
}
inline uint32_t Px(const QImage& image, int x, int y)
{
    return reinterpret_cast<const uint32_t*>(image.constScanLine(y))[x];
}

// Old picture red, new picture blue: a pixel is "old" when red clearly dominates, "new" when blue
// does, "background" when it is nearly black.
inline bool IsOld(uint32_t p)
{
    return R(p) > B(p) + 24;
}
inline bool IsNew(uint32_t p)
{
    return B(p) > R(p) + 24;
}
inline bool IsBackground(uint32_t p)
{
    return R(p) < 24 && G(p) < 24 && B(p) < 24;
}

inline double Share(const QImage& image, const std::function<bool(uint32_t)>& is, QRect area = {})
{
    if (area.isNull()) area = image.rect();
    long long hits = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            hits += is(Px(image, x, y)) ? 1 : 0;
    return double(hits) / double(area.width() * area.height());
}

inline int MaxChannelDifference(uint32_t a, uint32_t b)
{
    return std::max({std::abs(R(a) - R(b)), std::abs(G(a) - G(b)), std::abs(B(a) - B(b))});
}

inline QString TestFolder()
{
    const QByteArray env = qgetenv("TM_TEST_TMP");
    const QString folder =
        QDir(env.isEmpty() ? QDir::tempPath() : QString::fromLocal8Bit(env)).filePath("render");
    QDir().mkpath(folder);
    return folder;
}

// Saves a lossless picture and returns its path.
inline QString WritePicture(const QString& name, const QImage& image)
{
    const QString path = QDir(TestFolder()).filePath(name + ".png");
    image.save(path, "PNG");
    return path;
}

// The draws' vector row loops on or off while it lives; on again when it goes, however a test ends.
class RowLoops
{
public:
    explicit RowLoops(bool vector) { UseSimdRows(vector); }
    ~RowLoops() { UseSimdRows(true); }
    RowLoops(const RowLoops&) = delete;
    RowLoops& operator=(const RowLoops&) = delete;
};

// Every channel of every pixel differs from its neighbours', alpha too, so that a wrong column, row
// or weight shows.
inline QImage Noise(int w, int h, uint32_t seed = 12345,
                    QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(w, h, format);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = seed;
        }
    }
    return image;
}

inline QImage Solid(int w, int h, uint32_t argb)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(argb);
    return image;
}

inline QString SolidFile(int w, int h, uint32_t argb)
{
    return WritePicture(QString("solid_%1x%2_%3").arg(w).arg(h).arg(argb, 8, 16, QChar('0')),
                        Solid(w, h, argb));
}

// One renderer run: the old picture in the frame, the new picture from a file as picture 1 of a
// two-picture slideshow, T transition frames of N in all, every frame recorded.
struct PairRun
{
    std::vector<QImage> frames;
    int result = 0;
    int frameCounter = 0;
};

inline PairRun RenderPair(const QImage& oldPicture, const QString& newPath, CRenderTransition transition,
                          int T, int N, int effect = kImageEffectNone, CRecordingSink* sink = nullptr,
                          float pixelAspect = 1)
{
    CRecordingSink own(true);
    CRecordingSink& recording = sink ? *sink : own;
    CRenderSession session(kRenderEncode, oldPicture.width(), oldPicture.height(), &recording, nullptr,
                           0xFF000000, pixelAspect);
    CRenderSlideshow show;
    show.m_pictures.resize(2);
    show.m_pictures[1].m_strTempFile = newPath;
    show.m_pictures[1].m_nSingleEffect = effect;
    show.m_pictures[1].m_transition = transition;
    CRenderContext& ctx = session.Context();
    ctx.m_pSlideshow = &show;
    CopyImageAt(*ctx.m_pFrame, oldPicture, 0, 0);
    ctx.m_nFrameCounter = 1;
    ctx.m_nTransitionFrames = T;
    ctx.m_nSlideFrames = N;
    PairRun run;
    run.result = RenderTransitionOfType(ctx, transition.m_nType);
    run.frames = recording.Frames();
    run.frameCounter = ctx.m_nFrameCounter;
    return run;
}

// A picture of w x h pixels that are pixelAspect times as wide as high on the display: `around` with
// a disc of `inside` at its centre, round on the display, radius `radius` rows.
inline QImage DiscPicture(int w, int h, double pixelAspect, double radius, uint32_t inside, uint32_t around)
{
    QImage image = Solid(w, h, around);
    const double cx = w * 0.5, cy = h * 0.5;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (std::hypot((x + 0.5 - cx) * pixelAspect, y + 0.5 - cy) <= radius)
                reinterpret_cast<uint32_t*>(image.scanLine(y))[x] = inside;
    return image;
}

// The width and height of the smallest box holding every pixel that `is` picks.
inline QSizeF Extent(const QImage& image, const std::function<bool(uint32_t)>& is)
{
    int left = image.width(), right = -1, top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (is(Px(image, x, y))) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    return right < left ? QSizeF() : QSizeF(right - left + 1, bottom - top + 1);
}

// Width over height of what `is` picks, as the display shows it.
inline double ShownShape(const QImage& image, double pixelAspect, const std::function<bool(uint32_t)>& is)
{
    const QSizeF e = Extent(image, is);
    return e.isEmpty() ? 0 : e.width() * pixelAspect / e.height();
}

} // namespace rendertest
