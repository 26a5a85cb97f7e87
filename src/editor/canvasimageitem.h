#pragma once

#include "editor/canvasitem.h"
#include "imagekit/ximage.h"
#include "model/editrecord.h"

#include <QString>

// A picture on the canvas: a decoration item, and also the canvas's shown and full-size pictures.
// The item is itself the picture. cx or cy -1 stands for the picture's own size.
class CCanvasImageItem : public CCanvasItem, public CxImage
{
public:
    CCanvasImageItem(); // natural size at (0, 0)
    explicit CCanvasImageItem(const QRect& rect);

    // Stretched into the item's rectangle (moved by dx, dy), the transparent colour left out.
    void Draw(QPainter& dc, int dx, int dy) override;
    bool IsDecoration() const override { return true; }
    void BurnInto(CxImage& target, double scale) override;
    // A decoration record: the picture's path and the box.
    std::unique_ptr<CEditRecord> MakeStoredRecord() const override;
    // Keeps 10 pixels from the right bound and 26 from the bottom one.
    void MoveClamped(int px, int py, int minX, int minY, int maxX, int maxY) override;
    // At (0, 0) stretched to cx x cy.
    void DrawAtOrigin(QPainter& dc, int width, int height);
    // At (x + dx, y + dy) in the picture's own size.
    void DrawNatural(QPainter& dc, int dx, int dy);

    // Remembers the path, takes the format from the extension (lower case, after the last '.') and
    // loads. False for an extension the kit does not know (ImageFormatFromExtension), none, or a file
    // the kit cannot read.
    bool Load(const QString& path);
    // Remembers the path and loads the picture scaled to exactly the size (a JPEG decoded at the
    // smallest DCT scale that still covers it). False as Load.
    bool LoadFitted(const QString& path, QSize size);
    // Black becomes the transparent colour and alpha is blended away onto black, so black pixels
    // are never drawn nor burnt: the decorations' set-up after loading.
    void SetUpDecorationTransparency();
    void SetRect(int left, int top, int right, int bottom);
    void SetBounds(int px, int py, int width, int height);
    const QString& GetPath() const { return m_strPath; }

private:
    void FixNaturalSize();
    QString m_strPath;
};
