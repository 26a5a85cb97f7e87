#include "editor/canvasimageitem.h"

#include <QPainter>

namespace {
constexpr int kRightMargin = 10;
constexpr int kBottomMargin = 26;

struct CExtensionFormat
{
    const char* m_pszExtension;
    int m_nFormat;
};
constexpr CExtensionFormat CanvasImageFormatTable[] = {
    {"bmp", IMAGE_FORMAT_BMP},   {"gif", IMAGE_FORMAT_GIF},   {"jpg", IMAGE_FORMAT_JPEG},
    {"jpeg", IMAGE_FORMAT_JPEG}, {"png", IMAGE_FORMAT_PNG},   {"ico", IMAGE_FORMAT_ICO},
    {"tif", IMAGE_FORMAT_TIFF},  {"tiff", IMAGE_FORMAT_TIFF}, {"tga", IMAGE_FORMAT_TGA},
    {"pcx", IMAGE_FORMAT_PCX},   {"wmf", IMAGE_FORMAT_WMF},
};
} // namespace

int CanvasImageFormat(const QString& extension)
{
    for (const CExtensionFormat& row : CanvasImageFormatTable)
        if (extension == QLatin1String(row.m_pszExtension)) return row.m_nFormat;
    return IMAGE_FORMAT_UNKNOWN;
}

CCanvasImageItem::CCanvasImageItem()
{
    cx = -1;
    cy = -1;
    m_nKind = kCanvasPicture;
}

CCanvasImageItem::CCanvasImageItem(const QRect& rect, int kind)
{
    SetBounds(rect.x(), rect.y(), rect.width(), rect.height());
    m_nKind = kind;
}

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

void CCanvasImageItem::DrawAtOrigin(QPainter& dc, int width, int height)
{
    Draw2(dc, 0, 0, width, height);
}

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
    m_strPath = path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    if (extension.isEmpty()) return false;
    const int format = CanvasImageFormat(extension);
    if (format == IMAGE_FORMAT_UNKNOWN) return false;
    return CxImage::Load(path, format);
}

bool CCanvasImageItem::LoadFitted(const QString& path, QSize size)
{
    m_strPath = path;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const int format = dot < 0 ? IMAGE_FORMAT_UNKNOWN : CanvasImageFormat(path.mid(dot + 1).toLower());
    if (format == IMAGE_FORMAT_UNKNOWN) return false;
    return LoadWithMaxSize(path, format, size, ImageFit::Exact);
}

void CCanvasImageItem::SetUpDecorationTransparency()
{
    if (GetTransIndex() < 0) SetTransIndex(0);
    const RGBQUAD black{};
    if (IsIndexed()) SetPaletteColor(GetTransIndex(), black);
    SetTransColor(black);
    AlphaStrip();
}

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

CCanvasItemRecordData CCanvasImageItem::RecordData() const
{
    CCanvasItemRecordData data;
    data.nKind = m_nKind;
    data.strText = m_strPath;
    data.x = x;
    data.y = y;
    data.cx = cx;
    data.cy = cy;
    return data;
}
