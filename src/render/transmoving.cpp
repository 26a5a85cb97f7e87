#include "render/renderimage.h"
#include "render/strips.h"
#include "render/transitionloop.h"
#include "render/transitiontable.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct PointF
{
    float x = 0, y = 0;
    void Move(float dx, float dy)
    {
        x += dx;
        y += dy;
    }
    QPointF Q() const { return QPointF(x, y); }
};

void DrawParallelogram(QImage& dst, const QImage& src, const QRect& part, PointF p0, PointF p1, PointF p2)
{
    DrawImageTransformed(dst, src, part,
                         ParallelogramTransform(p0.Q(), p1.Q(), p2.Q(), part.width(), part.height()));
}

} // namespace

// Door: two doors hinged on the frame's outer edges open onto the new picture (mode 0) or close over
// the old one showing the new picture (mode 1).
int RenderTransitionDoor(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    const int mode = run.Value1();
    const int W = run.W, H = run.H, half = W / 2;
    const float fW = float(W), fH = float(H), T = float(run.T);
    const QRect leftPart(0, 0, half, H), rightPart(half, 0, half, H);
    if (mode == 1) {
        run.Freeze();
        PointF l0{0, 0}, l1{0, 0.3f * fH}, l2{0, fH};
        PointF r0{fW, 0.3f * fH}, r1{fW, 0}, r2{fW, 1.3f * fH};
        return run.Run([&](int) {
            l1.Move(fW / (2 * T), -0.3f * fH / T);
            r0.Move(-fW / (2 * T), -0.3f * fH / T);
            r2.Move(-fW / (2 * T), -0.3f * fH / T);
            CopyImageAt(run.Frame(), run.Old(), 0, 0);
            DrawParallelogram(run.Frame(), run.New(), leftPart, l0, l1, l2);
            DrawParallelogram(run.Frame(), run.New(), rightPart, r0, r1, r2);
        });
    }
    PointF l0{0, 0}, l1{float(half), 0}, l2{0, fH};
    PointF r0{float(half), 0}, r1{fW, 0}, r2{float(half), fH};
    return run.Run([&](int) {
        if (mode != 0) return;
        l1.Move(-fW / (2 * T), 0.3f * fH / T);
        r0.Move(fW / (2 * T), 0.3f * fH / T);
        r2.Move(fW / (2 * T), 0.3f * fH / T);
        CopyImageAt(run.Frame(), run.New(), 0, 0);
        DrawParallelogram(run.Frame(), run.Old(), leftPart, l0, l1, l2);
        DrawParallelogram(run.Frame(), run.Old(), rightPart, r0, r1, r2);
    });
}

namespace {

// Fly's picture as a trapezoid whose top edge is shortened in the ratio of the current top and bottom
// edges, drawn into rect.
void DrawFlyPicture(QImage& dst, const QImage& picture, float top, float bottom, const QRectF& rect)
{
    if (!(bottom > 0)) return;
    const double k = (1 - double(top) / bottom) * picture.width() * 0.5 / picture.height();
    DrawFace(dst, picture, kRowStrips, k, true, rect);
}

} // namespace

// Fly: the picture tilts back like a card falling flat, then shrinks away (mode 1, "Fly out") or
// grows out of the centre and rises up (mode 0, "Fly in").
int RenderTransitionFly(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    const int mode = run.Value1();
    const int W = run.W, H = run.H, g = int(run.T * 0.5), t2 = run.T - g;
    const float fW = float(W), fH = float(H);
    float mTop = 0, mBottom = 0; // the edges the trapezoid was last built with
    PointF tl{0, 0}, tr{fW, 0}, br{fW, fH}, bl{0, fH};
    float a = 0, b = 0, c = 0, d = 0;
    auto move = [&] {
        tl.Move(a, b);
        tr.Move(-a, b);
        bl.Move(c, d);
        br.Move(-c, d);
    };
    auto rebuild = [&] { mTop = tr.x - tl.x, mBottom = br.x - bl.x; };
    auto place = [&](const QImage& picture) {
        DrawFlyPicture(run.Frame(), picture, mTop, mBottom, QRectF(bl.x, tl.y, br.x - bl.x, br.y - tl.y));
    };
    if (mode == 0) {
        run.Freeze();
        const QImage& picture = run.New();
        tl = tr = br = bl = PointF{fW * 0.5f, fH * 0.5f};
        if (g > 0) {
            a = -fW / (4 * g), b = fH / (4 * g), c = -fW / (2 * g), d = fH / (2 * g);
        }
        return run.Run([&](int i) {
            if (i == g) {
                a = -fW / (4 * t2), b = -0.75f * fH / t2, c = d = 0;
            }
            move();
            rebuild();
            CopyImageAt(run.Frame(), run.Old(), 0, 0);
            place(picture);
        });
    }
    if (g > 0) {
        a = fW / 4 / g, b = 0.75f * fH / g;
    }
    return run.Run([&](int i) {
        if (mode != 1) return;
        if (i == g) {
            a = -fW / (4 * t2), b = -fH / (4 * t2), d = -fH / (2 * t2), c = float((W / 2) / t2);
            rebuild();
        }
        move();
        if (i < g) rebuild();
        CopyImageAt(run.Frame(), run.New(), 0, 0);
        place(run.Old());
    });
}

namespace {

// One half disc of Polygon: inside the circle of radius c around the frame centre, on the side of
// the diameter that the middle direction (nx, ny) points to.
struct HalfDisc
{
    double nx, ny;
    float vx, vy; // per-frame velocity
    float ox = 0, oy = 0;
};

// Draws the half disc of picture at the offset rounded to whole pixels, row by row. The disc is round
// on the display, where a pixel is par times as wide as high; c counts rows.
void DrawHalfDisc(QImage& dst, const QImage& picture, const HalfDisc& s, double c, double par)
{
    const int W = picture.width(), H = picture.height();
    const int ox = int(std::lround(s.ox)), oy = int(std::lround(s.oy));
    const double cx = W * 0.5, cy = H * 0.5;
    for (int ly = std::max(0, -oy); ly < H && ly + oy < dst.height(); ++ly) {
        const double dy = ly + 0.5 - cy;
        if (std::fabs(dy) >= c) continue;
        const double chord = std::sqrt(c * c - dy * dy) / par;
        double lo = cx - chord, hi = cx + chord; // pixel-centre bounds, open
        const double along = -s.ny * dy;         // nx * (xc - cx) >= along
        if (std::fabs(s.nx) < 1e-12) {
            if (s.ny * dy < 0) continue;
        } else if (s.nx > 0) {
            lo = std::max(lo, cx + along / (s.nx * par) - 1e-9);
        } else {
            hi = std::min(hi, cx + along / (s.nx * par) + 1e-9);
        }
        int x0 = std::max({0, int(std::ceil(lo - 0.5)), -ox});
        int x1 = std::min({W, int(std::ceil(hi - 0.5)), dst.width() - ox});
        if (x0 >= x1) continue;
        CopyRegionAt(dst, picture, QRect(x0, ly, x1 - x0, 1), x0 + ox, ly + oy);
    }
}

} // namespace

// Polygon: the picture cut into n overlapping half discs that fly out from the centre (1) or in to it
// (0). Later discs lie over earlier ones.
int RenderTransitionPolygon(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    // The stored count is not checked when it is read; the disc store holds 3..9.
    const int n = std::clamp(run.Value1(), 3, 9), dir = run.Value2();
    const double par = run.PixelAspect();
    const double c = std::sqrt(run.W * par * (run.W * par) + double(run.H) * run.H) / 2;
    const float T = float(std::max(run.T, 1));
    std::vector<HalfDisc> discs;
    float start = 180.0f / float(n) - 90;
    for (int k = 0; k < n; ++k, start += 360.0f / float(n)) {
        const double middle = (start + 90.0) * M_PI / 180;
        const double flight = int(start + 90) * M_PI / 180;
        discs.push_back({std::cos(middle), std::sin(middle), float(c * std::cos(flight) / par) / T,
                         float(c * std::sin(flight)) / T});
    }
    if (dir == 0) {
        run.Freeze();
        for (HalfDisc& s : discs) {
            s.ox = float(run.T) * s.vx, s.oy = float(run.T) * s.vy;
            s.vx = -s.vx, s.vy = -s.vy;
        }
    }
    const QImage& pieces = dir == 0 ? run.New() : run.Old();
    const QImage& under = dir == 0 ? run.Old() : run.New();
    return run.Run([&](int) {
        if (dir != 0 && dir != 1) return;
        CopyImageAt(run.Frame(), under, 0, 0);
        for (HalfDisc& s : discs) {
            s.ox += s.vx, s.oy += s.vy;
            DrawHalfDisc(run.Frame(), pieces, s, c, par);
        }
    });
}

// Spin: the old picture turns and shrinks to the centre, then the new one turns and grows from it,
// ending upright.
int RenderTransitionSpin(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    const int m = run.Value1() == 0 ? 30 : run.Value1() == 1 ? -30 : 0;
    const int W = run.W, H = run.H, g = run.T / 2, t = run.T - g;
    float x = 0, y = 0, w = float(W), h = float(H);
    float dx = g > 0 ? float(W) * 0.5f / float(g) : 0, dy = g > 0 ? float(H) * 0.5f / float(g) : 0;
    float angle = 0;
    return run.Run([&](int i) {
        if (i == g) {
            angle = float(360 - (t * m) % 360);
            dx = -float(W) * 0.5f / float(t), dy = -float(H) * 0.5f / float(t);
        }
        angle += float(m);
        x += dx, y += dy, w -= 2 * dx, h -= 2 * dy;
        FillImage(run.Frame(), run.Background());
        const QImage& picture = i < g ? run.Old() : run.New();
        const double cx = W / 2, cy = H / 2;
        const QTransform turn = TurnAbout(cx, cy, angle, run.PixelAspect());
        DrawImageTransformed(run.Frame(), picture, picture.rect(),
                             RectTransform(QRectF(x, y, w, h), picture.width(), picture.height()) * turn);
    });
}

// Wipe: the new picture slides in over the old one, or pushes it out.
int RenderTransitionWipe(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    const int dir = run.Value1();
    const bool push = run.Value2() != 0;
    const float W = float(run.W), H = float(run.H), T = float(std::max(run.T, 1));
    static const float starts[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
    float nx = 0, ny = 0, sx = 0, sy = 0, ox = 0, oy = 0;
    if (dir >= 0 && dir <= 3) {
        nx = starts[dir][0] * W, ny = starts[dir][1] * H;
        sx = -starts[dir][0] * W / T, sy = -starts[dir][1] * H / T;
    }
    return run.Run([&](int) {
        nx += sx, ny += sy;
        if (push) ox += sx, oy += sy;
        // Whole-pixel positions keep the two pictures tiling the frame exactly.
        CopyImageAt(run.Frame(), run.Old(), int(std::lround(ox)), int(std::lround(oy)));
        CopyImageAt(run.Frame(), run.New(), int(std::lround(nx)), int(std::lround(ny)));
    });
}

// Zoom: the old picture grows to five times its size while fading out over the new one (0), or the
// new picture shrinks from five times its size while fading in (1).
int RenderTransitionZoom(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    const int mode = run.Value1();
    const float W = float(run.W), H = float(run.H), T = float(std::max(run.T, 1));
    float x = 0, y = 0, w = W, h = H, dx = -2 * W / T, dy = -2 * H / T;
    if (mode == 1) {
        x = -2 * W, y = -2 * H, w = 5 * W, h = 5 * H, dx = 2 * W / T, dy = 2 * H / T;
    }
    return run.Run([&](int i) {
        if (mode != 0 && mode != 1) return;
        x += dx, y += dy, w -= 2 * dx, h -= 2 * dy;
        const float a = mode == 0 ? 0.85f * (1 - float(i) / T) : 0.85f * float(i) / T;
        CopyImageAt(run.Frame(), mode == 0 ? run.New() : run.Old(), 0, 0);
        DrawImageRect(run.Frame(), mode == 0 ? run.Old() : run.New(), QRectF(x, y, w, h), kDrawBlend,
                      OpacityWeight(a));
    });
}
