/*
 * Draws the swatch into two images when the colour is set, so that painting only has to copy one
 * of them. SetColor fills both, adds the frame and arrow to the normal one and passes them to
 * SetSwatchImages, which stores them and asks for a repaint. The system colours are read in
 * SetColor alone, so the frame keeps those shades until it is called again.
 */
#include "widgets/colorbutton.h"

#include <QPainter>
#include <cstdlib>
#include <initializer_list>

namespace {

// A polyline of horizontal, vertical or diagonal steps; each segment leaves out its end point, as
// a line from point to point does, so only the final point is not drawn. Clipped to the image.
void Polyline(QImage& image, const QColor& color, std::initializer_list<QPoint> points)
{
    const QRgb rgb = color.rgb();
    const QPoint* previous = nullptr;
    for (const QPoint& point : points) {
        if (previous) {
            QPoint p = *previous;
            const QPoint step((point.x() > p.x()) - (point.x() < p.x()),
                              (point.y() > p.y()) - (point.y() < p.y()));
            const int count = std::max(std::abs(point.x() - p.x()), std::abs(point.y() - p.y()));
            for (int i = 0; i < count; ++i, p += step) {
                if (image.rect().contains(p)) image.setPixel(p, rgb);
            }
        }
        previous = &point;
    }
}

} // namespace

CColorSwatchButton::CColorSwatchButton(QWidget* parent) : CSkinButton(parent)
{
    setFixedSize(kSwatchSize, kSwatchSize);
}

void CColorSwatchButton::SetColor(const QColor& color)
{
    QImage normal(kSwatchSize, kSwatchSize, QImage::Format_RGB32);
    normal.fill(color);
    const QColor highlight = SystemColor(kColorBtnHighlight), light = SystemColor(kColor3DLight);
    const QColor dark = SystemColor(kColor3DDkShadow), shadow = SystemColor(kColorBtnShadow);
    Polyline(normal, highlight, {{0, 22}, {0, 0}, {23, 0}});
    Polyline(normal, highlight, {{2, 21}, {15, 21}, {15, 17}, {21, 17}, {21, 2}});
    // The end at y -2 carries the line through the top row; the point at y -1 is clipped.
    Polyline(normal, highlight, {{2, 21}, {21, 21}, {21, -2}});
    Polyline(normal, light, {{1, 1}, {22, 1}, {22, 22}, {1, 22}, {1, 1}});
    // The light ground at x 15 to 20, y 17 to 20 goes down before the arrow, whose dark rows are
    // four pixels at y 19 and two at y 20.
    for (int y = 20; y >= 17; --y)
        Polyline(normal, light, {{15, y}, {21, y}});
    Polyline(normal, dark, {{0, 23}, {23, 23}, {23, 0}});
    Polyline(normal, dark, {{17, 19}, {21, 19}});
    Polyline(normal, dark, {{18, 20}, {20, 20}});
    Polyline(normal, shadow, {{2, 20}, {2, 2}, {21, 2}});

    QImage pressed(kSwatchSize, kSwatchSize, QImage::Format_RGB32);
    pressed.fill(color);
    SetSwatchImages(normal, 0xFFFFFF, pressed, 0xFFFFFF);
}

void CColorSwatchButton::SetSwatchImages(const QImage& normal, QRgb, const QImage& pressed, QRgb)
{
    m_imgNormal = normal;
    m_imgPressed = pressed;
    setFixedSize(kSwatchSize, kSwatchSize);
    update();
}

void CColorSwatchButton::DrawItem(QPainter& painter)
{
    const QImage& image = isDown() ? m_imgPressed : m_imgNormal;
    // Both images are null until the first SetColor, and nothing is drawn then.
    if (!image.isNull()) painter.drawImage(QPoint(0, 0), image);
}
