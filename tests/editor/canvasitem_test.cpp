// The canvas items on their own: loading by extension, grips, clamped moves, the selection frame,
// text drawing and the font fallback.
#include "editortestkit.h"

#include "imagekit/fontmapping.h"

#include <QFile>
#include <QFontMetrics>
#include <gtest/gtest.h>

namespace {

// Drives single canvas items and the font mapping directly, with no canvas around them. An item is
// built from a rectangle, then loaded, moved or drawn, and asked for what it now holds: its path,
// stored record, position, text width or font. Drawing is what measures a text and settles a
// fallback font, so those tests draw before they ask. The selection frame reads the global
// g_SelectionDashPhase, which its test sets before drawing and puts back to 0 at the end.
TEST(CanvasImageItem, LoadChoosesTheFormatByTheLastExtensionInLowerCase)
{
    EnsureApplication();
    auto dir = MakeEditorTestDir();
    const QImage pixel = MakeLandscape(8, 6);
    struct Case
    {
        const char* name;
        const char* writeAs; // null: no file is written
        bool loads;
    };
    // The files that are written hold a good picture, so a failed load comes from the name and not
    // from the bytes: x.jpe has valid JPG data and noextension valid PNG data, yet both fail. In
    // a.b.png the part after the last dot counts, and "dot." leaves an empty extension.
    const Case cases[] = {
        {"beach.JPG", "JPG", true}, {"a.b.png", "PNG", true}, {"noextension", "PNG", false},
        {"dot.", "PNG", false},     {"x.jpe", "JPG", false},  {"missing.png", nullptr, false},
    };
    for (const Case& c : cases) {
        const QString path = dir->path() + "/" + c.name;
        if (c.writeAs) {
            // The format is passed on its own because QImage could not derive one from a name such
            // as noextension.
            ASSERT_TRUE(pixel.save(path, c.writeAs));
        }
        CCanvasImageItem item(QRect(0, 0, 10, 10));
        EXPECT_EQ(item.Load(path), c.loads) << c.name;
        EXPECT_EQ(item.GetPath(), path) << "the path is kept also when the load fails";
    }
}

// The editor loads every picture whose extension the kit knows, as the model does.
TEST(CanvasImageItem, LoadTakesEveryExtensionOfTheKit)
{
    EnsureApplication();
    auto dir = MakeEditorTestDir();
    CxImage source;
    ASSERT_TRUE(source.CreateFromQImage(MakeLandscape(8, 6)));
    for (int format = 1; format < IMAGE_FORMAT_COUNT; ++format) {
        QByteArray bytes;
        if (!source.Encode(bytes, format)) continue; // metafiles are never written
        for (const QString& extension : ImageFormatExtensions(format)) {
            // Upper case makes the match depend on the extension being lowered first.
            const QString path = dir->path() + "/pic." + extension.toUpper();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
            // Closing flushes QFile's buffer; without it Load could find an incomplete file.
            file.close();
            CCanvasImageItem item(QRect(0, 0, 10, 10));
            EXPECT_TRUE(item.Load(path)) << path.toStdString() << ": " << item.GetLastError().toStdString();
        }
    }
}

// Save's records come from the items themselves: a text takes its text, box and colour, its font
// whole and the font's face, height, weight and italic flag on their own; a decoration its path and
// box; a plain item makes none.
TEST(CanvasItem, TextsAndDecorationsMakeTheirOwnRecords)
{
    EnsureApplication();
    auto dir = MakeEditorTestDir();
    CLogFont font = DefaultTextLogFont();
    font.lfFaceName = "Arial";
    font.lfHeight = -16;
    // Colour, weight and italic flag are passed beside the font, so the record's 700 and 1 below
    // come from these arguments.
    const CCanvasTextItem text(QRect(1, 2, 30, 40), "Hello\r\nworld", font, 0x123456, 700, 1);
    const std::unique_ptr<CEditRecord> made = text.MakeStoredRecord();
    // The cast gives null for an empty result as well as for a record of another type, so one
    // assertion covers both. The record stays owned by the unique_ptr.
    const auto* record = dynamic_cast<const CTextEditRecord*>(made.get());
    ASSERT_TRUE(record);
    EXPECT_EQ(record->m_nKind, kEditText);
    EXPECT_EQ(record->m_strText, "Hello\r\nworld");
    EXPECT_EQ(QRect(record->x, record->y, record->cx, record->cy), QRect(1, 2, 30, 40));
    // Compared with the item's own font, not the local one, since weight and italic reached the
    // item separately.
    EXPECT_EQ(record->m_logFont, text.LogFont());
    EXPECT_EQ(record->m_szFontName, "Arial");
    EXPECT_EQ(record->m_nFontHeight, -16);
    EXPECT_EQ(record->m_nFontWeight, 700);
    EXPECT_EQ(record->m_bFontItalic, 1);
    EXPECT_EQ(record->m_crFontColor, 0x123456u);

    CCanvasImageItem decoration(QRect(5, 6, 30, 20));
    ASSERT_TRUE(decoration.Load(SaveDecoration(dir->path(), "star.png", Qt::yellow)));
    const std::unique_ptr<CEditRecord> stored = decoration.MakeStoredRecord();
    const auto* image = dynamic_cast<const CImageEditRecord*>(stored.get());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->m_nKind, kEditImage);
    EXPECT_EQ(image->m_strImageName, decoration.GetPath());
    EXPECT_EQ(QRect(image->x, image->y, image->cx, image->cy), QRect(5, 6, 30, 20));

    EXPECT_FALSE(CCanvasItem().MakeStoredRecord());
}

TEST(CanvasItem, GripsAndHitTests)
{
    // The rectangle covers x 100 to 179 and y 50 to 89. The grips are centred on its outer edges:
    // the corner at (180, 90), bottom-middle at (140, 90), right-middle at (180, 70).
    CCanvasTextItem item(QRect(100, 50, 80, 40), 0, "x");
    struct Case
    {
        QPoint p;
        int grip;
        bool hit;
    };
    // A grip reaches from its centre - 3 to its centre + 2, so 182 is on the corner grip and 183
    // is past it. Grip 0 means none. A point hits the item when it is inside the rectangle or on
    // one of the three working grips, which is why (181, 91) hits although it lies outside.
    const Case cases[] = {
        {{181, 91}, 1, true},  // 1 outside the bottom-right corner on both axes
        {{182, 92}, 1, true},  // 2 outside: still on the grip (centre + 2)
        {{183, 93}, 0, false}, // past the grip
        {{140, 90}, 2, true},  // bottom-middle
        {{180, 70}, 3, true},  // right-middle
        {{177, 67}, 3, true},  // right-middle grip from inside (centre - 3)
        {{98, 48}, 0, false},  // top-left grip, outside the rectangle: no hit
        {{101, 51}, 0, true},  // top-left grip inside the rectangle: a plain hit
        {{140, 48}, 0, false}, // top-middle grip outside
        {{179, 89}, 1, true},  // last pixel of the rectangle, on the corner grip
        {{140, 70}, 0, true},  // inside
    };
    for (const Case& c : cases) {
        EXPECT_EQ(item.HitGrip(c.p.x(), c.p.y()), c.grip) << c.p.x() << "," << c.p.y();
        EXPECT_EQ(item.HitTest(c.p.x(), c.p.y()), c.hit) << c.p.x() << "," << c.p.y();
    }
    // The two rectangles share the single pixel (179, 89), which is enough.
    EXPECT_TRUE(item.IntersectsRect(QRect(179, 89, 5, 5)));
    EXPECT_FALSE(item.IntersectsRect(QRect(180, 90, 5, 5))) << "right and bottom edges are outside";
}

TEST(CanvasItem, ClampedMovesKeepTheirMargins)
{
    struct Case
    {
        bool picture;
        int width;
        QPoint to;
        QPoint expected;
    };
    // The right limit for a text is 660 - 100 = 560; a picture gives up 10 more, 660 - 60 - 10 =
    // 590. For the text 700 wide that limit is 660 - 700 = -40, below the lower bound of 0, and
    // the item ends at -40.
    const Case cases[] = {
        {false, 100, {600, 10}, {560, 10}}, // text: up to the right bound
        {true, 60, {600, 10}, {590, 10}},   // picture: 10 before it
        {false, 100, {-5, -7}, {0, 0}},
        {true, 60, {10, 470}, {10, 480 - 60 - 26}}, // picture: 26 above the bottom
        {false, 700, {30, 0}, {-40, 0}},            // wider than the bounds: the upper bound wins
    };
    for (const Case& c : cases) {
        std::unique_ptr<CCanvasItem> item;
        if (c.picture)
            item = std::make_unique<CCanvasImageItem>(QRect(0, 0, c.width, 60));
        else
            item = std::make_unique<CCanvasTextItem>(QRect(0, 0, c.width, 60), 0, "x");
        item->MoveClamped(c.to.x(), c.to.y(), 0, 0, 660, 480);
        EXPECT_EQ(QPoint(item->x, item->y), c.expected) << c.picture << " " << c.width;
    }
}

// A frame pixel is black when its x + y, shifted by the phase, leaves 3 to 5 on division by 6. The
// phase is added on the top and right edges and subtracted on the bottom and left, so a growing
// phase moves the runs one way round the frame. On the top edge at y = 4, phase 0 blackens x 5 to
// 7 and phase 1 moves that run to 4 to 6.
TEST(CanvasItem, SelectionFrameCrawlsInRunsOfThree)
{
    QImage surface(40, 30, QImage::Format_RGB32);
    CCanvasTextItem item(QRect(2, 4, 20, 10), 0, "x");
    // The mask drops the alpha byte, which is not part of the comparison.
    auto black = [&surface](int px, int py) { return (surface.pixel(px, py) & 0xFFFFFF) == 0; };
    for (int phase : {0, 1}) {
        surface.fill(0xFF808080);
        g_SelectionDashPhase = phase;
        item.DrawSelection(surface, 0, 0, false);
        for (int px = 3; px < 22; ++px) // (2, 4) belongs to the left edge, traced last
            EXPECT_EQ(black(px, 4), (px + 4 + phase) % 6 >= 3) << "top edge " << px << " phase " << phase;
        // The item's last row is 13; the frame's bottom line runs one below it, at 4 + 10 = 14,
        // just as the right line runs at 22.
        for (int px = 2; px < 22; ++px)
            EXPECT_EQ(black(px, 14), (px + 14 - phase) % 6 >= 3)
                << "bottom edge " << px << " phase " << phase;
        for (int py = 4; py < 14; ++py)
            EXPECT_EQ(black(22, py), (22 + py + phase) % 6 >= 3) << "right edge " << py;
    }
    // A negative sum keeps a remainder of 0 or less: white.
    surface.fill(0xFF808080);
    // With x = 0 the left edge's sums for rows 3 to 5 are -3 to -1. C++ keeps the sign in %, so
    // they stay below 3; a remainder wrapped to 0..5 would give 3 to 5 and turn these pixels
    // black.
    g_SelectionDashPhase = 6;
    CCanvasTextItem corner(QRect(0, 0, 10, 10), 0, "x");
    corner.DrawSelection(surface, 0, 0, false);
    for (int py = 3; py < 6; ++py)
        EXPECT_FALSE(black(0, py)) << "left edge: " << py - 6 << " leaves a remainder below 0, so white";
    // Grips invert: drawn twice they are gone, the frame stays.
    surface.fill(0xFF808080);
    g_SelectionDashPhase = 0;
    item.DrawSelection(surface, 0, 0, true);
    // The frame's corner is (22, 14), so (24, 16) is the grip's last pixel and clear of the frame
    // lines. Inverting 0x80 gives 0x7F.
    EXPECT_EQ(surface.pixel(24, 16) & 0xFFFFFF, 0x7F7F7Fu) << "inverted grey at the bottom-right grip";
    // The phase is global, so it must not carry over into other tests.
    g_SelectionDashPhase = 0;
}

TEST(CanvasTextItem, TextWidthIsTheOneLineWidthWhateverTheBox)
{
    EnsureApplication();
    QImage surface(400, 100, QImage::Format_RGB32);
    QPainter painter(&surface);
    const QString text = "Seventeen letters";
    ASSERT_EQ(text.size(), 17);
    // This box is narrower than the text and the other one wider; equal widths therefore show that
    // wrapping does not enter the measurement.
    CCanvasTextItem narrow(QRect(0, 0, 40, 80), text, DefaultTextLogFont(), 0, 400, 0);
    CCanvasTextItem wide(QRect(0, 0, 380, 20), text, DefaultTextLogFont(), 0, 400, 0);
    EXPECT_EQ(narrow.GetTextWidth(), 0) << "unknown before the first draw";
    narrow.Draw(painter, 0, 0);
    wide.Draw(painter, 0, 0);
    const QFont font = FontFromLogicalFont("Arial", 16, 400, false, false);
    EXPECT_EQ(narrow.GetTextWidth(), QFontMetrics(font).horizontalAdvance(text));
    EXPECT_EQ(narrow.GetTextWidth(), wide.GetTextWidth());
    // Confirms that the text really overflows the 40 pixel box; otherwise the comparison above
    // would prove nothing about wrapping.
    EXPECT_GT(narrow.GetTextWidth(), 40);
}

TEST(CanvasTextItem, WrappedLinesShowOnlyWhenWhole)
{
    EnsureApplication();
    QImage surface(120, 60, QImage::Format_RGB32);
    // Gives the lowest row holding a pixel that is not white, or -1 for an empty surface, which
    // the check for 0 or more then catches.
    auto inkRows = [&surface]() {
        int last = -1;
        for (int py = 0; py < surface.height(); ++py)
            for (int px = 0; px < surface.width(); ++px)
                if ((surface.pixel(px, py) & 0xFFFFFF) != 0xFFFFFF) last = py;
        return last;
    };
    CLogFont font = DefaultTextLogFont();
    font.lfHeight = -14;
    for (int boxHeight : {20, 40}) {
        surface.fill(Qt::white);
        QPainter painter(&surface);
        CCanvasTextItem item(QRect(10, 0, 100, boxHeight), "one two three four five six", font, 0, 400, 0);
        item.Draw(painter, 0, 0);
        // Painting is finished before the pixels are read.
        painter.end();
        const int last = inkRows();
        EXPECT_GE(last, 0);
        EXPECT_LT(last, boxHeight) << "nothing below the box";
        if (boxHeight == 20) {
            // The box ends at row 19, so a second line cut off at the box edge would leave ink in
            // rows 18 and 19 and fail here.
            EXPECT_LT(last, 18) << "only the first line: the second would show in part";
        }
    }
}

TEST(CanvasTextItem, AFontThatCannotBeMadeFallsBackToArial24ForGood)
{
    EnsureApplication();
    QImage surface(200, 60, QImage::Format_RGB32);
    QPainter painter(&surface);
    struct Case
    {
        QString face;
        int height;
        int weight;
    };
    // Each row spoils one value and keeps the other two usable: a face name of 40 characters, a
    // height of 100000, a weight of 5000.
    const Case cases[] = {
        {QString(40, QLatin1Char('F')), 16, 400}, {"Arial", 100000, 400}, {"Arial", 16, 5000}};
    for (const Case& c : cases) {
        CLogFont font = DefaultTextLogFont();
        font.lfFaceName = c.face;
        font.lfHeight = c.height;
        CCanvasTextItem item(QRect(0, 0, 200, 60), "Broken font", font, 0, c.weight, 1);
        item.Draw(painter, 0, 0);
        // Read after Draw, because drawing replaces the item's stored font and does not merely
        // pick a substitute for that one call.
        const CLogFont& now = item.LogFont();
        EXPECT_EQ(now.lfFaceName, "Arial");
        EXPECT_EQ(now.lfHeight, 24);
        EXPECT_EQ(now.lfWeight, 400);
        EXPECT_EQ(now.lfCharSet, 1);
        EXPECT_EQ(now.lfItalic, 0) << "every other field cleared";
        const QFont arial24 = FontFromLogicalFont("Arial", 24, 400, false, false);
        // The width is measured in the replacement font too, so it agrees with what is drawn.
        EXPECT_EQ(item.GetTextWidth(), QFontMetrics(arial24).horizontalAdvance("Broken font"));
    }
}

TEST(FontMapping, NegativeHeightIsTheCharacterHeightPositiveTheCell)
{
    EnsureApplication();
    const QFont character = FontFromLogicalFont("Arial", -20, 700, true, true);
    EXPECT_EQ(character.pixelSize(), 20);
    EXPECT_EQ(character.weight(), 700);
    EXPECT_TRUE(character.italic());
    EXPECT_TRUE(character.underline());
    const QFont cell = FontFromLogicalFont("Arial", 20, 0, false, false);
    EXPECT_LT(cell.pixelSize(), 20) << "ascent + descent is 20, so the em is smaller";
    // pixelSize is a whole number, so the line height can miss 20 by a fraction; hence the
    // tolerance.
    EXPECT_NEAR(QFontMetricsF(cell).height(), 20.0, 1.5);
    // A weight of 0 asks for the default and comes out as normal, 400.
    EXPECT_EQ(cell.weight(), 400);
    // The way back yields the negative form, the character height, so -20 survives the round trip.
    EXPECT_EQ(LogicalHeightFromFont(character), -20);
}

} // namespace
