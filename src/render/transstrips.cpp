#include "render/renderimage.h"
#include "render/strips.h"
#include "render/transitionloop.h"
#include "render/transitiontable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// n vertical strips covering the frame: the first W - n b strips one pixel wider.
std::vector<QRect> WideStrips(int W, int H, int n)
{
    std::vector<QRect> strips;
    const int b = W / n;
    if (b <= 0) return strips;
    const int r = W - n * b;
    for (int k = 0; k < n; ++k)
        strips.push_back(k < r ? QRect(k * (b + 1), 0, b + 1, H) : QRect(r + k * b, 0, b, H));
    return strips;
}

struct PointF
{
    float x = 0, y = 0;
    QPointF Q() const { return QPointF(x, y); }
};

struct AccordionStrip
{
    QRect part;
    PointF o[3] = {}, n[3] = {};                        // parallelogram points of the old and the new strip
    float oLeft = 0, oRight = 0, nLeft = 0, nRight = 0; // x velocities: left points, right point
};

} // namespace

// Accordion: six strips fold like bellows; the old picture folds together towards one side while the
// new one unfolds from the other.
int RenderTransitionAccordion(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    run.Freeze();
    const int dir = run.Value1(), T = run.T;
    const float H = float(run.H), fold = 0.2f * H / float(std::max(T, 1));
    std::vector<AccordionStrip> strips;
    for (const QRect& part : WideStrips(run.W, run.H, 6)) {
        AccordionStrip strip;
        strip.part = part;
        strips.push_back(strip);
    }
    const size_t n = strips.size();
    std::vector<float> s(n + 1, 0), before(n + 1, 0), after(n + 1, 0);
    for (size_t k = 0; k < n; ++k)
        s[k] = float(strips[k].part.width()) / float(std::max(T, 1));
    for (size_t k = 0; k < n; ++k)
        before[k + 1] = before[k] + s[k]; // s_0 + ... + s_k
    for (size_t k = n; k-- > 0;)
        after[k] = after[k + 1] + s[k]; // s_k + ... + s_(n-1)
    const float newX = dir == 1 ? float(run.W) : 0;
    for (size_t k = 0; k < n; ++k) {
        AccordionStrip& a = strips[k];
        const float x = float(a.part.x()), w = float(a.part.width());
        a.o[0] = {x, 0}, a.o[1] = {x + w, 0}, a.o[2] = {x, H};
        const bool odd = k % 2;
        a.n[0] = {newX, odd ? 0.2f * H : 0}, a.n[1] = {newX, odd ? 0 : 0.2f * H},
        a.n[2] = {newX, odd ? 1.2f * H : H};
        a.oLeft = a.oRight = a.nLeft = a.nRight = 0;
        if (dir == 0) {
            a.oLeft = after[k], a.oRight = after[k + 1], a.nLeft = before[k], a.nRight = before[k + 1];
        } else if (dir == 1) {
            a.oLeft = -before[k], a.oRight = -before[k + 1], a.nLeft = -after[k], a.nRight = -after[k + 1];
        }
    }
    int shade = 0;
    return run.Run([&](int i) {
        // The shade reaches full black exactly in the last transition frame.
        shade = int(std::min<long long>(255, (long long)(i + 1) * 255 / std::max(T, 1)));
        for (size_t k = 0; k < n; ++k) {
            AccordionStrip& st = strips[k];
            const bool odd = k % 2;
            st.o[0].x += st.oLeft, st.o[2].x += st.oLeft, st.o[1].x += st.oRight;
            st.n[0].x += st.nLeft, st.n[2].x += st.nLeft, st.n[1].x += st.nRight;
            if (!odd) {
                st.o[1].y += fold, st.n[1].y -= fold;
            } else {
                st.o[0].y += fold, st.o[2].y += fold, st.n[0].y -= fold, st.n[2].y -= fold;
            }
        }
        FillImage(run.Frame(), run.Background());
        // Odd strips carry black of alpha a over the old picture and 255 - a over the new.
        for (size_t k = 0; k < n; ++k) {
            const AccordionStrip& st = strips[k];
            const double w = st.part.width(), h = st.part.height();
            const bool odd = k % 2;
            DrawImageTransformed(run.Frame(), run.Old(), st.part,
                                 ParallelogramTransform(st.o[0].Q(), st.o[1].Q(), st.o[2].Q(), w, h),
                                 kDrawOpaque, 256, odd ? shade * 256 / 255 : 0);
            if (dir == 0 || dir == 1)
                DrawImageTransformed(run.Frame(), run.New(), st.part,
                                     ParallelogramTransform(st.n[0].Q(), st.n[1].Q(), st.n[2].Q(), w, h),
                                     kDrawOpaque, 256, odd ? (255 - shade) * 256 / 255 : 0);
        }
    });
}

// Blinds: each strip in turn narrows to its centre line showing the old picture and widens again
// showing the new one.
int RenderTransitionBlinds(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    // A damaged file may hold any count; 0 would divide by zero and the store holds at most 10.
    const int n = std::clamp(run.Value2(), 1, 10), dir = run.Value1();
    const float T = float(run.T);
    struct Blind
    {
        QRect part;
        float x, w, step;
        int start;
    };
    std::vector<Blind> blinds;
    int k = 0;
    for (const QRect& part : WideStrips(run.W, run.H, n)) {
        const float steps = 0.3f * T;
        // An unknown direction starts every strip at once.
        const int start = dir == 0   ? int(T * float(k) * 0.4f / float(n))
                          : dir == 1 ? int(T * float(n - k) * 0.4f / float(n))
                                     : 0;
        blinds.push_back(
            {part, float(part.x()), float(part.width()), steps > 0 ? float(part.width()) / steps : 0, start});
        ++k;
    }
    return run.Run([&](int i) {
        FillImage(run.Frame(), run.Background());
        for (Blind& b : blinds) {
            const QImage* picture = &run.Old();
            if (float(i) >= float(b.start) + 0.6f * T) {
                picture = &run.New();
            } else if (float(i) >= float(b.start) + 0.3f * T) {
                b.x -= b.step / 2, b.w += b.step;
                picture = &run.New();
            } else if (i >= b.start) {
                b.x += b.step / 2, b.w -= b.step;
            }
            const QRectF rect(b.x, 0, b.w, run.H);
            DrawImageTransformed(run.Frame(), *picture, b.part,
                                 RectTransform(rect, b.part.width(), b.part.height()));
        }
    });
}

// Twist: a pinch line sweeps across the frame; columns near it are squeezed towards the middle, the
// new picture on one side, the old on the other.
int RenderTransitionTwist(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    run.Freeze();
    const int dir = run.Value1(), W = run.W, H = run.H;
    const double e = 0.7692307974459868;
    const double scale = H * 0.5 / std::pow(W * 0.25, e);
    float p = dir == 0 ? -0.25f * float(W) : 1.25f * float(W);
    const float step = (dir == 0 ? 1.5f : -1.5f) * float(W) / float(std::max(run.T, 1));
    // v truncated toward zero, plus one when a fraction was cut off, held to 0..W.
    auto up = [W](float v) {
        const float t = std::trunc(v);
        return std::clamp(int(t) + (t != v ? 1 : 0), 0, W);
    };
    auto copyColumns = [&](const QImage& picture, int from, int to) {
        if (to > from) CopyRegionAt(run.Frame(), picture, QRect(from, 0, to - from, H), from, 0);
    };
    auto squeeze = [&](const QImage& picture, int k, double distance) {
        // The truncation rule above can put a column on the wrong side of the line: never a
        // negative base.
        const double u = std::pow(std::max(distance, 0.0), e) * scale;
        DrawColumnStrip(run.Frame(), k, H / 2 - u, 2 * u, picture, k);
    };
    return run.Run([&](int) {
        FillImage(run.Frame(), run.Background());
        if (dir != 0 && dir != 1) return;
        p += step;
        const int c1 = up(p - float(W) * 0.25f), c2 = up(p), c3 = up(p + float(W) * 0.25f);
        const QImage& left = dir == 0 ? run.New() : run.Old();
        const QImage& right = dir == 0 ? run.Old() : run.New();
        copyColumns(left, 0, c1);
        for (int k = c1; k < c2; ++k)
            squeeze(left, k, p - k);
        for (int k = c2; k < c3; ++k)
            squeeze(right, k, k - p);
        copyColumns(right, c3, W);
    });
}
