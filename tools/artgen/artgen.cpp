// Draws the bitmaps and cursors of the custom controls.
// Usage: artgen <res folder> [--preview <folder for enlarged copies>]
// Runs on any Qt platform (QT_QPA_PLATFORM=offscreen works); needs the DejaVu fonts.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cstdio>

namespace {

const QColor kKey(255, 0, 255);
QString g_root;
QString g_preview; // when set, each image is also written there enlarged, to look at

void WritePreview(const QImage& image, const QString& relative)
{
    if (g_preview.isEmpty()) return;
    const int scale = image.width() > 200 ? 2 : (image.width() > 40 ? 4 : 8);
    QImage big(image.width() * scale, image.height() * scale, QImage::Format_RGB32);
    big.fill(QColor(0x2f, 0x47, 0x65));
    QPainter p(&big);
    p.drawImage(big.rect(), image);
    p.end();
    QDir().mkpath(g_preview);
    big.save(g_preview + "/" + QString(relative).replace('/', '_') + ".png");
}

bool Save(const QImage& image, const QString& relative)
{
    const QString path = g_root + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool bmp = relative.endsWith(".bmp");
    const QImage out = bmp ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (!out.save(path, bmp ? "BMP" : "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    WritePreview(image, relative);
    std::printf("%s %dx%d\n", qPrintable(relative), image.width(), image.height());
    return true;
}

QFont UiFont(int pixels, bool bold)
{
    QFont font("DejaVu Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// Page bar 176..179: a row of four tabs, cell i raised. Outside the tabs the key colour lets the
// main window show through; the tab outlines are drawn without smoothing so no pixel blends into it.
struct PageTab
{
    const char* caption;
};
const PageTab kPageTabs[] = {{"Photos"}, {"Effects"}, {"Structure & Music"}, {"Output"}};

QPainterPath TabShape(const QRect& r, int radius)
{
    QPainterPath path;
    path.moveTo(r.left(), r.bottom() + 1);
    path.lineTo(r.left(), r.top() + radius);
    path.quadTo(r.left(), r.top(), r.left() + radius, r.top());
    path.lineTo(r.right() + 1 - radius, r.top());
    path.quadTo(r.right() + 1, r.top(), r.right() + 1, r.top() + radius);
    path.lineTo(r.right() + 1, r.bottom() + 1);
    path.closeSubpath();
    return path;
}

QImage PageBar(int selected)
{
    const int width = 524, height = 27, cells = 4;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kKey);
    QPainter p(&image);
    const int cellWidth = width / cells;
    for (int i = 0; i < cells; ++i) {
        const bool on = i == selected;
        const QRect r(i * cellWidth + 1, on ? 1 : 4, cellWidth - 3, height - (on ? 1 : 4));
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, on ? QColor(0xfb, 0xfd, 0xff) : QColor(0x5b, 0x7b, 0xa4));
        fill.setColorAt(1, on ? QColor(0xdc, 0xe6, 0xf2) : QColor(0x34, 0x4f, 0x72));
        const QPainterPath shape = TabShape(r, 5);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(shape, fill);
        p.setPen(on ? QColor(0x8f, 0xa9, 0xc9) : QColor(0x22, 0x36, 0x50));
        p.drawPath(shape);
        if (!on) {
            p.setPen(QColor(0x7d, 0x9c, 0xc3));
            p.drawLine(r.left() + 4, r.top() + 1, r.right() - 4, r.top() + 1);
        } else {
            p.setPen(QColor(0xf0, 0xa0, 0x30));
            p.drawLine(r.left() + 5, r.top() + 1, r.right() - 5, r.top() + 1);
            p.drawLine(r.left() + 4, r.top() + 2, r.right() - 4, r.top() + 2);
        }
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(UiFont(12, true));
        const QRect text = r.adjusted(2, on ? 3 : 1, -2, 0);
        if (!on) {
            p.setPen(QColor(0x1c, 0x2c, 0x42));
            p.drawText(text.translated(0, 1), Qt::AlignCenter, kPageTabs[i].caption);
        }
        p.setPen(on ? QColor(0x1b, 0x36, 0x5c) : QColor(0xea, 0xf1, 0xfa));
        p.drawText(text, Qt::AlignCenter, kPageTabs[i].caption);
    }
    return image;
}

// Seven-segment digits for the time-left display, lit on a flat panel so that plain copies of the
// cells sit seamlessly on the background.
const QColor kPanel(0x0f, 0x17, 0x20);
const QColor kLit(0x6c, 0xf2, 0x8a);
const QColor kUnlit(0x1b, 0x2a, 0x25);
constexpr unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

QPolygonF Segment(int index, QRectF box, double t)
{
    const double l = box.left(), r = box.right(), top = box.top(), b = box.bottom();
    const double m = (top + b) / 2, h = t / 2, g = t * 0.35;
    auto horizontal = [&](double y) {
        return QPolygonF({{l + g, y},
                          {l + g + h, y - h},
                          {r - g - h, y - h},
                          {r - g, y},
                          {r - g - h, y + h},
                          {l + g + h, y + h}});
    };
    auto vertical = [&](double x, double y0, double y1) {
        return QPolygonF({{x, y0 + g},
                          {x + h, y0 + g + h},
                          {x + h, y1 - g - h},
                          {x, y1 - g},
                          {x - h, y1 - g - h},
                          {x - h, y0 + g + h}});
    };
    switch (index) {
    case 0:
        return horizontal(top + h);
    case 1:
        return vertical(r - h, top + h, m);
    case 2:
        return vertical(r - h, m, b - h);
    case 3:
        return horizontal(b - h);
    case 4:
        return vertical(l + h, m, b - h);
    case 5:
        return vertical(l + h, top + h, m);
    default:
        return horizontal(m);
    }
}

void DrawDigit(QPainter& p, int digit, const QRectF& box, double thickness)
{
    for (int s = 0; s < 7; ++s) {
        const bool lit = kSegments[digit] & (1 << s);
        QPolygonF poly = Segment(s, box, thickness);
        // Italic slant, as on a real display.
        for (QPointF& pt : poly)
            pt.rx() += (box.bottom() - pt.y()) * 0.08;
        p.setBrush(lit ? kLit : kUnlit);
        p.drawPolygon(poly);
    }
}

QImage DigitStrip(int cellWidth, int cellHeight, double margin, double thickness)
{
    QImage image(cellWidth * 10, cellHeight, QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int d = 0; d < 10; ++d) {
        const QRectF box(d * cellWidth + margin, margin, cellWidth - 2 * margin - cellWidth * 0.08,
                         cellHeight - 2 * margin);
        DrawDigit(p, d, box, thickness);
    }
    return image;
}

// Background 151 x 41: hours at x 5 and 32, minutes at 65 and 92 (big digits from y 3), seconds at
// 120 and 134 (small digits from y 20).
QImage TimeLeftBackground()
{
    QImage image(151, 41, QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter p(&image);
    p.setPen(QColor(0x3a, 0x4d, 0x63));
    p.drawRect(0, 0, 150, 40);
    p.setPen(QColor(0x05, 0x09, 0x0d));
    p.drawLine(1, 1, 149, 1);
    p.drawLine(1, 1, 1, 39);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kLit);
    p.drawEllipse(QRectF(58.5, 12, 4, 4));
    p.drawEllipse(QRectF(57.5, 25, 4, 4));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(UiFont(9, true));
    p.setPen(QColor(0x7f, 0x9d, 0xb8));
    p.drawText(QRect(119, 4, 29, 13), Qt::AlignCenter, "sec");
    return image;
}

// Tree check states 225 unchecked, 226 checked, 227 grey (not selectable): 16 x 16.
QImage CheckState(int state)
{
    QImage image(16, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QRect box(2, 2, 11, 11);
    const bool grey = state == 3;
    QLinearGradient fill(box.topLeft(), box.bottomRight());
    fill.setColorAt(0, grey ? QColor(0xd6, 0xd9, 0xdd) : QColor(0xe4, 0xea, 0xf2));
    fill.setColorAt(1, grey ? QColor(0xe8, 0xea, 0xec) : QColor(0xff, 0xff, 0xff));
    p.fillRect(box, fill);
    p.setPen(grey ? QColor(0xa6, 0xab, 0xb1) : QColor(0x3f, 0x5f, 0x86));
    p.drawRect(box);
    if (state == 2) {
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(QPen(QColor(0x1f, 0x7a, 0x2e), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{4.5, 8.0}, {6.8, 10.5}, {11.0, 4.8}}));
    } else if (grey) {
        p.fillRect(QRect(5, 7, 6, 2), QColor(0xa6, 0xab, 0xb1));
    }
    return image;
}

// Cursor 184: a pointing hand, hot spot at the fingertip (6, 1).
QImage HandCursor()
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath hand;
    hand.moveTo(5, 3);
    hand.quadTo(5, 0.5, 7, 0.5);
    hand.quadTo(9, 0.5, 9, 3);
    hand.lineTo(9, 10);
    hand.quadTo(9, 8.5, 11, 8.5);
    hand.quadTo(13, 8.5, 13, 10.5);
    hand.quadTo(13, 9, 15, 9);
    hand.quadTo(17, 9, 17, 11);
    hand.quadTo(17, 10, 19, 10);
    hand.quadTo(21, 10, 21, 12);
    hand.lineTo(21, 18);
    hand.quadTo(21, 22, 18.5, 24);
    hand.lineTo(18.5, 26);
    hand.lineTo(8.5, 26);
    hand.lineTo(8.5, 24);
    hand.quadTo(5, 20, 2.5, 15);
    hand.quadTo(1.5, 12.5, 3.5, 12);
    hand.quadTo(4.5, 11.8, 5, 13);
    hand.closeSubpath();
    p.setPen(QPen(Qt::black, 1.2));
    p.setBrush(Qt::white);
    p.drawPath(hand);
    p.setPen(QPen(QColor(0x60, 0x60, 0x60), 0.9));
    p.drawLine(QPointF(13, 11), QPointF(13, 16));
    p.drawLine(QPointF(17, 12), QPointF(17, 16));
    p.drawLine(QPointF(9, 10), QPointF(9, 16));
    p.end();
    image.setText("HotSpot", "6,1");
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <res folder>\n");
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    if (argc > 3 && QByteArray(argv[2]) == "--preview") g_preview = QString::fromLocal8Bit(argv[3]);
    bool ok = true;
    for (int i = 0; i < 4; ++i)
        ok &= Save(PageBar(i), QString("bitmaps/%1.bmp").arg(176 + i));
    ok &= Save(DigitStrip(24, 34, 3.0, 4.0), "bitmaps/150.bmp");
    ok &= Save(TimeLeftBackground(), "bitmaps/151.bmp");
    ok &= Save(DigitStrip(12, 17, 1.5, 2.2), "bitmaps/152.bmp");
    for (int s = 1; s <= 3; ++s)
        ok &= Save(CheckState(s), QString("bitmaps/%1.bmp").arg(224 + s));
    ok &= Save(HandCursor(), "cursors/184.png");
    return ok ? 0 : 1;
}
