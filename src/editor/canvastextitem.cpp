#include "editor/canvastextitem.h"

#include "imagekit/fontmapping.h"
#include "imagekit/ximage.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <cmath>
#include <cstdlib>

namespace {
constexpr uint8_t kDefaultCharset = 1;
constexpr int kTabChars = 8;

QFont MakeFont(const CLogFont& lf, bool* created)
{
    return FontFromLogicalFont(lf.lfFaceName, lf.lfHeight, lf.lfWeight, lf.lfItalic != 0, lf.lfUnderline != 0,
                               created);
}

// The font to draw with: the item's own, or Arial 24 from now on when that cannot be made.
QFont CreateOrFallBack(CLogFont& lf)
{
    bool created = false;
    QFont font = MakeFont(lf, &created);
    if (created) return font;
    lf = CLogFont{};
    lf.lfFaceName = QStringLiteral("Arial");
    lf.lfCharSet = kDefaultCharset;
    lf.lfWeight = 400;
    lf.lfHeight = 24;
    return MakeFont(lf, nullptr);
}

// Word-wrapped lines, each centred, drawn from the top while the whole line fits in the box. The
// first line is drawn in any case (clipped): a box a little lower than its font, as a font dialog's
// character height gives it, must not show an empty frame.
void DrawWrapped(QPainter& dc, const QRect& box, const QString& text, const QFont& font)
{
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTabStopDistance(kTabChars * QFontMetricsF(font).averageCharWidth());
    QString normalised = text;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    qreal top = 0;
    for (const QString& paragraph : normalised.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(box.width());
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout.endLayout();
        if (layout.lineCount() == 0) top += QFontMetricsF(font).height();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            if (line.y() > 0 && line.y() + line.height() > box.height()) return;
            line.draw(&dc, box.topLeft());
        }
    }
}
int OneLineWidth(QString text, const QFont& font)
{
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QFontMetrics(font).horizontalAdvance(text);
}
} // namespace

CLogFont DefaultTextLogFont()
{
    CLogFont font;
    font.lfFaceName = QStringLiteral("Arial");
    font.lfHeight = 16;
    font.lfWeight = 400;
    font.lfCharSet = kDefaultCharset;
    return font;
}

CCanvasTextItem::CCanvasTextItem()
{
    m_nKind = kCanvasText;
}

CCanvasTextItem::CCanvasTextItem(const QRect& rect, const QString& text, const CLogFont& font,
                                 uint32_t colour, int weight, uint8_t italic)
    : m_crColor(colour), m_strText(text), m_logFont(font)
{
    x = rect.x();
    y = rect.y();
    cx = rect.width();
    cy = rect.height();
    m_nKind = kCanvasText;
    m_logFont.lfWeight = weight;
    m_logFont.lfItalic = italic;
}

CCanvasTextItem::CCanvasTextItem(const QRect& rect, uint32_t colour, const QString& text)
    : m_crColor(colour), m_strText(text), m_logFont(DefaultTextLogFont())
{
    x = rect.x();
    y = rect.y();
    cx = rect.width();
    cy = rect.height();
}

void CCanvasTextItem::Draw(QPainter& dc, int dx, int dy)
{
    const QRect box(x + dx, y + dy, cx, cy);
    const QFont font = CreateOrFallBack(m_logFont);
    dc.save();
    dc.setPen(ColorFromColorRef(m_crColor));
    dc.setClipRect(box);
    if (cx > 0 && cy > 0) DrawWrapped(dc, box, m_strText, font);
    dc.restore();
    m_nTextWidth = OneLineWidth(m_strText, font);
}

QSize CCanvasTextItem::MeasureOneLine()
{
    const QFont font = CreateOrFallBack(m_logFont);
    m_nTextWidth = OneLineWidth(m_strText, font);
    return QSize(m_nTextWidth, int(std::ceil(QFontMetricsF(font).height())));
}

void CCanvasTextItem::FitWidthToText()
{
    cx = m_nTextWidth + 10;
    GrowHeightToFont();
}

void CCanvasTextItem::GrowHeightToFont()
{
    cy = std::max(cy, std::abs(m_logFont.lfHeight));
}

CCanvasItemRecordData CCanvasTextItem::RecordData() const
{
    CCanvasItemRecordData data = CCanvasItem::RecordData();
    data.strText = m_strText;
    data.logFont = m_logFont;
    data.crColor = m_crColor;
    return data;
}
