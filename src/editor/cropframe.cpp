/*
 * Holds a crop rectangle as four corner points that partly repeat each other, so a change to one
 * corner has to be carried to its two neighbours. HitHandle yields the number that DragHandle
 * takes, and DragHandle passes each position through Accepts before SetCorner writes it, so a
 * refused drag leaves the frame as it was. Right and bottom are exclusive, one past the last pixel
 * inside.
 */
#include "editor/cropframe.h"

#include <cmath>
#include <cstdlib>

namespace {
// Height over width (k) and width over height (K) of the project ratio; false for an unknown one.
bool RatioFactors(int aspect, double* k, double* bigK)
{
    if (aspect == 1) {
        *k = 0.5625;
        *bigK = double(1.7777778f);
    } else if (aspect == 0) {
        *k = 0.75;
        *bigK = double(1.3333334f);
    } else {
        return false;
    }
    return true;
}

// Half-open on both axes: with left 0, columns 0 to 5 hit and column 6 does not.
bool InSquare(int px, int py, int left, int top)
{
    return px >= left && px < left + CCropFrame::kHandleSize && py >= top &&
           py < top + CCropFrame::kHandleSize;
}
} // namespace

void CCropFrame::SetWhole(int width, int height)
{
    TL = QPoint(0, 0);
    TR = QPoint(width, 0);
    BL = QPoint(0, height);
    BR = QPoint(width, height);
}

// On a frame less than 12 pixels wide or high the squares overlap, and the corner tested first
// wins.
int CCropFrame::HitHandle(int px, int py) const
{
    const int s = kHandleSize;
    if (InSquare(px, py, Left(), Top())) return kTopLeft;
    if (InSquare(px, py, Right() - s, Top())) return kTopRight;
    if (InSquare(px, py, Right() - s, Bottom() - s)) return kBottomRight;
    if (InSquare(px, py, Left(), Bottom() - s)) return kBottomLeft;
    return kNoHandle;
}

bool CCropFrame::Contains(int px, int py) const
{
    return px >= Left() && px < Right() && py >= Top() && py < Bottom();
}

void CCropFrame::LockRatio(int aspect)
{
    double k = 0, bigK = 0;
    if (!RatioFactors(aspect, &k, &bigK)) return;
    const double ratio = aspect == 1 ? double(1.7777778f) : double(1.3333334f);
    const int w = BR.x() - TL.x(), h = BR.y() - TL.y();
    // Too wide: both sides move in. A 660 x 400 frame at 4:3 has 126.67 columns too many, so d is
    // 63 and the frame runs from 63 to 597.
    if (h > 0 && double(w) / h > ratio) {
        const int d = int((w - h * ratio) * 0.5);
        TL.rx() += d;
        BL.rx() = TL.x();
        BR.rx() -= d;
        TR.rx() = BR.x();
    } else {
        // Too high: 660 x 480 at 16:9 gives d = int((480 - 371.25) / 2) = 54, so rows 54 to 426
        // stay. Less than two pixels of excess then remain, d becomes 0, and locking again changes
        // nothing.
        const int d = int((h - w * k) * 0.5);
        TL.ry() += d;
        TR.ry() = TL.y();
        BR.ry() -= d;
        BL.ry() = BR.y();
    }
}

bool CCropFrame::Accepts(int handle, int px, int py, int width, int height) const
{
    // The far edges are allowed, because a right side equal to the width is a frame that reaches
    // the last column.
    if (px < 0 || px > width || py < 0 || py > height) return false;
    const int s = kHandleSize;
    switch (handle) {
    case kTopLeft:
        // The differences are signed, so a corner dragged past the opposite one gives a negative
        // size and is refused too.
        return BR.x() - px >= s && BR.y() - py >= s;
    case kTopRight:
        return px - BL.x() >= s && BL.y() - py >= s;
    case kBottomRight:
        return px - TL.x() >= s && py - TL.y() >= s;
    case kBottomLeft:
        return TR.x() - px >= s && py - TR.y() >= s;
    default:
        return false;
    }
}

// The grabbed corner and its two neighbours, so the frame stays a rectangle.
void CCropFrame::SetCorner(int handle, int px, int py)
{
    switch (handle) {
    case kTopLeft:
        TL = QPoint(px, py);
        BL.rx() = px;
        TR.ry() = py;
        break;
    case kTopRight:
        TR = QPoint(px, py);
        BR.rx() = px;
        TL.ry() = py;
        break;
    case kBottomRight:
        BR = QPoint(px, py);
        TR.rx() = px;
        BL.ry() = py;
        break;
    case kBottomLeft:
        BL = QPoint(px, py);
        TL.rx() = px;
        BR.ry() = py;
        break;
    default:
        break;
    }
}

bool CCropFrame::DragHandle(int handle, int px, int py, int width, int height, bool locked, int aspect)
{
    if (!Accepts(handle, px, py, width, height)) return false;
    double k = 0, bigK = 0;
    if (!locked) {
        SetCorner(handle, px, py);
        return true;
    }
    if (!RatioFactors(aspect, &k, &bigK)) return false;
    // Clockwise, so handle - 1 is the grabbed corner and two steps further is the opposite one,
    // which stays fixed: kBottomRight (3) gives (3 + 1) % 4 = 0, TL. Accepts has already refused
    // numbers outside 1 to 4, which keeps the index in range.
    const QPoint corners[] = {TL, TR, BR, BL};
    const QPoint g = corners[handle - 1];
    const QPoint o = corners[(handle + 1) % 4];
    const bool right = handle == kTopRight || handle == kBottomRight;
    const int sx = right ? 1 : -1;
    const int sy = handle == kBottomLeft || handle == kBottomRight ? 1 : -1;
    int gx = 0, gy = 0;
    // The axis on which the pointer moved less is followed and the other derived. Dragging (400,
    // 300) to (440, 310) at 4:3 from a fixed (0, 0) keeps y = 310 and gives x = 413.
    if (std::abs(px - g.x()) < std::abs(py - g.y())) {
        gx = px;
        gy = int(o.y() + sy * std::abs(px - o.x()) * k);
    } else {
        gy = py;
        gx = int(o.x() + sx * std::abs(py - o.y()) * bigK);
        const bool beyond = right ? gx >= width : gx <= 0;
        // The derived x stops at the picture's side and y is worked out again from it: in a width
        // of 660 at 16:9, y = 400 asks for x = 711, so the corner becomes (660, 371).
        if (beyond) {
            gx = right ? width : 0;
            gy = int(o.y() + sy * std::abs(gx - o.x()) * k);
        }
    }
    // A ratio-held corner that would leave the picture or the least size is refused like the pointer.
    if (!Accepts(handle, gx, gy, width, height)) return false;
    SetCorner(handle, gx, gy);
    return true;
}

bool CCropFrame::Move(int dx, int dy, int width, int height)
{
    const QPoint corners[] = {TL, TR, BL, BR};
    // All corners are tested before the first one changes, so a move past an edge is refused
    // whole, not shortened.
    for (const QPoint& c : corners) {
        const int nx = c.x() + dx, ny = c.y() + dy;
        if (nx < 0 || nx > width || ny < 0 || ny > height) return false;
    }
    const QPoint d(dx, dy);
    TL += d;
    TR += d;
    BL += d;
    BR += d;
    return true;
}
