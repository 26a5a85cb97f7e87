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
#include <QRadialGradient>
#include <cstdio>

namespace {

// Paints pictures in memory with QPainter and writes them under the res folder, the file name
// being the number a resource is loaded by. main reads the two folders into g_root and g_preview,
// which must happen before the first Save, then hands image after image to Save and folds the
// results into one exit code. Toolbar and dialog buttons take a detour: they are painted on a
// transparent Canvas by shared glyph helpers, and Keyed then flattens them onto a matte colour.
// Cursors and icons skip that step and keep their alpha as PNG.
const QColor kKey(255, 0, 255);
// Set once in main and read by Save as the base of the relative paths, such as "bitmaps/176.bmp".
QString g_root;
QString g_preview; // when set, each image is also written there enlarged, to look at

// The enlargement has no smoothing hint set, so source pixels turn into plain blocks and stray
// edge colours can be seen.
void WritePreview(const QImage& image, const QString& relative)
{
    // An empty folder name means that no preview was asked for.
    if (g_preview.isEmpty()) return;
    // Small art is enlarged most: a 25 pixel button becomes 200 wide at 8x, the 151 pixel time
    // panel 604 at 4x, and the 524 pixel page bar 1048 at 2x.
    const int scale = image.width() > 200 ? 2 : (image.width() > 40 ? 4 : 8);
    QImage big(image.width() * scale, image.height() * scale, QImage::Format_RGB32);
    // Transparent pixels of cursors and icons let this colour through, since the copy itself has
    // no alpha.
    big.fill(QColor(0x2f, 0x47, 0x65));
    QPainter p(&big);
    p.drawImage(big.rect(), image);
    p.end();
    QDir().mkpath(g_preview);
    // The slash is replaced to keep the previews in one flat folder: "bitmaps/176.bmp" becomes
    // "bitmaps_176.bmp.png".
    big.save(g_preview + "/" + QString(relative).replace('/', '_') + ".png");
}

// Writes one image below g_root and returns false if that fails, leaving it to the caller to carry
// on with the next. The extension in the relative path selects the format: ".bmp" gives BMP, and
// anything else is written as PNG.
bool Save(const QImage& image, const QString& relative)
{
    const QString path = g_root + "/" + relative;
    // QImage::save does not create folders, so bitmaps, cursors and icons are made here on demand.
    QDir().mkpath(QFileInfo(path).absolutePath());
    const bool bmp = relative.endsWith(".bmp");
    // Bitmaps go out as plain 24-bit colour without alpha, so transparency has to be expressed as
    // the key colour before this point. PNG images pass through unchanged, which keeps their alpha
    // and the HotSpot text of the cursors.
    const QImage out = bmp ? image.convertToFormat(QImage::Format_RGB888) : image;
    if (!out.save(path, bmp ? "BMP" : "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    WritePreview(image, relative);
    std::printf("%s %dx%d\n", qPrintable(relative), image.width(), image.height());
    return true;
}

// The size is in pixels rather than points, so captions keep their size whatever resolution the
// platform reports. Full hinting snaps the strokes to the pixel grid, which keeps text of 9 to 13
// pixels crisp.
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
    // Drawn without a mnemonic flag, so the ampersand in "Structure & Music" appears as written.
    const char* caption;
};
const PageTab kPageTabs[] = {{"Photos"}, {"Effects"}, {"Structure & Music"}, {"Output"}};

// Outlines a tab with two rounded upper corners and a square foot. QRect::right() and bottom()
// name the last pixel inside, one less than the geometric edge, hence the + 1 on those sides. The
// radius must not exceed half the width, or the two curves would cross.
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
    // What the tabs leave uncovered stays in the key colour: the gaps between cells and the strip
    // above the lower, unselected tabs.
    image.fill(kKey);
    QPainter p(&image);
    // 524 / 4 gives 131 pixels without remainder, so the cells tile the bar exactly.
    const int cellWidth = width / cells;
    for (int i = 0; i < cells; ++i) {
        const bool on = i == selected;
        // The selected tab starts at row 1 and the others at row 4, yet both reach the last row,
        // 26. TabShape then puts the foot line at y 27, just outside the image, so the tabs look
        // open at the bottom. Horizontally, cell 0 has its outline at x 1 and 129, leaving columns
        // 0 and 130 as the gap.
        const QRect r(i * cellWidth + 1, on ? 1 : 4, cellWidth - 3, height - (on ? 1 : 4));
        QLinearGradient fill(r.topLeft(), r.bottomLeft());
        fill.setColorAt(0, on ? QColor(0xfb, 0xfd, 0xff) : QColor(0x5b, 0x7b, 0xa4));
        fill.setColorAt(1, on ? QColor(0xdc, 0xe6, 0xf2) : QColor(0x34, 0x4f, 0x72));
        const QPainterPath shape = TabShape(r, 5);
        // Has to be off before the fill and the outline: a smoothed edge would mix with the
        // magenta and no longer match the key. The caption may be smoothed because it lies wholly
        // on the tab's own fill.
        p.setRenderHint(QPainter::Antialiasing, false);
        p.fillPath(shape, fill);
        p.setPen(on ? QColor(0x8f, 0xa9, 0xc9) : QColor(0x22, 0x36, 0x50));
        p.drawPath(shape);
        if (!on) {
            p.setPen(QColor(0x7d, 0x9c, 0xc3));
            p.drawLine(r.left() + 4, r.top() + 1, r.right() - 4, r.top() + 1);
        } else {
            // A two-pixel orange stripe marks the selected tab; its upper row is one pixel shorter
            // at both ends to follow the rounded corners.
            p.setPen(QColor(0xf0, 0xa0, 0x30));
            p.drawLine(r.left() + 5, r.top() + 1, r.right() - 5, r.top() + 1);
            p.drawLine(r.left() + 4, r.top() + 2, r.right() - 4, r.top() + 2);
        }
        p.setRenderHint(QPainter::TextAntialiasing, true);
        p.setFont(UiFont(12, true));
        // The selected caption's box starts lower to clear the orange stripe.
        const QRect text = r.adjusted(2, on ? 3 : 1, -2, 0);
        if (!on) {
            // A dark copy one pixel lower is drawn first and the light caption over it, giving a
            // shadow. The order matters, as the later text covers the earlier.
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
// Unlit segments are painted too, in a shade just above the panel, so the whole figure stays
// faintly visible behind the lit part.
const QColor kLit(0x6c, 0xf2, 0x8a);
const QColor kUnlit(0x1b, 0x2a, 0x25);
// Indexed by digit. Bit s switches on the segment that Segment returns for index s, so the order
// of the cases there and the bits here must change together.
constexpr unsigned char kSegments[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};

// Returns one bar as a six-sided polygon with pointed ends. Indexes run clockwise from the top
// bar, 0 to 5, and 6 is the middle one. Centre lines lie half a thickness inside the box, so the
// outer bars touch its edges without crossing them.
QPolygonF Segment(int index, QRectF box, double t)
{
    const double l = box.left(), r = box.right(), top = box.top(), b = box.bottom();
    // h is half the bar thickness and g the gap kept before a joint. For t = 4 these are 2 and
    // 1.4, so a horizontal bar has its points 1.4 inside the box and reaches full thickness 3.4
    // inside.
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

// Relies on the caller for the pen and for smoothing: DigitStrip turns the pen off, as an outline
// would thicken the bars and close the gaps between them. The digit must be 0 to 9, because it
// indexes kSegments unchecked.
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

// Lays the digits 0 to 9 side by side in equal cells, so digit d starts at x = d * cellWidth. A
// display can pick a digit by that offset alone.
QImage DigitStrip(int cellWidth, int cellHeight, double margin, double thickness)
{
    QImage image(cellWidth * 10, cellHeight, QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    for (int d = 0; d < 10; ++d) {
        // The slant pushes the upper parts to the right, so 8 percent of the cell width is held
        // back for it. In a 24 x 34 cell with margin 3 the box runs from x 3 to 19.08; the upper
        // right bar then leans out to about 20.9 and still stays within the margin.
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
    // An unsmoothed outline covers one pixel more than the given width and height, so 150 x 40
    // reaches the last column and row of the 151 x 41 image.
    p.drawRect(0, 0, 150, 40);
    p.setPen(QColor(0x05, 0x09, 0x0d));
    // Darker lines inside the top and left edges make the panel look sunken.
    p.drawLine(1, 1, 149, 1);
    p.drawLine(1, 1, 1, 39);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kLit);
    // The colon stands between the hours, which end at x 56, and the minutes at 65. The lower dot
    // sits one pixel further left to match the digits' slant: 13 pixels of height times 0.08 is
    // about 1.
    p.drawEllipse(QRectF(58.5, 12, 4, 4));
    p.drawEllipse(QRectF(57.5, 25, 4, 4));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setFont(UiFont(9, true));
    p.setPen(QColor(0x7f, 0x9d, 0xb8));
    // The label fills the space over the small seconds digits, which begin at y 20.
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
    // The outline lands on column and row 13, one past the fill, so the finished box covers pixels
    // 2 to 13. The grey bar below, from x 5 to 10, is centred in that span.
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

// The hand cursor (IDC_HAND_CURSOR): a pointing hand, hot spot at the fingertip (6, 1).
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
    // Short grey lines below the notches between the fingers; they are drawn after the white fill,
    // which would otherwise hide them.
    p.drawLine(QPointF(13, 11), QPointF(13, 16));
    p.drawLine(QPointF(17, 12), QPointF(17, 16));
    p.drawLine(QPointF(9, 10), QPointF(9, 16));
    p.end();
    // Travels inside the PNG as a text entry. The coordinates are in pixels of this 32 x 32 image,
    // so they must be changed along with the path if the fingertip moves.
    image.setText("HotSpot", "6,1");
    return image;
}

// Image-button art. Anti-aliased edges are blended onto the colour of the window the button sits on
// (its "matte"); only fully uncovered pixels become the magenta key, so no pink fringe shows.
// One double-headed arrow through the centre of a 32 x 32 cursor at the angle (degrees), or two
// crossed ones: the move and size cursors (IDC_MOVE_CURSOR, IDC_SIZE_NWSE_CURSOR, IDC_SIZE_WE_CURSOR,
// IDC_SIZE_NS_CURSOR, IDC_SIZE_NESW_CURSOR). Hot spot in the centre.
QImage SizeCursor(std::initializer_list<double> angles)
{
    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath arrow; // along the x axis, centred at 0
    arrow.moveTo(-11, 0);
    arrow.lineTo(-6, -5);
    arrow.lineTo(-6, -1.6);
    arrow.lineTo(6, -1.6);
    arrow.lineTo(6, -5);
    arrow.lineTo(11, 0);
    arrow.lineTo(6, 5);
    arrow.lineTo(6, 1.6);
    arrow.lineTo(-6, 1.6);
    arrow.lineTo(-6, 5);
    arrow.closeSubpath();
    QPainterPath shape;
    // Uniting the outlines makes two crossed arrows one shape, so the white border follows the
    // outer contour and does not cut through the middle. The first pass unites with an empty path
    // and just gives the arrow itself.
    for (double angle : angles)
        shape = shape.united(QTransform().rotate(angle).map(arrow));
    p.translate(16, 16);
    // The 2-pixel white pen is centred on the contour, so half of it falls inside the arrow. The
    // second pass without a pen paints that inner half black again and leaves a one-pixel white
    // rim, which keeps the cursor visible on dark ground.
    p.setPen(QPen(Qt::white, 2.0));
    p.setBrush(Qt::black);
    p.drawPath(shape);
    p.setPen(Qt::NoPen);
    p.drawPath(shape);
    p.end();
    image.setText("HotSpot", "16,16");
    return image;
}

// Flattens a transparent image into an opaque one. With keyUncovered set, pixels of alpha 0 become
// the key colour; with it off they come out as pure matte. The matte has to equal the colour of
// the window behind, because it is baked into the edge pixels.
QImage Keyed(const QImage& argb, const QColor& matte, bool keyUncovered = true)
{
    QImage out(argb.size(), QImage::Format_RGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            // QImage::pixel gives colour that is not multiplied by alpha, which the mix below
            // depends on.
            const QRgb c = argb.pixel(x, y);
            const int a = qAlpha(c);
            if (a == 0 && keyUncovered) {
                out.setPixel(x, y, kKey.rgb());
                continue;
            }
            // Weights the glyph by alpha and the matte by the rest, per channel. White at alpha
            // 128 over a matte value of 31 gives (255 * 128 + 31 * 127) / 255 = 143; alpha 255
            // returns the glyph's value unchanged.
            auto mix = [a](int fg, int bg) { return (fg * a + bg * (255 - a)) / 255; };
            out.setPixel(
                x, y,
                qRgb(mix(qRed(c), matte.red()), mix(qGreen(c), matte.green()), mix(qBlue(c), matte.blue())));
        }
    }
    return out;
}

// The transparent start is what Keyed relies on to tell untouched pixels from painted ones.
QImage Canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// These mattes must follow the backgrounds of the windows: if one changes there, the buttons on it
// need to be drawn anew, or their smoothed edges show the old colour.
const QColor kPageMatte(0xee, 0xf2, 0xf7);   // photos, effects and structure pages
const QColor kDialogMatte(0xe9, 0xee, 0xf5); // dialogs and the output page
const QColor kMainMatte(0x1f, 0x2e, 0x42);   // bottom of the main dialog
// This ink and the accent colours below are shared by the glyph helpers, so a change to one shows
// in several buttons at once.
const QColor kInk(0x2c, 0x4a, 0x6e);
const QColor kAdd(0x2f, 0x9e, 0x44);
const QColor kRemove(0xd6, 0x3a, 0x2a);
const QColor kMove(0x1c, 0x6e, 0xc6);
const QColor kTurn(0x0c, 0x8f, 0x8a);
const QColor kEdit(0xe0, 0x8a, 0x16);

enum class TileState
{
    Normal,
    Hover,
    Pressed
};

// The tile behind a toolbar glyph: none when normal, raised when hovered, sunken when pressed.
void DrawTile(QPainter& p, const QRectF& r, TileState state)
{
    // Painting nothing leaves the surroundings of the glyph at alpha 0, so Keyed turns them into
    // the key colour.
    if (state == TileState::Normal) return;
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    const bool down = state == TileState::Pressed;
    fill.setColorAt(0, down ? QColor(0xb4, 0xc9, 0xe4) : QColor(0xff, 0xff, 0xff));
    fill.setColorAt(1, down ? QColor(0xd8, 0xe4, 0xf2) : QColor(0xd2, 0xe1, 0xf3));
    p.setPen(QPen(down ? QColor(0x3f, 0x6e, 0xa8) : QColor(0x7f, 0x9c, 0xc2), 1.0));
    p.setBrush(fill);
    // The half-pixel inset puts the one-pixel outline on pixel centres, where smoothing does not
    // spread it over two rows.
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// A small landscape in a white frame, used by toolbar, tree, icon and default image alike. Hills
// and sun are placed by fractions of the inner box, while the 2-unit border, the pen and the sun's
// radius are fixed and grow only with the painter's scale. It leaves the painter without a pen and
// with a yellow brush, so callers set both again before drawing on.
void Photo(QPainter& p, const QRectF& r)
{
    p.setPen(QPen(kInk, 1.2));
    p.setBrush(Qt::white);
    p.drawRoundedRect(r, 1.5, 1.5);
    const QRectF in = r.adjusted(2, 2, -2, -2);
    QLinearGradient sky(in.topLeft(), in.bottomLeft());
    sky.setColorAt(0, QColor(0x9c, 0xcb, 0xf2));
    sky.setColorAt(1, QColor(0xd9, 0xee, 0xff));
    p.setPen(Qt::NoPen);
    p.fillRect(in, sky);
    p.setBrush(QColor(0x4f, 0x9a, 0x4a));
    p.drawPolygon(QPolygonF({in.bottomLeft(),
                             {in.left() + in.width() * 0.4, in.top() + in.height() * 0.35},
                             {in.left() + in.width() * 0.65, in.top() + in.height() * 0.7},
                             {in.left() + in.width() * 0.8, in.top() + in.height() * 0.5},
                             in.bottomRight()}));
    p.setBrush(QColor(0xff, 0xd4, 0x3b));
    p.drawEllipse(QPointF(in.left() + in.width() * 0.78, in.top() + in.height() * 0.28), 1.6, 1.6);
}

// Draws the back with its tab first and the lighter front flap over its lower part. The flap
// sticks out 1.5 to the right of r, so callers must leave that room: the import glyph's box ends
// at x 19 and the flap at 20.5.
void Folder(QPainter& p, const QRectF& r)
{
    QPainterPath back;
    back.moveTo(r.left(), r.bottom());
    back.lineTo(r.left(), r.top() + 1);
    back.lineTo(r.left() + r.width() * 0.38, r.top() + 1);
    back.lineTo(r.left() + r.width() * 0.48, r.top() + r.height() * 0.2);
    back.lineTo(r.right(), r.top() + r.height() * 0.2);
    back.lineTo(r.right(), r.bottom());
    back.closeSubpath();
    p.setPen(QPen(QColor(0x9a, 0x6a, 0x10), 1.1));
    p.setBrush(QColor(0xf0, 0xb8, 0x3c));
    p.drawPath(back);
    QLinearGradient front(r.topLeft(), r.bottomLeft());
    front.setColorAt(0, QColor(0xff, 0xe0, 0x8a));
    front.setColorAt(1, QColor(0xf5, 0xc0, 0x48));
    p.setBrush(front);
    p.drawPolygon(QPolygonF({{r.left() + r.width() * 0.12, r.top() + r.height() * 0.38},
                             {r.right() + 1.5, r.top() + r.height() * 0.38},
                             {r.right(), r.bottom()},
                             {r.left(), r.bottom()}}));
}

// A round badge with a plus or a cross, bottom right of a glyph.
void Badge(QPainter& p, QPointF centre, double radius, const QColor& color, bool plus)
{
    p.setPen(QPen(Qt::white, 1.2));
    p.setBrush(color);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    const double a = radius * 0.5;
    if (plus) {
        p.drawLine(centre - QPointF(a, 0), centre + QPointF(a, 0));
        p.drawLine(centre - QPointF(0, a), centre + QPointF(0, a));
    } else {
        p.drawLine(centre - QPointF(a, a), centre + QPointF(a, a));
        p.drawLine(centre + QPointF(-a, a), centre + QPointF(a, -a));
    }
}

// The head is half the width high and the shaft two fifths of the width across. In the toolbar's
// box of 15 x 17 at (5, 4), the head spans y 4 to 11.5 and the shaft, 6 wide, goes down to 21.
void Arrow(QPainter& p, const QRectF& r, bool up)
{
    const double cx = r.center().x(), top = r.top(), bottom = r.bottom(), w = r.width();
    QPolygonF arrow({{cx, top},
                     {cx + w / 2, top + w / 2},
                     {cx + w / 5, top + w / 2},
                     {cx + w / 5, bottom},
                     {cx - w / 5, bottom},
                     {cx - w / 5, top + w / 2},
                     {cx - w / 2, top + w / 2}});
    // Mirrors the points about the middle of the box: with top 4 and bottom 21, the tip at 4 moves
    // to 21 and the head's base at 11.5 to 13.5.
    if (!up)
        for (QPointF& pt : arrow)
            pt.setY(top + bottom - pt.y());
    QLinearGradient fill(r.topLeft(), r.topRight());
    fill.setColorAt(0, kMove.lighter(135));
    fill.setColorAt(1, kMove);
    p.setPen(QPen(kMove.darker(140), 1.0));
    p.setBrush(fill);
    p.drawPolygon(arrow);
}

// Qt counts arc angles counterclockwise from three o'clock. Start 60 with sweep 250 and start 120
// with sweep -250 are therefore mirror images, each with a 110 degree gap: on the right for left =
// true, on the left otherwise.
void Turn(QPainter& p, const QRectF& r, bool left)
{
    QPainterPath arc;
    const QRectF ring = r.adjusted(2, 2, -2, -2);
    arc.arcMoveTo(ring, left ? 60 : 120);
    arc.arcTo(ring, left ? 60 : 120, left ? 250 : -250);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kTurn, 2.6, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(arc);
    // The arrow head at the start of the arc, pointing along it.
    const QPointF tip = arc.pointAtPercent(0);
    // Flips the horizontal offsets of the head, so that it mirrors together with the arc.
    const double s = left ? 1 : -1;
    p.setPen(Qt::NoPen);
    p.setBrush(kTurn);
    p.drawPolygon(QPolygonF(
        {tip + QPointF(-4.5 * s, -3.5), tip + QPointF(2.5 * s, -4.5), tip + QPointF(0.5 * s, 2.5)}));
}

// One glyph of the toolbar, drawn into the 25 x 25 box.
enum class Glyph
{
    AddPicture,
    DeletePicture,
    MoveUp,
    MoveDown,
    Arrange,
    RotateLeft,
    RotateRight,
    Import,
    ViewMode,
    HideNames,
    EditPicture
};

// Coordinates are absolute in the 25 x 25 box, and smoothing is expected to be on already. Cases
// set pen and brush themselves or through a helper, since the tile or the previous shape leaves
// its own behind. Badges, arrows and the pencil come after the picture they overlap.
void DrawGlyph(QPainter& p, Glyph glyph)
{
    switch (glyph) {
    case Glyph::AddPicture:
        Photo(p, QRectF(3.5, 4.5, 15, 12));
        Badge(p, QPointF(17, 17), 4.6, kAdd, true);
        break;
    case Glyph::DeletePicture:
        Photo(p, QRectF(3.5, 4.5, 15, 12));
        Badge(p, QPointF(17, 17), 4.6, kRemove, false);
        break;
    case Glyph::MoveUp:
        Arrow(p, QRectF(5, 4, 15, 17), true);
        break;
    case Glyph::MoveDown:
        Arrow(p, QRectF(5, 4, 15, 17), false);
        break;
    case Glyph::Arrange:
        for (int i = 0; i < 4; ++i) {
            // i % 2 is the column and i / 2 the row, so i = 1 is the upper right cell, the one
            // picked out in orange.
            const QRectF cell(4.5 + (i % 2) * 8, 4.5 + (i / 2) * 8, 7, 7);
            p.setPen(QPen(kInk, 1.0));
            p.setBrush(i == 1 ? kEdit : QColor(0xc9, 0xdb, 0xf0));
            p.drawRect(cell);
        }
        p.setPen(QPen(kMove, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 20.5), QPointF(19, 20.5));
        p.setPen(Qt::NoPen);
        p.setBrush(kMove);
        p.drawPolygon(QPolygonF({{21.5, 20.5}, {18, 17.8}, {18, 23.2}}));
        break;
    case Glyph::RotateLeft:
        // The picture is one pixel right of centre here and one pixel left for RotateRight, in
        // both cases towards the gap in the ring.
        Photo(p, QRectF(8.5, 9.5, 10, 8));
        Turn(p, QRectF(1, 1, 23, 23), true);
        break;
    case Glyph::RotateRight:
        Photo(p, QRectF(6.5, 9.5, 10, 8));
        Turn(p, QRectF(1, 1, 23, 23), false);
        break;
    case Glyph::Import:
        Folder(p, QRectF(3, 5, 16, 12));
        Badge(p, QPointF(17.5, 17), 4.6, kAdd, true);
        break;
    case Glyph::ViewMode:
        p.setPen(QPen(kInk, 1.0));
        for (int i = 0; i < 3; ++i) {
            p.setBrush(QColor(0x9c, 0xcb, 0xf2));
            p.drawRect(QRectF(4.5, 4.5 + i * 6, 5, 4));
            p.setBrush(Qt::NoBrush);
            // The name line is level with the middle of its thumbnail: the box from 4.5 to 8.5 has
            // its centre at 6.5, and both step down by 6 per row.
            p.drawLine(QPointF(12, 6.5 + i * 6), QPointF(20.5, 6.5 + i * 6));
        }
        break;
    case Glyph::HideNames: {
        QFont font = UiFont(11, true);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRectF(2, 2, 21, 15), Qt::AlignCenter, "Aa");
        p.setPen(QPen(kRemove, 1.8, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 19.5), QPointF(20, 19.5));
        break;
    }
    case Glyph::EditPicture: {
        Photo(p, QRectF(3.5, 6.5, 14, 11));
        // The pencil is drawn upright around its own origin and then turned by 45 degrees, which
        // brings its point to the lower left, near (11, 15.6). Saving and restoring keeps this
        // turn apart from the shift that ToolbarButton may have set.
        p.save();
        p.translate(15.5, 11);
        p.rotate(45);
        p.setPen(QPen(QColor(0x7a, 0x4a, 0x08), 0.9));
        p.setBrush(kEdit);
        p.drawRect(QRectF(-1.8, -7, 3.6, 10));
        p.setBrush(QColor(0xf6, 0xd6, 0xa8));
        p.drawPolygon(QPolygonF({{-1.8, 3}, {1.8, 3}, {0, 6.5}}));
        p.restore();
        break;
    }
    }
}

QImage ToolbarButton(Glyph glyph, TileState state)
{
    QImage image = Canvas(25, 25);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    DrawTile(p, QRectF(0, 0, 25, 25), state);
    // Comes after the tile, so the tile keeps its place and just the glyph moves by a pixel.
    if (state == TileState::Pressed) p.translate(1, 1); // the button itself does not shift its bitmap
    DrawGlyph(p, glyph);
    p.end();
    return Keyed(image, kPageMatte);
}

// 32 x 32 buttons that use one bitmap for all states: always on a tile.
enum class BigGlyph
{
    Add,
    Delete,
    Play,
    Stop,
    Open,
    Save
};

// Unlike the toolbar tiles this one is drawn for each glyph, so just the pixels outside its
// rounded corners end up in the key colour. The dark variant goes with the main dialog's dark
// matte.
QImage BigButton(BigGlyph glyph, const QColor& matte, bool dark)
{
    QImage image = Canvas(32, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QRectF r(0.5, 0.5, 31, 31);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, dark ? QColor(0x5a, 0x7e, 0xaa) : QColor(0xff, 0xff, 0xff));
    fill.setColorAt(1, dark ? QColor(0x2e, 0x4b, 0x70) : QColor(0xcd, 0xdc, 0xee));
    p.setPen(QPen(dark ? QColor(0x8d, 0xaf, 0xd8) : QColor(0x7f, 0x9c, 0xc2), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    switch (glyph) {
    case BigGlyph::Add:
    case BigGlyph::Delete: {
        const QColor c = glyph == BigGlyph::Add ? kAdd : kRemove;
        p.setPen(QPen(c, 4.2, Qt::SolidLine, Qt::RoundCap));
        if (glyph == BigGlyph::Add) {
            p.drawLine(QPointF(9, 16), QPointF(23, 16));
            p.drawLine(QPointF(16, 9), QPointF(16, 23));
        } else {
            p.drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
            p.drawLine(QPointF(10.5, 21.5), QPointF(21.5, 10.5));
        }
        break;
    }
    case BigGlyph::Play:
        p.setPen(QPen(kAdd.darker(130), 1.0));
        p.setBrush(kAdd);
        p.drawPolygon(QPolygonF({{11.5, 8.5}, {24, 16}, {11.5, 23.5}}));
        break;
    case BigGlyph::Stop:
        p.setPen(QPen(kRemove.darker(130), 1.0));
        p.setBrush(kRemove);
        p.drawRoundedRect(QRectF(10, 10, 12, 12), 1.5, 1.5);
        break;
    case BigGlyph::Open:
        Folder(p, QRectF(6, 8, 20, 16));
        break;
    case BigGlyph::Save: {
        // The disk is built up from back to front: body, metal shutter at the top, the slot in the
        // shutter, then the label at the bottom.
        const QRectF disk(7.5, 7.5, 17, 17);
        p.setPen(QPen(QColor(0x10, 0x1e, 0x30), 1.0));
        p.setBrush(QColor(0x3b, 0x6c, 0xb4));
        p.drawRoundedRect(disk, 2, 2);
        p.setBrush(QColor(0xf2, 0xf5, 0xf9));
        p.drawRect(QRectF(10.5, 7.5, 11, 6));
        p.setBrush(QColor(0x3b, 0x6c, 0xb4));
        p.drawRect(QRectF(18, 8.5, 2.2, 4));
        p.setBrush(QColor(0xd9, 0xe2, 0xee));
        p.drawRect(QRectF(10.5, 17.5, 11, 7));
        break;
    }
    }
    p.end();
    return Keyed(image, matte);
}

// "Browse...": 120 x 32, a folder and the caption on a tile (the caption is part of the bitmap).
QImage BrowseButton()
{
    QImage image = Canvas(120, 32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF r(0.5, 0.5, 119, 31);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0, QColor(0xff, 0xff, 0xff));
    fill.setColorAt(1, QColor(0xcd, 0xdc, 0xee));
    p.setPen(QPen(QColor(0x7f, 0x9c, 0xc2), 1.0));
    p.setBrush(fill);
    p.drawRoundedRect(r, 6, 6);
    Folder(p, QRectF(10, 8, 20, 16));
    p.setFont(UiFont(13, true));
    p.setPen(kInk);
    // The text starts at x 36, clear of the folder, whose flap ends at 31.5.
    p.drawText(QRectF(36, 0, 80, 32), Qt::AlignVCenter | Qt::AlignLeft, "Browse...");
    p.end();
    return Keyed(image, kDialogMatte);
}

// Project tree images, 16 x 16 on the tree's white: 229 the disc (root), 230 a slideshow, 231 a picture.
QImage TreeImage(int id)
{
    QImage image = Canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (id == 229) {
        QRadialGradient shine(QPointF(6, 5), 9);
        shine.setColorAt(0, QColor(0xff, 0xff, 0xff));
        shine.setColorAt(0.5, QColor(0xc9, 0xd8, 0xea));
        shine.setColorAt(1, QColor(0x8c, 0xa6, 0xc6));
        p.setPen(QPen(QColor(0x4a, 0x64, 0x86), 1.0));
        p.setBrush(shine);
        p.drawEllipse(QRectF(1, 1, 14, 14));
        // The hub is painted white rather than left open; the outline pen is still set and gives
        // it a rim.
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(6, 6, 4, 4));
    } else if (id == 230) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x33, 0x3d, 0x4a));
        p.drawRoundedRect(QRectF(1, 2, 14, 12), 1.5, 1.5);
        p.setBrush(Qt::white);
        for (int i = 0; i < 4; ++i) {
            // Sprocket holes above and below the two frames. With a pitch of 3.3 the fourth starts
            // at 12.4 and ends at 14, inside the strip's right edge at 15.
            p.drawRect(QRectF(2.5 + i * 3.3, 3, 1.6, 1.4));
            p.drawRect(QRectF(2.5 + i * 3.3, 11.6, 1.6, 1.4));
        }
        p.setBrush(QColor(0x9c, 0xcb, 0xf2));
        p.drawRect(QRectF(2.5, 5.5, 5, 5));
        p.setBrush(QColor(0xf5, 0xc0, 0x48));
        p.drawRect(QRectF(8.5, 5.5, 5, 5));
    } else {
        Photo(p, QRectF(1.5, 2.5, 13, 11));
    }
    p.end();
    return Keyed(image, Qt::white, false); // no key colour: the tree's own white shows
}

// The program's icon (IDI_MAIN_ICON): a photograph leaning on a film strip, on a rounded blue tile; drawn at
// each size.
QImage AppIcon(int size)
{
    QImage image = Canvas(size, size);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The drawing below is laid out on a 64 x 64 grid and scaled to the wanted size, pens
    // included: at size 16 the factor is 0.25 and the 1.5 outline becomes 0.375 pixels. Painting
    // the vectors afresh for each size avoids resampling a finished picture.
    p.scale(size / 64.0, size / 64.0);
    QLinearGradient tile(QPointF(0, 0), QPointF(0, 64));
    tile.setColorAt(0, QColor(0x4a, 0x78, 0xb0));
    tile.setColorAt(1, QColor(0x1f, 0x33, 0x4d));
    p.setPen(QPen(QColor(0x12, 0x20, 0x33), 1.5));
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(1.5, 1.5, 61, 61), 12, 12);
    // Film strip across the lower half.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x14, 0x18, 0x1f));
    p.drawRect(QRectF(4, 38, 56, 16));
    p.setBrush(QColor(0xe8, 0xee, 0xf6));
    for (int i = 0; i < 7; ++i) {
        p.drawRoundedRect(QRectF(7 + i * 7.8, 39.5, 3.6, 2.6), 0.8, 0.8);
        p.drawRoundedRect(QRectF(7 + i * 7.8, 49.9, 3.6, 2.6), 0.8, 0.8);
    }
    p.setBrush(QColor(0x6c, 0xa8, 0xe8));
    p.drawRect(QRectF(8, 43.5, 22, 5));
    p.setBrush(QColor(0xf5, 0xc0, 0x48));
    p.drawRect(QRectF(33, 43.5, 22, 5));
    // The photograph, slightly turned.
    p.save();
    // Moves the origin to the middle of the photograph first, so that the turn by -8 degrees,
    // counterclockwise on screen, happens about that point. The restore below brings back the
    // upright grid for the play mark.
    p.translate(30, 26);
    p.rotate(-8);
    p.setPen(QPen(QColor(0x10, 0x1e, 0x30), 1.2));
    p.setBrush(Qt::white);
    // The paper is larger than the picture by 2.5 at the top and sides and 3.5 at the bottom, like
    // a print with a border.
    p.drawRect(QRectF(-18, -15, 36, 28));
    Photo(p, QRectF(-15.5, -12.5, 31, 22));
    p.restore();
    // Play mark.
    p.setPen(QPen(QColor(0x1a, 0x5e, 0x2a), 1.0));
    p.setBrush(kAdd);
    p.drawEllipse(QRectF(42, 10, 16, 16));
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawPolygon(QPolygonF({{48, 14}, {54.5, 18}, {48, 22}}));
    p.end();
    return image;
}

// The storyboard's picture while a thumbnail is missing: 80 x 60, a grey frame with a photo glyph.
QImage DefaultImage()
{
    QImage image(80, 60, QImage::Format_RGB32);
    image.fill(QColor(0xd7, 0xdd, 0xe5));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(QColor(0x9a, 0xa7, 0xb8), 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(0.5, 0.5, 79, 59));
    // Photo is centred across the width: 24.5 plus half of 31 is 40, the middle of the 80 pixels.
    Photo(p, QRectF(24.5, 16.5, 31, 24));
    p.end();
    return image;
}

// One row per toolbar button. The numbers follow no common order between rows, for instance 282,
// 278, 281 for Import but 185, 186, 187 for DeletePicture, so they have to be listed and entered
// in the order of the fields: hover, normal, pressed.
struct ToolbarArt
{
    Glyph glyph;
    int hover, normal, pressed;
};
// Ids as the photos, effects and structure pages load them (hover, normal, pressed).
const ToolbarArt kToolbarArt[] = {
    {Glyph::Import, 282, 278, 281},        {Glyph::AddPicture, 183, 181, 182},
    {Glyph::DeletePicture, 185, 186, 187}, {Glyph::MoveUp, 188, 189, 190},
    {Glyph::MoveDown, 191, 192, 193},      {Glyph::Arrange, 195, 194, 196},
    {Glyph::RotateLeft, 199, 197, 198},    {Glyph::RotateRight, 200, 201, 202},
    {Glyph::EditPicture, 291, 289, 290},   {Glyph::ViewMode, 283, 284, 285},
    {Glyph::HideNames, 288, 287, 286},
};

// Writes the button and tree bitmaps and returns false if one or more failed. Results are gathered
// with &=, which still runs the Save on its right after an earlier failure, so a single bad file
// does not hold up the others.
bool SaveButtonArt()
{
    bool ok = true;
    for (const ToolbarArt& art : kToolbarArt) {
        ok &= Save(ToolbarButton(art.glyph, TileState::Hover), QString("bitmaps/%1.bmp").arg(art.hover));
        ok &= Save(ToolbarButton(art.glyph, TileState::Normal), QString("bitmaps/%1.bmp").arg(art.normal));
        ok &= Save(ToolbarButton(art.glyph, TileState::Pressed), QString("bitmaps/%1.bmp").arg(art.pressed));
    }
    // These four sit on dialogs, so they share the light tile and the dialog matte; the two for
    // the main dialog further down use the dark tile and its matte.
    const struct
    {
        BigGlyph glyph;
        int id;
    } timing[] = {
        {BigGlyph::Add, 208}, {BigGlyph::Delete, 209}, {BigGlyph::Play, 210}, {BigGlyph::Stop, 211}};
    for (const auto& t : timing)
        ok &= Save(BigButton(t.glyph, kDialogMatte, false), QString("bitmaps/%1.bmp").arg(t.id));
    ok &= Save(BrowseButton(), "bitmaps/214.bmp");
    ok &= Save(BigButton(BigGlyph::Open, kMainMatte, true), "bitmaps/215.bmp");
    ok &= Save(BigButton(BigGlyph::Save, kMainMatte, true), "bitmaps/216.bmp");
    for (int id = 229; id <= 231; ++id)
        ok &= Save(TreeImage(id), QString("bitmaps/%1.bmp").arg(id));
    return ok;
}

} // namespace

// The tip dialog's bulb (IDB_TIP_BULB): a light bulb on white; the dialog fills the white around it with its
// shadow colour.
QImage TipBulb()
{
    QImage image(34, 47, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A white margin all round, so the dialog's fill from the corner reaches every side.
    p.translate(1, 2);
    // The highlight lies left of the bulb's axis at x 16, which makes the glass look lit from the
    // upper left.
    QRadialGradient glass(QPointF(13, 12), 16);
    glass.setColorAt(0, QColor(255, 255, 214));
    glass.setColorAt(0.6, QColor(255, 228, 92));
    glass.setColorAt(1, QColor(230, 170, 30));
    p.setPen(QPen(QColor(150, 105, 20), 1.2));
    p.setBrush(glass);
    QPainterPath path;
    // Starts at the left of the neck, runs up around the glass and back to the right of the neck.
    // The points are symmetrical about x 16, and closing the path draws the line across the neck.
    path.moveTo(11, 30);
    path.cubicTo(11, 24, 3, 21, 3, 13);
    path.cubicTo(3, 6, 9, 1.5, 16, 1.5);
    path.cubicTo(23, 1.5, 29, 6, 29, 13);
    path.cubicTo(29, 21, 21, 24, 21, 30);
    path.closeSubpath();
    p.drawPath(path);
    p.setPen(QPen(QColor(200, 120, 20), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF({QPointF(13, 29), QPointF(13, 19), QPointF(16, 16), QPointF(19, 19), QPointF(19, 29)}));
    // Runs across the base and is brightest at x 16, so the flat rings read as a round metal cap.
    QLinearGradient metal(QPointF(10, 0), QPointF(22, 0));
    metal.setColorAt(0, QColor(120, 124, 132));
    metal.setColorAt(0.5, QColor(222, 226, 232));
    metal.setColorAt(1, QColor(110, 114, 122));
    p.setPen(QPen(QColor(80, 84, 92), 1));
    p.setBrush(metal);
    // Three rings of 3.5 each stack without a gap from y 30.5 to 41. The dark contact drawn next
    // begins at 40.5 and so overlaps the lowest ring.
    for (int i = 0; i < 3; ++i)
        p.drawRoundedRect(QRectF(10.5, 30.5 + i * 3.5, 11, 3.5), 1.5, 1.5);
    p.setBrush(QColor(70, 72, 80));
    p.drawEllipse(QRectF(13.5, 40.5, 5, 3));
    return image;
}

int main(int argc, char** argv)
{
    // Must be set before QGuiApplication is constructed, as the platform plugin is chosen there. A
    // value given by the user is kept; an unset or empty one becomes offscreen, so no display is
    // needed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // Needed for the fonts used in the captions. Its constructor also takes Qt's own options out
    // of argc and argv, so the checks below see just the arguments meant for this tool.
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: artgen <res folder>\n");
        // Exit codes: 2 for a missing folder argument, 1 if a file could not be written, 0 if
        // everything was saved.
        return 2;
    }
    g_root = QString::fromLocal8Bit(argv[1]);
    // The option is recognised as the second argument alone and needs a folder after it; otherwise
    // g_preview stays empty and no previews are made.
    if (argc > 3 && QByteArray(argv[2]) == "--preview") g_preview = QString::fromLocal8Bit(argv[3]);
    bool ok = true;
    for (int i = 0; i < 4; ++i)
        ok &= Save(PageBar(i), QString("bitmaps/%1.bmp").arg(176 + i));
    // The large digits for hours and minutes: ten cells of 24 x 34, making 240 x 34. Strip 152
    // below has half the cell size for the seconds, with bars of 2.2 rather than 2 so they do not
    // look too thin. Cell sizes must agree with the positions laid out in TimeLeftBackground.
    ok &= Save(DigitStrip(24, 34, 3.0, 4.0), "bitmaps/150.bmp");
    ok &= Save(TimeLeftBackground(), "bitmaps/151.bmp");
    ok &= Save(DigitStrip(12, 17, 1.5, 2.2), "bitmaps/152.bmp");
    for (int s = 1; s <= 3; ++s)
        ok &= Save(CheckState(s), QString("bitmaps/%1.bmp").arg(224 + s));
    ok &= Save(HandCursor(), "cursors/184.png");
    // Crossing a horizontal and a vertical arrow gives the four-way move cursor; the four that
    // follow each use one angle for one resize direction.
    ok &= Save(SizeCursor({0, 90}), "cursors/148.png");
    ok &= Save(SizeCursor({45}), "cursors/220.png");
    ok &= Save(SizeCursor({0}), "cursors/221.png");
    ok &= Save(SizeCursor({90}), "cursors/222.png");
    ok &= Save(SizeCursor({-45}), "cursors/223.png");
    ok &= SaveButtonArt();
    ok &= Save(TipBulb(), "bitmaps/1146.bmp");
    for (int size : {16, 32, 48, 128})
        ok &= Save(AppIcon(size), QString("icons/128-%1.png").arg(size));
    ok &= Save(DefaultImage(), "defaultImage.bmp");
    return ok ? 0 : 1;
}
