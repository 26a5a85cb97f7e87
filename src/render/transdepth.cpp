#include "render/renderimage.h"
#include "render/strips.h"
#include "render/transitionloop.h"
#include "render/transitiontable.h"

#include <algorithm>
#include <cmath>

// Faces drawn as symmetric trapezoids: one strip per pixel row or column, strip j inset on both sides
// by j x K (or (n - j) x K), then the composition scaled into the face's rectangle.

namespace {

// A face whose short end is q times its long end, drawn into rect.
void DrawTrapezoid(QImage& dst, const QImage& picture, StripKind kind, double q, bool fromEnd,
                   const QRectF& rect)
{
    if (!std::isfinite(q)) return;
    const int n = kind == kRowStrips ? picture.height() : picture.width();
    const double S = kind == kRowStrips ? picture.width() : picture.height();
    DrawFace(dst, picture, kind, S * (1 - q) * 0.5 / n, fromEnd, rect);
}

// One edge of the cube: its position across the turn and its extent along it.
struct CubeEdge
{
    float pos, lo, hi;
    float Length() const { return hi - lo; }
    void Narrow(float d) { lo += d, hi -= d; }
};

} // namespace

// Cube fly: the old and the new picture are two faces of a cube that turns until the new face fills
// the frame. Directions 0 "Bottom to up" and 1 "Up to bottom" turn about a horizontal axis (row
// strips), 2 "Left to right" and 3 "Right to left" about a vertical one (column strips).
int RenderTransitionCubeFly(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    run.Freeze();
    const int dir = run.Value1(), T = run.T, g = int(0.6f * float(T)), t2 = T - g;
    const bool vertical = dir == 0 || dir == 1;
    const bool forward = dir == 1 || dir == 2; // the shared edge moves towards the last edge
    const StripKind kind = vertical ? kRowStrips : kColumnStrips;
    const float L = float(vertical ? run.W : run.H), A = float(vertical ? run.H : run.W);
    CubeEdge first{0, 0, L}, shared{forward ? 0 : A, 0, L}, last{A, 0, L};
    CubeEdge& moving = forward ? last : first;
    const float toShared = forward ? -1.0f : 1.0f;
    auto faceRect = [&](const CubeEdge& a, const CubeEdge& b) {
        return vertical ? QRectF(shared.lo, a.pos, shared.Length(), b.pos - a.pos)
                        : QRectF(a.pos, shared.lo, b.pos - a.pos, shared.Length());
    };
    return run.Run([&](int i) {
        FillImage(run.Frame(), run.Background());
        if (dir < 0 || dir > 3) return;
        const bool phase1 = i < g;
        const float per = phase1 ? float(g) : float(t2), sign = phase1 ? 1.0f : -1.0f;
        shared.pos += (forward ? 1 : -1) * A / float(T);
        shared.Narrow(sign * 0.05f * L / per);
        first.Narrow(sign * 0.1f * L / per);
        last.Narrow(sign * 0.1f * L / per);
        moving.pos += sign * toShared * 0.2f * A / per;
        // Rows: the top face is shortest at the top, the bottom face at the bottom; columns run the
        // other way.
        const double qFirst = first.Length() / double(shared.Length());
        const double qLast = last.Length() / double(shared.Length());
        const bool oldVisible = forward ? last.pos > shared.pos : first.pos < shared.pos;
        const bool oldFirst = !forward; // the old face spans first..shared
        if (oldVisible) {
            DrawTrapezoid(run.Frame(), run.Old(), kind, oldFirst ? qFirst : qLast, vertical == oldFirst,
                          oldFirst ? faceRect(first, shared) : faceRect(shared, last));
        }
        DrawTrapezoid(run.Frame(), run.New(), kind, oldFirst ? qLast : qFirst, vertical != oldFirst,
                      oldFirst ? faceRect(shared, last) : faceRect(first, shared));
    });
}

// Flip: the old picture turns about the frame's centre line until it is seen edge-on, then the new
// picture turns on from edge-on to flat. Axis 0 "Vertical" (column strips), 1 "Horizontal" (rows).
int RenderTransitionFlip(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    run.Freeze();
    const int axis = run.Value1(), T = run.T, g = T / 2, t2 = T - g;
    const float W = float(run.W), H = float(run.H);
    struct Corner
    {
        float x, y;
    } tl{0, 0}, bl{0, H}, tr{W, 0}, br{W, H};
    return run.Run([&](int i) {
        FillImage(run.Frame(), run.Background());
        if (axis != 0 && axis != 1) return;
        const bool first = i < g;
        if (i == g) {
            if (axis == 0)
                tl = {W * 0.5f, 0.35f * H}, bl = {W * 0.5f, 0.65f * H}, tr = {W * 0.5f, -0.15f * H},
                br = {W * 0.5f, 1.15f * H};
            else
                tl = {0.35f * W, H * 0.5f}, tr = {0.65f * W, H * 0.5f}, bl = {-0.15f * W, H * 0.5f},
                br = {1.15f * W, H * 0.5f};
        }
        const float n = first ? float(g) : float(t2), s = first ? 1.0f : -1.0f;
        // Edge-on at the centre line: the long edge grows by 0.3 of the frame, the short one shrinks
        // to 0.3 of it; the second half runs the mirror image backwards.
        const float inner = first ? 0.15f : 0.35f, outer = first ? 0.35f : 0.15f;
        if (axis == 0) {
            tl.x += s * W * 0.5f / n, bl.x += s * W * 0.5f / n, tr.x -= s * W * 0.5f / n,
                br.x -= s * W * 0.5f / n;
            tl.y -= inner * H / n, bl.y += inner * H / n, tr.y += outer * H / n, br.y -= outer * H / n;
        } else {
            tl.x -= inner * W / n, tr.x += inner * W / n, bl.x += outer * W / n, br.x -= outer * W / n;
            tl.y += s * H * 0.5f / n, tr.y += s * H * 0.5f / n, bl.y -= s * H * 0.5f / n,
                br.y -= s * H * 0.5f / n;
        }
        float longEnd = axis == 0 ? bl.y - tl.y : tr.x - tl.x;
        float shortEnd = axis == 0 ? br.y - tr.y : br.x - bl.x;
        if (!first) std::swap(longEnd, shortEnd);
        if (!(longEnd > 0)) return;
        QRectF rect;
        if (axis == 0)
            rect = first ? QRectF(tl.x, tl.y, tr.x - tl.x, bl.y - tl.y)
                         : QRectF(tl.x, tr.y, tr.x - tl.x, br.y - tr.y);
        else
            rect = first ? QRectF(tl.x, tl.y, tr.x - tl.x, bl.y - tl.y)
                         : QRectF(bl.x, tl.y, br.x - bl.x, bl.y - tl.y);
        DrawTrapezoid(run.Frame(), first ? run.Old() : run.New(), axis == 0 ? kColumnStrips : kRowStrips,
                      shortEnd / longEnd, !first, rect);
    });
}

// Rotate in: the new picture turns into view about the vertical centre line, over the old picture.
int RenderTransitionRotateIn(CRenderContext& ctx)
{
    CTransitionRun run(ctx);
    run.Freeze();
    const int dir = run.Value1();
    const float W = float(run.W), H = float(run.H), T = float(std::max(run.T, 1));
    const float fifth = std::nextafter(0.2f, 0.0f); // just below 0.2
    struct P
    {
        float x, y;
    } p0{W * 0.5f, 0}, p1{W * 0.5f, fifth * H}, p2{W * 0.5f, 0.8f * H}, p3{W * 0.5f, H};
    if (dir == 1)
        p0 = {W * 0.5f, -fifth * H}, p1 = {W * 0.5f, 0}, p2 = {W * 0.5f, H}, p3 = {W * 0.5f, (1 + fifth) * H};
    return run.Run([&](int) {
        CopyImageAt(run.Frame(), run.Old(), 0, 0);
        if (dir != 0 && dir != 1) return;
        if (dir == 0)
            p1.y -= fifth * H / T, p2.y += fifth * H / T;
        else
            p0.y += fifth * H / T, p3.y -= fifth * H / T;
        p0.x -= W * 0.5f / T, p3.x -= W * 0.5f / T, p1.x += W * 0.5f / T, p2.x += W * 0.5f / T;
        const float left = p3.y - p0.y, right = p2.y - p1.y;
        // The same ratio in both directions; the insets run from the right (closewise) or the left.
        const QRectF rect = dir == 0 ? QRectF(p0.x, p0.y, p1.x - p0.x, p3.y - p0.y)
                                     : QRectF(p0.x, p1.y, p1.x - p0.x, p2.y - p1.y);
        DrawTrapezoid(run.Frame(), run.New(), kColumnStrips, right / left, dir == 1, rect);
    });
}
