#include "widgets/textfit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolTip>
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
    // Styles that open the list over the current entry ignore the visible-item count and would
    // show every entry, taller than the screen; the plain list keeps the bound.
    if (combo->count() > combo->maxVisibleItems() &&
        !combo->styleSheet().contains(QLatin1String("combobox-popup")))
        combo->setStyleSheet(combo->styleSheet() + QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

QString CWordEndComboBox::ShownText() const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect room =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the text a few pixels in from the field's edge. With nothing chosen the
    // placeholder shows, as QComboBox's own face shows it.
    const QString text =
        currentIndex() < 0 && !placeholderText().isEmpty() ? placeholderText() : currentText();
    return ElideAtWordEnd(text, fontMetrics(), room.width() - 4);
}

void CWordEndComboBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (!isEditable()) option.currentText = ShownText();
    if (currentIndex() < 0 && !placeholderText().isEmpty())
        option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

bool CWordEndComboBox::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        const QString shown = ShownText();
        if (shown != currentText()) {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), currentText(), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QComboBox::event(event);
}
