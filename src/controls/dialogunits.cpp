/*
 * Measures a font once into a base width and height, then scales dialog units by these, rounding
 * to the nearest pixel.
 */
#include "controls/dialogunits.h"

#include <QFontMetrics>
#include <cmath>

namespace {

// Rounded a * b / c, as the dialog manager's MulDiv.
int MulDiv(int a, int b, int c)
{
    // Halves round away from zero: 7 horizontal units at base 6 give 10.5, so 11.
    return static_cast<int>(std::lround(static_cast<double>(a) * b / c));
}

} // namespace

QFont DialogFont()
{
    QFont font(QStringLiteral("Tahoma"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

CDialogUnits::CDialogUnits(const QFont& font)
{
    const QFontMetrics metrics(font);
    const int extent =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    // The extent covers 52 letters, so dividing by 26 gives twice the average width; 338 gives 13,
    // then 7.
    m_nBaseX = (extent / 26 + 1) / 2;
    m_nBaseY = metrics.height();
}

int CDialogUnits::X(int units) const
{
    return MulDiv(units, m_nBaseX, 4);
}

int CDialogUnits::Y(int units) const
{
    return MulDiv(units, m_nBaseY, 8);
}

QRect CDialogUnits::Rect(int x, int y, int width, int height) const
{
    return {X(x), Y(y), X(width), Y(height)};
}
