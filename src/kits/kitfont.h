#pragma once

#include <QFont>

// The dialogs' font: Tahoma 8 where it exists, else a sans font of the same size.
inline QFont KitFont()
{
    QFont font(QStringLiteral("Tahoma"), 8);
    font.setStyleHint(QFont::SansSerif);
    return font;
}
