#include "widgets/dialogunits.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>

QFont DialogFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSize(8);
    if (!QFontInfo(font).exactMatch()) {
        font = QFont(QStringLiteral("DejaVu Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSize(8);
    }
    return font;
}

QSize DialogBaseUnits()
{
    // Measured once: the font and its metrics do not change while the program runs.
    static const QSize units = [] {
        const QFontMetrics metrics(DialogFont());
        const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
        const int width = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
        return QSize(std::max(width, 1), std::max(metrics.height(), 1));
    }();
    return units;
}

int DialogUnitsToPixelsX(int x)
{
    return x * DialogBaseUnits().width() / 4;
}

int DialogUnitsToPixelsY(int y)
{
    return y * DialogBaseUnits().height() / 8;
}

QPoint DialogUnitsToPixels(QPoint point)
{
    return {DialogUnitsToPixelsX(point.x()), DialogUnitsToPixelsY(point.y())};
}

QSize DialogUnitsToPixels(QSize size)
{
    return {DialogUnitsToPixelsX(size.width()), DialogUnitsToPixelsY(size.height())};
}

QRect DialogUnitsToPixels(const QRect& rect)
{
    return {DialogUnitsToPixels(rect.topLeft()), DialogUnitsToPixels(rect.size())};
}

void FitText(QWidget* control, const QString& text, int room)
{
    if (QFontMetrics(control->font()).horizontalAdvance(text) <= room) return;
    QFont condensed = control->font();
    for (const int stretch : {int(QFont::SemiCondensed), int(QFont::Condensed)}) {
        condensed.setStretch(stretch);
        if (QFontMetrics(condensed).horizontalAdvance(text) <= room) break;
    }
    control->setFont(condensed);
}

void FitButtonText(QWidget* control)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button || button->text().isEmpty()) return;
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    // A little room either side, as the style's own text margins leave it.
    const int room = button->style()->subElementRect(contents, &option, button).width() - 4;
    FitText(button, button->text(), room);
}
