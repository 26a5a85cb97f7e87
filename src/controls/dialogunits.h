#pragma once

#include <QFont>
#include <QRect>
#include <QSize>

// The font every dialog template names: Tahoma 8, or the sans font of that size standing in for it.
QFont DialogFont();

// Dialog units of one font turned into pixels as the dialog manager does: a horizontal unit is a
// quarter of the font's average character width, a vertical one an eighth of its height.
class CDialogUnits
{
public:
    explicit CDialogUnits(const QFont& font = DialogFont());

    int BaseX() const { return m_nBaseX; }
    int BaseY() const { return m_nBaseY; }
    int X(int units) const;
    int Y(int units) const;
    QSize Size(int width, int height) const { return {X(width), Y(height)}; }
    QRect Rect(int x, int y, int width, int height) const;

private:
    int m_nBaseX;
    int m_nBaseY;
};
