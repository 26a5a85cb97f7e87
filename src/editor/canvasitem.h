#pragma once

#include "model/editrecord.h"

#include <QRect>
#include <memory>

class CCanvasTextItem;
class CxImage;
class QImage;
class QPainter;

// What a canvas item is, set by its class; Save turns kinds 0 and 1 into edit records of the same
// numbers.
enum CanvasItemKind : int
{
    kCanvasText = 0,
    kCanvasPicture = 1,
    kCanvasMenuButton = 8,
};

// Phase of the crawling selection frames, 0..6; the canvas advances it every 50 ms.
extern int g_SelectionDashPhase;

// A movable item of the editing canvas. It covers x <= px < x + cx, y <= py < y + cy in canvas
// pixels. UI thread only.
class CCanvasItem
{
public:
    CCanvasItem() = default;
    CCanvasItem(const CCanvasItem&) = delete;
    CCanvasItem& operator=(const CCanvasItem&) = delete;
    virtual ~CCanvasItem() = default;

    virtual void Draw(QPainter& dc, int dx, int dy);
    virtual bool IntersectsRect(const QRect& r) const;
    // Inside the rectangle, or on one of the three active grips.
    virtual bool HitTest(int px, int py) const;
    // 1 bottom-right, 2 bottom-middle, 3 right-middle, 0 none (the other five grips never act).
    virtual int HitGrip(int px, int py) const;
    // The dashed frame on the surface (pixels set to black or white by g_SelectionDashPhase), with
    // the eight grips inverted when grips is set. The surface is a 32-bit image.
    virtual void DrawSelection(QImage& surface, int dx, int dy, bool grips) const;
    // Moves to (px, py), held inside the bounds; the upper bounds win.
    virtual void MoveClamped(int px, int py, int minX, int minY, int maxX, int maxY);

    // What differs by kind is answered here, by the item's class, never by tests of m_nKind.
    // The text item itself; null for the others.
    virtual CCanvasTextItem* AsText() { return nullptr; }
    // Counts against the canvas's limit of decorations.
    virtual bool IsDecoration() const { return false; }
    // Burns the item into the saved picture, the canvas magnified by scale; kept items only.
    virtual void BurnInto(CxImage& target, double scale);
    // The edit record Save stores of the item, of its kind and filled from its own fields; null for
    // an item Save does not keep.
    virtual std::unique_ptr<CEditRecord> MakeStoredRecord() const { return nullptr; }

    QRect Rect() const { return QRect(x, y, cx, cy); }

    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    bool m_bSelected = false;
    int m_nKind = kCanvasText;
};
