#pragma once

#include <QPoint>
#include <QRect>

// The crop frame of the editing canvas, in shown-picture pixels: always a rectangle
// TL = (left, top), TR = (right, top), BL = (left, bottom), BR = (right, bottom).
class CCropFrame
{
public:
    // Crop handles by HitHandle's number.
    enum Handle : int
    {
        kNoHandle = 0,
        kTopLeft = 1,
        kTopRight = 2,
        kBottomRight = 3,
        kBottomLeft = 4,
    };
    static constexpr int kHandleSize = 6; // also the least width and height a drag leaves

    void SetWhole(int width, int height);
    // 1..4 for the 6 x 6 squares inside the corners (tested TL, TR, BR, BL), else 0.
    int HitHandle(int px, int py) const;
    bool Contains(int px, int py) const;
    // Shrinks the frame about its centre to 16:9 (aspect 1) or 4:3 (aspect 0); other values: nothing.
    void LockRatio(int aspect);
    // Drags a corner (Handle) to the pointer inside a picture of width x height, freely or held to
    // the project ratio; a position that leaves the picture or less than 6 pixels is refused.
    // True when the frame changed.
    bool DragHandle(int handle, int px, int py, int width, int height, bool locked, int aspect);
    // Moves the whole frame when every corner stays inside the picture. True when moved.
    bool Move(int dx, int dy, int width, int height);

    int Left() const { return TL.x(); }
    int Top() const { return TL.y(); }
    int Right() const { return BR.x(); }
    int Bottom() const { return BR.y(); }
    QRect Rect() const { return QRect(QPoint(TL.x(), TL.y()), QPoint(BR.x() - 1, BR.y() - 1)); }

    QPoint TL, TR, BL, BR;

private:
    bool Accepts(int handle, int px, int py, int width, int height) const;
    void SetCorner(int handle, int px, int py);
};
