// Draws the decoration pictures of the picture editor: one folder per category, PNG files with
// alpha, 128 x 128. The editor leaves pure black out when it draws a decoration, so outlines use a
// dark grey, never black.
// Usage: decorgen <decorate_pics folder>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

// The drawing functions place their shapes with literal coordinates on this 128 x 128 square, so
// changing the size alone crops or pads the pictures instead of scaling them.
constexpr int kSize = 128;
// Also fills Fish's pupil and Smiley's eyes, so those areas are kept by the editor as well as the
// outlines.
const QColor kOutline(0x30, 0x2a, 0x28);

// The stroke is centred on the path: a width of 4 covers 2 pixels on either side, so shapes must
// stay at least that far from the canvas edge. The round joins keep sharp corners, such as ear and
// star tips, from growing long spikes.
QPen Outline(double width = 4)
{
    return QPen(kOutline, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Walks around the centre in steps of pi / points, alternating the two radii. Starting at -pi/2
// puts the first outer tip straight up, because y grows downwards. With 5 points there are 10
// corners 36 degrees apart: outer at -90, inner at -54, and so on.
QPainterPath Star(QPointF c, double outer, double inner, int points)
{
    QPainterPath path;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 ? inner : outer;
        const QPointF p(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        // A new path starts at (0, 0), so the first corner must be a move; a line would draw a
        // stray edge from the canvas corner.
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    // Draws the last edge back to the first tip and joins the outline there instead of leaving two
    // loose ends.
    path.closeSubpath();
    return path;
}

// Fits the heart into the rectangle with four curves: from the notch over the left lobe, down to
// the bottom tip, then the mirrored way back up. The last curve ends on the start point, so the
// path is closed. For the rectangle (10, 14, 108, 102) the notch is at (64, 42.56) and the tip at
// (64, 116).
QPainterPath Heart(QRectF r)
{
    QPainterPath path;
    const double w = r.width(), h = r.height(), x = r.x(), y = r.y();
    path.moveTo(x + w / 2, y + h * 0.28);
    path.cubicTo(x + w * 0.5, y, x, y, x, y + h * 0.33);
    path.cubicTo(x, y + h * 0.6, x + w * 0.35, y + h * 0.75, x + w / 2, y + h);
    path.cubicTo(x + w * 0.65, y + h * 0.75, x + w, y + h * 0.6, x + w, y + h * 0.33);
    path.cubicTo(x + w, y, x + w * 0.5, y, x + w / 2, y + h * 0.28);
    return path;
}

void Cat(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(0xf0, 0x9a, 0x3e));
    QPainterPath head;
    head.moveTo(24, 56);
    head.lineTo(30, 14);
    head.lineTo(52, 36);
    head.lineTo(76, 36);
    head.lineTo(98, 14);
    head.lineTo(104, 56);
    // One curve makes both cheeks and the chin. It does not reach its control points at y = 100:
    // halfway along it is at (64, 89), which is the lowest point of the head.
    head.cubicTo(110, 100, 18, 100, 24, 56);
    p.drawPath(head);
    p.setBrush(QColor(0x6a, 0xb8, 0x4e));
    p.drawEllipse(QPointF(46, 60), 8, 10);
    p.drawEllipse(QPointF(82, 60), 8, 10);
    p.setBrush(QColor(0xf4, 0x7f, 0x9a));
    p.drawPolygon(QPolygonF({QPointF(58, 74), QPointF(70, 74), QPointF(64, 81)}));
    // The sign mirrors the whiskers about x = 64: -1 runs from 50 to 18, and 1 from 78 to 110.
    for (int s : {-1, 1}) {
        p.drawLine(QPointF(64 + s * 14, 80), QPointF(64 + s * 46, 74));
        p.drawLine(QPointF(64 + s * 14, 84), QPointF(64 + s * 46, 88));
    }
}

void Fish(QPainter& p)
{
    p.setPen(Outline());
    // Gradient points are canvas coordinates, here the top and bottom of the body, so the tail
    // drawn with the same brush matches it in shade at equal height.
    QLinearGradient g(0, 30, 0, 98);
    g.setColorAt(0, QColor(0x4f, 0xb3, 0xe8));
    g.setColorAt(1, QColor(0x1d, 0x6f, 0xb8));
    p.setBrush(g);
    // The tail comes before the body, which then covers the tail's tip at x = 84.
    p.drawPolygon(QPolygonF({QPointF(84, 64), QPointF(122, 34), QPointF(114, 64), QPointF(122, 94)}));
    p.drawEllipse(QRectF(8, 30, 92, 68));
    p.setBrush(QColor(0xfa, 0xfa, 0xf4));
    p.drawEllipse(QPointF(32, 56), 9, 9);
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(34, 56), 4, 4);
    p.setBrush(Qt::NoBrush);
    // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. From -60
    // over 120 degrees gives the right-hand side of the ellipse, a gill bulging towards the tail.
    p.drawArc(QRectF(50, 40, 30, 48), -60 * 16, 120 * 16);
}

void Bird(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(0xe8, 0x3a, 0x3a));
    p.drawEllipse(QRectF(22, 38, 80, 70));
    // The head is painted over the body and hides the body's outline where the two overlap.
    p.drawEllipse(QRectF(58, 18, 46, 46));
    p.setBrush(QColor(0xff, 0xc4, 0x2e));
    p.drawPolygon(QPolygonF({QPointF(102, 36), QPointF(124, 44), QPointF(102, 52)}));
    p.setBrush(QColor(0xb8, 0x22, 0x28));
    p.drawPolygon(QPolygonF({QPointF(30, 64), QPointF(4, 58), QPointF(22, 84)}));
    p.drawEllipse(QRectF(40, 62, 40, 24));
    p.setBrush(QColor(0xfa, 0xfa, 0xf4));
    p.drawEllipse(QPointF(86, 36), 6, 6);
    // The legs start at y = 106, just inside the body's lower edge, so that no gap shows between
    // them.
    p.drawLine(QPointF(56, 106), QPointF(52, 122));
    p.drawLine(QPointF(70, 106), QPointF(74, 122));
}

void Hat(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(0x3a, 0x40, 0x6a));
    p.drawEllipse(QRectF(6, 84, 116, 26));
    // The crown of the hat goes over the brim and hides its middle; the band below has the same
    // left edge and width, so their side outlines coincide.
    p.drawRoundedRect(QRectF(30, 20, 68, 76), 6, 6);
    p.setBrush(QColor(0xd8, 0x3b, 0x4c));
    p.drawRect(QRectF(30, 74, 68, 14));
}

void BowTie(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(0xc8, 0x2a, 0x8e));
    p.drawPolygon(QPolygonF({QPointF(64, 64), QPointF(10, 30), QPointF(10, 98)}));
    p.drawPolygon(QPolygonF({QPointF(64, 64), QPointF(118, 30), QPointF(118, 98)}));
    p.setBrush(QColor(0xf2, 0x6c, 0xbc));
    // The knot is drawn last of the shapes to cover the point (64, 64) where both wings meet.
    p.drawRoundedRect(QRectF(52, 50, 24, 28), 5, 5);
    p.setPen(QPen(QColor(0xfa, 0xe0, 0xf0), 3));
    // Three dots step diagonally outwards on each wing: on the right at (90, 52), (102, 64) and
    // (114, 76), on the left mirrored about x = 64.
    for (int s : {-1, 1})
        for (int k = 0; k < 3; ++k)
            p.drawPoint(QPointF(64 + s * (26 + k * 12), 52 + k * 12));
}

void Crown(QPainter& p)
{
    p.setPen(Outline());
    QLinearGradient g(0, 20, 0, 104);
    g.setColorAt(0, QColor(0xff, 0xe0, 0x5a));
    g.setColorAt(1, QColor(0xe0, 0x9a, 0x12));
    p.setBrush(g);
    p.drawPolygon(QPolygonF({QPointF(12, 100), QPointF(8, 34), QPointF(38, 64), QPointF(64, 20),
                             QPointF(90, 64), QPointF(120, 34), QPointF(116, 100)}));
    p.setBrush(QColor(0x2e, 0x8c, 0xe0));
    p.drawEllipse(QPointF(64, 80), 9, 9);
    p.setBrush(QColor(0xe0, 0x30, 0x40));
    p.drawEllipse(QPointF(34, 84), 7, 7);
    p.drawEllipse(QPointF(94, 84), 7, 7);
}

void Glasses(QPainter& p)
{
    p.setPen(Outline(6));
    // The lenses are translucent and the canvas below is empty, so the saved picture lets the
    // photo show through them.
    p.setBrush(QColor(0x40, 0x90, 0xd0, 150));
    p.drawRoundedRect(QRectF(8, 42, 48, 40), 14, 14);
    p.drawRoundedRect(QRectF(72, 42, 48, 40), 14, 14);
    p.setBrush(Qt::NoBrush);
    // From 20 to 160 degrees is the upper part of the ellipse. The bridge therefore arches
    // upwards, and its ends, at about x = 53 and 75, land on the two frames.
    p.drawArc(QRectF(52, 44, 24, 20), 20 * 16, 140 * 16);
    p.setPen(QPen(QColor(0xf0, 0xf8, 0xff, 200), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(18, 56), QPointF(28, 50));
    p.drawLine(QPointF(82, 56), QPointF(92, 50));
}

void Moustache(QPainter& p)
{
    p.setPen(Outline(3));
    p.setBrush(QColor(0x6e, 0x42, 0x22));
    // The right half repeats the left in reverse order with x replaced by 128 - x; move a point on
    // one side and its partner must move too.
    QPainterPath path;
    path.moveTo(64, 56);
    path.cubicTo(50, 40, 30, 50, 24, 66);
    path.cubicTo(16, 74, 6, 70, 4, 60);
    path.cubicTo(4, 88, 40, 92, 64, 74);
    path.cubicTo(88, 92, 124, 88, 124, 60);
    path.cubicTo(122, 70, 112, 74, 104, 66);
    path.cubicTo(98, 50, 78, 40, 64, 56);
    p.drawPath(path);
}

void Smiley(QPainter& p)
{
    p.setPen(Outline());
    // The bright centre lies up and left of the face's own centre (64, 64), which gives the disc
    // its round look.
    QRadialGradient g(QPointF(50, 44), 70);
    g.setColorAt(0, QColor(0xff, 0xf0, 0x80));
    g.setColorAt(1, QColor(0xf5, 0xb8, 0x14));
    p.setBrush(g);
    p.drawEllipse(QRectF(8, 8, 112, 112));
    p.setBrush(kOutline);
    p.drawEllipse(QPointF(46, 50), 7, 11);
    p.drawEllipse(QPointF(82, 50), 7, 11);
    p.setBrush(Qt::NoBrush);
    p.setPen(Outline(6));
    // The negative span runs clockwise from -30 to -150 degrees, through the bottom of the
    // ellipse, which makes the mouth smile.
    p.drawArc(QRectF(34, 52, 60, 44), -30 * 16, -120 * 16);
}

void StarMark(QPainter& p)
{
    p.setPen(Outline());
    QRadialGradient g(QPointF(64, 60), 60);
    g.setColorAt(0, QColor(0xff, 0xf4, 0x9a));
    g.setColorAt(1, QColor(0xff, 0xb0, 0x10));
    p.setBrush(g);
    // The centre is below the middle of the canvas because a five-pointed star reaches 60 up but
    // only 60 * cos(36), about 48.5, down. It thus spans y from 8 to about 116.5.
    p.drawPath(Star(QPointF(64, 68), 60, 26, 5));
}

void HeartMark(QPainter& p)
{
    p.setPen(Outline());
    QLinearGradient g(0, 14, 0, 116);
    g.setColorAt(0, QColor(0xff, 0x6a, 0x8a));
    g.setColorAt(1, QColor(0xc8, 0x10, 0x3a));
    p.setBrush(g);
    p.drawPath(Heart(QRectF(10, 14, 108, 102)));
    p.setPen(QPen(QColor(0xff, 0xd8, 0xe0), 6, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(24, 26, 36, 36), 100 * 16, 60 * 16);
}

void ArrowMark(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(0x2c, 0xb0, 0x5c));
    p.drawPolygon(QPolygonF({QPointF(8, 48), QPointF(70, 48), QPointF(70, 16), QPointF(122, 64),
                             QPointF(70, 112), QPointF(70, 80), QPointF(8, 80)}));
}

void Balloon(QPainter& p)
{
    p.setPen(Outline(3));
    // The string comes first so that the balloon and its knot cover the upper end.
    p.drawLine(QPointF(64, 96), QPointF(58, 124));
    p.setPen(Outline());
    QRadialGradient g(QPointF(50, 36), 64);
    g.setColorAt(0, QColor(0x9c, 0xd8, 0xff));
    g.setColorAt(1, QColor(0x22, 0x70, 0xd8));
    p.setBrush(g);
    p.drawEllipse(QRectF(24, 6, 80, 90));
    p.drawPolygon(QPolygonF({QPointF(64, 94), QPointF(56, 104), QPointF(72, 104)}));
}

void Flower(QPainter& p)
{
    p.setPen(Outline(3));
    p.setBrush(QColor(0xf2, 0x8c, 0xd8));
    // Each petal is the same upright ellipse, turned about the centre. Saving and restoring the
    // painter keeps the moves and turns from adding up. The petals begin 10 pixels from the
    // centre, under the disc of radius 18 drawn afterwards.
    for (int i = 0; i < 6; ++i) {
        p.save();
        p.translate(64, 64);
        p.rotate(i * 60);
        p.drawEllipse(QRectF(-16, -58, 32, 48));
        p.restore();
    }
    p.setBrush(QColor(0xff, 0xd2, 0x30));
    p.drawEllipse(QPointF(64, 64), 18, 18);
}

void Bubble(QPainter& p)
{
    p.setPen(Outline());
    p.setBrush(QColor(0xfc, 0xfc, 0xf2));
    QPainterPath path;
    path.addRoundedRect(QRectF(6, 12, 116, 78), 24, 24);
    QPainterPath tail;
    tail.moveTo(30, 80);
    tail.lineTo(22, 120);
    tail.lineTo(58, 86);
    tail.closeSubpath();
    // Uniting the two shapes removes the edges inside the overlap; drawn apart, an outline would
    // cut the tail off from the bubble.
    p.drawPath(path.united(tail));
    p.setBrush(QColor(0x50, 0x60, 0x78));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(40 + i * 24, 51), 7, 7);
}

// One output picture: the category becomes the subfolder and the name the file name without its
// ending. The function draws on a transparent canvas and need not restore the painter.
struct Decoration
{
    const char* category;
    const char* name;
    std::function<void(QPainter&)> draw;
};

// Each picture gets a fresh image and painter, so pens, brushes and transforms cannot leak from
// one decoration to the next.
bool Write(const QString& root, const Decoration& d)
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so the background has to be cleared before anything is
    // drawn.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    d.draw(p);
    // Painting is ended before the image is read for saving.
    p.end();
    const QString folder = root + "/" + d.category;
    QDir().mkpath(folder);
    const QString path = folder + "/" + d.name + ".png";
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    std::printf("%s/%s.png\n", d.category, d.name);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: decorgen <decorate_pics folder>\n");
        return 2;
    }
    const Decoration decorations[] = {
        {"Animal", "cat", Cat},        {"Animal", "fish", Fish},         {"Animal", "bird", Bird},
        {"Dress", "hat", Hat},         {"Dress", "bowtie", BowTie},      {"Dress", "crown", Crown},
        {"Face", "glasses", Glasses},  {"Face", "moustache", Moustache}, {"Face", "smiley", Smiley},
        {"Mark", "star", StarMark},    {"Mark", "heart", HeartMark},     {"Mark", "arrow", ArrowMark},
        {"Other", "balloon", Balloon}, {"Other", "flower", Flower},      {"Other", "bubble", Bubble},
    };
    bool ok = true;
    // Write stands to the left of the && so that it still runs after an earlier failure: the
    // remaining pictures are attempted, and the exit code reports that one failed.
    for (const Decoration& d : decorations)
        ok = Write(QString::fromLocal8Bit(argv[1]), d) && ok;
    return ok ? 0 : 1;
}
