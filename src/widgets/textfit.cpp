#include "widgets/textfit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <algorithm>

QString ElideAtWordEnd(const QString& text, const QFontMetrics& metrics, int room)
{
    if (metrics.horizontalAdvance(text) <= room) return text;
    const QString dots(QChar(0x2026)); // the ellipsis Qt's own elision uses
    for (qsizetype end = text.lastIndexOf(QLatin1Char(' ')); end > 0;
         end = text.lastIndexOf(QLatin1Char(' '), end - 1)) {
        const QString head = text.left(end).trimmed();
        if (!head.isEmpty() && metrics.horizontalAdvance(head + dots) <= room) return head + dots;
    }
    return metrics.elidedText(text, Qt::ElideRight, room);
}

void WidenDropDown(QComboBox* combo)
{
    const QFontMetrics metrics(combo->view()->font());
    int widest = 0;
    for (int i = 0; i < combo->count(); ++i)
        widest = std::max(widest, metrics.horizontalAdvance(combo->itemText(i)));
    // The item's margins and frame, and a scroll bar for a long list.
    QStyle* style = combo->style();
    const int extra = 4 * style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, combo) + 12 +
                      style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, combo);
    combo->view()->setMinimumWidth(std::max(combo->width(), widest + extra));
}
