#pragma once

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>
#include <algorithm>
#include <string>
#include <vector>

// The buttons under window whose text is wider than the room their style gives it, as
// "objectName 'text'" lines: what a user would see cut off.
inline std::vector<std::string> ButtonsWithCutText(const QWidget* window)
{
    std::vector<std::string> cut;
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (button->text().isEmpty() || !button->isVisibleTo(window)) continue;
        if (button->inherits("CSkinButton")) {
            // Its caption breaks at words: each line within the face, the lines within its height
            // (their leading may reach past the edges, the letters do not).
            const QFontMetrics metrics(button->font());
            const QRect face = button->rect();
            const QRect text = metrics.boundingRect(face, Qt::AlignCenter | Qt::TextWordWrap, button->text());
            const int lines = text.height() / std::max(metrics.lineSpacing(), 1);
            if (text.width() > face.width() ||
                lines * (metrics.ascent() + metrics.descent()) > face.height() + 2)
                cut.push_back(button->objectName().toStdString() + " '" + button->text().toStdString() + "'");
            continue;
        }
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        QStyle::SubElement contents = QStyle::SE_PushButtonContents;
        if (qobject_cast<const QCheckBox*>(button))
            contents = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<const QRadioButton*>(button))
            contents = QStyle::SE_RadioButtonContents;
        const int room = button->style()->subElementRect(contents, &option, button).width();
        if (QFontMetrics(button->font()).horizontalAdvance(button->text()) > room)
            cut.push_back(button->objectName().toStdString() + " '" + button->text().toStdString() + "'");
    }
    return cut;
}
