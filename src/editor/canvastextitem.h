#pragma once

#include "editor/canvasitem.h"
#include "model/editrecord.h"

#include <QColor>
#include <QRect>
#include <QSize>
#include <QString>
#include <cstdint>

// "Arial", height 16, weight 400, DEFAULT_CHARSET, every other field 0.
CLogFont DefaultTextLogFont();

// A text box: the text wrapped at word boundaries, each line centred, clipped to the box.
class CCanvasTextItem : public CCanvasItem
{
public:
    CCanvasTextItem();
    // The font is copied whole, then its weight and italic replaced by the two arguments.
    CCanvasTextItem(const QRect& rect, const QString& text, const CLogFont& font, uint32_t colour, int weight,
                    uint8_t italic);
    // Arial 16; the kind is left to the caller.
    CCanvasTextItem(const QRect& rect, uint32_t colour, const QString& text);

    // Draws the text and measures its one-line width. A font that cannot be made is replaced for good
    // by Arial 24.
    void Draw(QPainter& dc, int dx, int dy) override;
    CCanvasTextItem* AsText() override { return this; }
    void BurnInto(CxImage& target, double scale) override;
    // A text record: the text, the box, the font whole and its face, height, weight and italic
    // flag on their own, the colour.
    std::unique_ptr<CEditRecord> MakeStoredRecord() const override;

    void SetText(const QString& text) { m_strText = text; }
    const QString& GetText() const { return m_strText; }
    void SetColor(uint32_t colour) { m_crColor = colour; }
    uint32_t GetColor() const { return m_crColor; }
    void SetLogFont(const CLogFont& font) { m_logFont = font; }
    CLogFont* GetLogFont() { return &m_logFont; }
    const CLogFont& LogFont() const { return m_logFont; }
    void SetFontHeight(int height) { m_logFont.lfHeight = height; }
    void SetFaceName(const QString& face) { m_logFont.lfFaceName = face; }
    // cx := text width + 10; cy grows to the font height when smaller.
    void FitWidthToText();
    void GrowHeightToFont();
    // Widens the box to the text's widest line and lowers it to all the wrapped lines, never
    // smaller than it is and never past the bounds (moved back inside where it would pass an edge).
    void GrowToText(const QRect& bounds);
    // Width in pixels of the text on one line, as measured at the last Draw; 0 before.
    int GetTextWidth() const { return m_nTextWidth; }
    // The one-line width (kept as the text width) and the height of one line in the item's font now.
    QSize MeasureOneLine();

private:
    uint32_t m_crColor = 0;
    QString m_strText;
    CLogFont m_logFont;
    int m_nTextWidth = 0;
};
