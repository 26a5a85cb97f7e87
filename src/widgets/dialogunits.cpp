#include "widgets/dialogunits.h"
#include "widgets/skinbutton.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QEvent>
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

namespace {

// What a fit changed, so that a later fit starts again from the control's own look.
constexpr const char* kFitFontSet = "tmFitFontSet";
constexpr const char* kFitOwnFont = "tmFitOwnFont";
constexpr const char* kFitPaddingSet = "tmFitPaddingSet";

int ButtonTextRoom(const QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(button))
        contents = QStyle::SE_RadioButtonContents;
    // A little room either side, as the style's own text margins leave it.
    return button->style()->subElementRect(contents, &option, button).width() - 4;
}

bool TextFits(const QAbstractButton* button)
{
    return QFontMetrics(button->font()).horizontalAdvance(button->text()) <= ButtonTextRoom(button);
}

void UndoFit(QAbstractButton* button)
{
    if (button->property(kFitPaddingSet).toBool()) {
        button->setProperty(kFitPaddingSet, false);
        button->setStyleSheet(QString());
    }
    if (button->property(kFitFontSet).toBool()) {
        button->setProperty(kFitFontSet, false);
        const QVariant own = button->property(kFitOwnFont);
        button->setFont(own.isValid() ? own.value<QFont>() : QFont());
    }
}

void FitButtonTextNow(QAbstractButton* button)
{
    UndoFit(button);
    if (button->text().isEmpty() || TextFits(button)) return;
    // A skin's padding was chosen for short captions: a longer one takes the room it leaves first.
    if (button->style()->inherits("QStyleSheetStyle") && button->styleSheet().isEmpty() &&
        !qobject_cast<CSkinButton*>(button) && !qobject_cast<QCheckBox*>(button) &&
        !qobject_cast<QRadioButton*>(button)) {
        button->setProperty(kFitPaddingSet, true);
        button->setStyleSheet(QStringLiteral("padding-left: 2px; padding-right: 2px;"));
        if (TextFits(button)) return;
    }
    if (button->testAttribute(Qt::WA_SetFont)) button->setProperty(kFitOwnFont, button->font());
    button->setProperty(kFitFontSet, true);
    FitText(button, button->text(), ButtonTextRoom(button));
}

// Fits a button again whenever its style changes: a skin applied when its window first shows gives
// the buttons padding the layout did not know.
class CButtonTextRefit : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A control not yet shown takes its window's style sheet when it is polished, without a
        // StyleChange.
        const bool restyled = event->type() == QEvent::StyleChange || event->type() == QEvent::Polish;
        if (restyled && !m_bFitting) {
            m_bFitting = true; // the fit's own style sheet sends another StyleChange
            FitButtonTextNow(static_cast<QAbstractButton*>(watched));
            m_bFitting = false;
        }
        return false;
    }

private:
    bool m_bFitting = false;
};

} // namespace

void FitButtonText(QWidget* control)
{
    auto* button = qobject_cast<QAbstractButton*>(control);
    if (!button) return;
    static constexpr const char* kRefitting = "tmFitRefitting";
    if (!button->property(kRefitting).toBool()) {
        button->setProperty(kRefitting, true);
        button->installEventFilter(new CButtonTextRefit(button));
    }
    FitButtonTextNow(button);
}
