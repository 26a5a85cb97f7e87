#pragma once

#include <QString>

class QComboBox;
class QFontMetrics;

// text shortened to room pixels at a word end, with an ellipsis after the last whole word; a first word
// that is itself too wide is cut as usual.
QString ElideAtWordEnd(const QString& text, const QFontMetrics& metrics, int room);

// A combo's drop-down list as wide as its longest entry (never narrower than the closed combo).
// Called again after the entries change.
void WidenDropDown(QComboBox* combo);
