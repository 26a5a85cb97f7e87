/*
 * Implements a canvas item that is itself a loaded picture placed in a box. Loading remembers the
 * path and picks the decoder from the extension; drawing then stretches the pixels into the box,
 * leaving out the transparent colour where there is one. A box may start without a size, which the
 * drawing methods fill in from the picture, so loading has to come first. For saving, the item
 * hands over its path and box, not its pixels.
 */
#include "editor/canvasimageitem.h"

#include <QPainter>

namespace {
constexpr int kRightMargin = 10;
constexpr int kBottomMargin = 26;

// The format by the path's last extension in lower case; the file is not looked at.
int FormatOfPath(const QString& path)
{
    return ImageFormatFromExtension(GetFileExtension(path).toLower());
}
} // namespace

CCanvasImageItem::CCanvasImageItem()
{
    cx = -1;
    cy = -1;
    m_nKind = kCanvasPicture;
}

CCanvasImageItem::CCanvasImageItem(const QRect& rect)
{
    SetBounds(rect.x(), rect.y(), rect.width(), rect.height());
    m_nKind = kCanvasPicture;
}

// Replaces the -1 markers once. After that the box is fixed, and loading a picture of another size
// does not change it.
void CCanvasImageItem::FixNaturalSize()
{
    if (cx == -1) cx = GetWidth();
    if (cy == -1) cy = GetHeight();
}

void CCanvasImageItem::Draw(QPainter& dc, int dx, int dy)
{
    FixNaturalSize();
    if (IsTransparent())
        Draw2(dc, x + dx, y + dy, cx, cy);
    else
        Stretch(dc, x + dx, y + dy, cx, cy);
}

void CCanvasImageItem::DrawNatural(QPainter& dc, int dx, int dy)
{
    FixNaturalSize();
    if (IsTransparent())
        Draw2(dc, x + dx, y + dy, GetWidth(), GetHeight());
    else
        Stretch(dc, x + dx, y + dy, GetWidth(), GetHeight());
}

// Ignores the item's own position and size and leaves a -1 there unresolved.
void CCanvasImageItem::DrawAtOrigin(QPainter& dc, int width, int height)
{
    Draw2(dc, 0, 0, width, height);
}

// The upper bounds are applied last and may undo the lower ones. With bounds 0 to 300, a box 60
// wide stops at x = 230, while one 295 wide ends at x = -5.
void CCanvasImageItem::MoveClamped(int px, int py, int minX, int minY, int maxX, int maxY)
{
    x = px;
    y = py;
    if (x < minX) x = minX;
    if (y < minY) y = minY;
    if (x + cx + kRightMargin > maxX) x = maxX - cx - kRightMargin;
    if (y + cy + kBottomMargin > maxY) y = maxY - cy - kBottomMargin;
}

bool CCanvasImageItem::Load(const QString& path)
{
    // Stored before any check, so GetPath names the file even when loading fails.
    m_strPath = path;
    const int format = FormatOfPath(path);
    if (format == IMAGE_FORMAT_UNKNOWN) return false;
    // The qualifier is needed because this class's own Load hides the one of CxImage.
    return CxImage::Load(path, format);
}

bool CCanvasImageItem::LoadFitted(const QString& path, QSize size)
{
    m_strPath = path;
    const int format = FormatOfPath(path);
    if (format == IMAGE_FORMAT_UNKNOWN) return false;
    return LoadWithMaxSize(path, format, size, ImageFit::Exact);
}

// The order matters: an indexed picture needs a transparent index before that palette entry can be
// made black, and the transparent colour must be set before AlphaStrip, which blends onto it.
void CCanvasImageItem::SetUpDecorationTransparency()
{
    if (GetTransIndex() < 0) SetTransIndex(0);
    const RGBQUAD black{};
    if (IsIndexed()) SetPaletteColor(GetTransIndex(), black);
    SetTransColor(black);
    AlphaStrip();
}

// Right and bottom are exclusive: 10, 20, 70, 80 gives a 60 x 60 box.
void CCanvasImageItem::SetRect(int left, int top, int right, int bottom)
{
    SetBounds(left, top, right - left, bottom - top);
}

void CCanvasImageItem::SetBounds(int px, int py, int width, int height)
{
    x = px;
    y = py;
    cx = width;
    cy = height;
}

std::unique_ptr<CEditRecord> CCanvasImageItem::MakeStoredRecord() const
{
    auto record = std::make_unique<CImageEditRecord>();
    record->m_nKind = kEditImage;
    record->m_strImageName = m_strPath;
    record->x = x;
    record->y = y;
    record->cx = cx;
    record->cy = cy;
    return record;
}
