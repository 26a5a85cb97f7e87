/*
 * Supplies the default behaviour of canvas items: hit testing, the selection frame and movement
 * within bounds. Hit tests work in canvas coordinates, while drawing adds an offset and writes
 * straight into the pixels of the surface. The frame's colours depend on a shared phase, so
 * redrawing after the phase changes makes the dashes crawl. Hit testing and drawing use the same
 * grip size, so the active grips respond where they are seen.
 */
#include "editor/canvasitem.h"

#include <QImage>
#include <QPainter>

int g_SelectionDashPhase = 0;

namespace {
constexpr int kGripHalf = 3;
constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

// The square is half open and 6 pixels wide: a grip at 100 covers 97 to 102.
bool OnGrip(int px, int py, int gx, int gy)
{
    return px >= gx - kGripHalf && px < gx + kGripHalf && py >= gy - kGripHalf && py < gy + kGripHalf;
}

void SetPixel(QImage& surface, int px, int py, QRgb colour)
{
    // Frames may reach beyond the surface, and an unchecked write would land outside the row.
    if (px < 0 || py < 0 || px >= surface.width() || py >= surface.height()) return;
    reinterpret_cast<QRgb*>(surface.scanLine(py))[px] = colour;
}

// The dash pattern: runs of three, the sum truncated toward zero like C's remainder.
QRgb DashColour(int sum)
{
    // Sums 0 to 2 are white, 3 to 5 black, and 6 is white again. A negative sum has a remainder of
    // 0 or less, so it is white.
    return sum % 6 >= 3 ? kBlack : kWhite;
}

// Each pixel from (x0, y0) up to, not including, the end, along one axis.
void TraceLine(QImage& surface, int x0, int y0, int length, bool horizontal, bool forward)
{
    for (int i = 0; i < length; ++i) {
        const int px = horizontal ? x0 + i : x0;
        const int py = horizontal ? y0 : y0 + i;
        SetPixel(surface, px, py,
                 DashColour(forward ? px + py + g_SelectionDashPhase : px + py - g_SelectionDashPhase));
    }
}

void InvertGrip(QImage& surface, int gx, int gy)
{
    // Clipping keeps the writes inside the image; a grip wholly outside gives an empty rectangle
    // and neither loop runs.
    const QRect square = QRect(gx - kGripHalf, gy - kGripHalf, 2 * kGripHalf, 2 * kGripHalf) & surface.rect();
    for (int py = square.top(); py <= square.bottom(); ++py) {
        auto* row = reinterpret_cast<QRgb*>(surface.scanLine(py));
        for (int px = square.left(); px <= square.right(); ++px)
            row[px] ^= 0x00FFFFFFu;
    }
}
} // namespace

void CCanvasItem::Draw(QPainter&, int, int) {}

bool CCanvasItem::IntersectsRect(const QRect& r) const
{
    // The size test comes first so that a box with no size, or with the -1 marker, meets nothing.
    return cx > 0 && cy > 0 && Rect().intersects(r);
}

bool CCanvasItem::HitTest(int px, int py) const
{
    const bool inside = px >= x && px < x + cx && py >= y && py < y + cy;
    // Grips extend up to 3 pixels beyond the box, so a point outside it can still hit.
    return inside || HitGrip(px, py) != 0;
}

int CCanvasItem::HitGrip(int px, int py) const
{
    const int right = x + cx, bottom = y + cy;
    // The corner is tested first, so it wins where grips overlap on a small item.
    if (OnGrip(px, py, right, bottom)) return 1;
    if (OnGrip(px, py, x + cx / 2, bottom)) return 2;
    if (OnGrip(px, py, right, y + cy / 2)) return 3;
    return 0;
}

void CCanvasItem::DrawSelection(QImage& surface, int dx, int dy, bool grips) const
{
    const int left = x + dx, top = y + dy, right = left + cx, bottom = top + cy;
    // As the phase grows, the top dashes move left and the right ones up, while the bottom ones
    // move right and the left ones down, so the pattern runs round the frame in one direction. The
    // right and bottom lines lie just past the last covered pixel.
    TraceLine(surface, left, top, cx, true, true);
    TraceLine(surface, right, top, cy, false, true);
    TraceLine(surface, left, bottom, cx, true, false);
    TraceLine(surface, left, top, cy, false, false);
    if (!grips) return;
    const int midX = left + cx / 2, midY = top + cy / 2;
    const QPoint centres[] = {{left, top}, {right, top},   {left, bottom}, {right, bottom},
                              {midX, top}, {midX, bottom}, {left, midY},   {right, midY}};
    // Drawn after the lines, so the grips invert the dashes beneath them too.
    for (const QPoint& c : centres)
        InvertGrip(surface, c.x(), c.y());
}

void CCanvasItem::BurnInto(CxImage&, double) {}

// The upper bounds come last: with bounds 0 to 100, an item 120 wide ends at x = -20.
void CCanvasItem::MoveClamped(int px, int py, int minX, int minY, int maxX, int maxY)
{
    x = px;
    y = py;
    if (x < minX) x = minX;
    if (y < minY) y = minY;
    if (x + cx > maxX) x = maxX - cx;
    if (y + cy > maxY) y = maxY - cy;
}
