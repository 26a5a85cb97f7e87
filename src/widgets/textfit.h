#pragma once

#include <QComboBox>
#include <QString>

class QFontMetrics;

// text shortened to room pixels at a word end, with an ellipsis after the last whole word; a first word
// that is itself too wide is cut as usual.
QString ElideAtWordEnd(const QString& text, const QFontMetrics& metrics, int room);

// A combo's drop-down list as wide as its longest entry (never narrower than the closed combo), and
// no taller than the combo's visible-item count: a longer list scrolls, opened at the current entry,
// in every style. Called again after the entries change.
void WidenDropDown(QComboBox* combo);

// A combo box whose closed face ends a text too wide for it at a word, with the whole text as its
// tooltip.
class CWordEndComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The text the closed face shows, in the room the style leaves for it.
    QString ShownText() const;
};
