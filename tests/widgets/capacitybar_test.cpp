/*
 * Checks how a capacity bar turns a range and a position into a percentage, rectangles and painted
 * pixels. The fixture gives each test a new window holding one bar, red for the used part and blue
 * for the rest; the tests change the bar, compare what it reports, and grab it inside its window
 * where the painting matters. Two plain tests call the bar's static geometry and shading functions
 * directly and need no window.
 */
#include "widgets/capacitybar.h"
#include "widgettestapp.h"

#include <gtest/gtest.h>

namespace {

class CapacityBarTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override
    {
        m_dialog.resize(852, 582);
        PaintHost(&m_dialog, 0xFFFFFFFF);
        // The window is the bar's parent and deletes it, so the fixture keeps a bare pointer and
        // needs no teardown.
        m_bar = new CCapacityBar(&m_dialog);
        m_bar->setGeometry(60, 510, 650, 32);
        m_bar->SetRange32(0, 4500);
        m_bar->SetPos(0);
        m_bar->SetFillColor(0xFFE00000);
        m_bar->SetRemainderColor(0xFF0000E0);
        m_bar->SetShowCaption(false);
        m_dialog.show();
    }
    // Pixels of the bar that are clearly red (used) or blue (rest).
    static bool Reddish(QRgb c) { return qRed(c) > qBlue(c) + 60 && qRed(c) > qGreen(c) + 60; }
    // The margin of 60 still accepts darker shades of the pure colour but rejects greys: blue 224
    // over red and green 0 passes, equal channels fail.
    static bool Bluish(QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > qGreen(c) + 60; }

    QWidget m_dialog;
    CCapacityBar* m_bar = nullptr;
};

TEST_F(CapacityBarTest, HalfFullBarGeometryAndCaption)
{
    m_bar->SetPos(2250);
    const CapacityBarGeometry g = m_bar->Geometry();
    EXPECT_EQ(50, g.percent);
    // Each side loses one pixel (650x32 gives 649x31) and the cap takes 10 more from the length,
    // leaving a body of 639. Half of that is 319.5, cut to 319, and the remainder takes the other
    // 320, so no column is lost.
    EXPECT_EQ(QRect(0, 0, 649, 31), g.full);
    EXPECT_EQ(QRect(0, 0, 639, 31), g.body);
    EXPECT_EQ(319, g.filled); // half the body, truncated
    EXPECT_EQ(QRect(0, 0, 319, 31), g.filledPart);
    EXPECT_EQ(QRect(319, 0, 320, 31), g.remainder);
    EXPECT_EQ(QRect(639, 0, 10, 31), g.cap);
    m_bar->SetShowCaption(true);
    EXPECT_EQ(QStringLiteral("Total: 4500.00MB used:2250.00MB "), m_bar->CaptionText());
    const QImage shown = GrabInParent(m_bar);
    EXPECT_TRUE(Reddish(shown.pixel(100, 8)));
    EXPECT_TRUE(Bluish(shown.pixel(500, 8)));
}

TEST_F(CapacityBarTest, EmptyBarHasNoUsedPartAndANearCap)
{
    const CapacityBarGeometry g = m_bar->Geometry();
    EXPECT_EQ(0, g.percent);
    EXPECT_EQ(0, g.filledPart.width());
    const QImage shown = GrabInParent(m_bar);
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_FALSE(Reddish(shown.pixel(x, y))) << x << "," << y;
    // The near end face sits at the left end, in a darker shade of the rest.
    const QRgb nearCap = shown.pixel(3, 15);
    EXPECT_TRUE(Bluish(nearCap));
    EXPECT_LT(qBlue(nearCap), qBlue(shown.pixel(300, 15)));
}

TEST_F(CapacityBarTest, PositionIsClampedIntoTheRange)
{
    // An empty range counts as a span of 1, which keeps the percentage defined. The position is
    // measured from the lower bound: 0 in -50 to 50 is 50 of 100, so 50 percent.
    const struct
    {
        int lower, upper, pos, shown, span, percent;
    } cases[] = {{0, 4500, 9000, 4500, 4500, 100}, {0, 4500, -3, 0, 4500, 0}, {0, 0, 5, 0, 1, 0},
                 {10, 10, 10, 10, 1, 0},           {-50, 50, 0, 0, 100, 50},  {100, 200, 150, 150, 100, 50}};
    m_bar->SetShowCaption(true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pos);
        m_bar->SetRange32(c.lower, c.upper);
        m_bar->SetPos(c.pos);
        EXPECT_EQ(c.shown, m_bar->GetPos());
        EXPECT_EQ(c.span, m_bar->Span());
        EXPECT_EQ(c.percent, m_bar->Geometry().percent);
    }
    // The last case left the range at 100 to 200. The caption must show the clamped 4500, not the
    // 5000 passed in.
    m_bar->SetRange32(0, 4500);
    m_bar->SetPos(5000);
    EXPECT_EQ(QStringLiteral("Total: 4500.00MB used:4500.00MB "), m_bar->CaptionText());
}

TEST_F(CapacityBarTest, VerticalBarFillsFromTheBottomWithItsCapOnTop)
{
    m_bar->setOrientation(Qt::Vertical);
    m_bar->setGeometry(10, 10, 32, 200);
    m_bar->SetRange32(0, 100);
    m_bar->SetPos(50);
    const CapacityBarGeometry g = m_bar->Geometry();
    EXPECT_FALSE(g.horizontal);
    // The cap takes the top 10 of 199 rows and leaves 189. Half of that is cut to 94, and the
    // filled part starts at 10 + 189 - 94 = 105, so it rests on the bottom edge.
    EXPECT_EQ(QRect(0, 10, 31, 189), g.body);
    EXPECT_EQ(94, g.filled);
    EXPECT_EQ(QRect(0, 105, 31, 94), g.filledPart);
    EXPECT_EQ(QRect(0, 10, 31, 95), g.remainder);
    EXPECT_EQ(QRect(0, 0, 31, 10), g.cap);
    const QImage shown = GrabInParent(m_bar);
    EXPECT_TRUE(Reddish(shown.pixel(15, 170)));
    EXPECT_TRUE(Bluish(shown.pixel(15, 40)));
}

// Outside the rounded ends the bar shows its background: the window's pixels when transparent.
TEST_F(CapacityBarTest, TransparentBarShowsTheWindowAroundItsEnds)
{
    PaintHost(&m_dialog, 0xFFFFE070);
    m_bar->SetBackgroundColor(0xFF203040);
    EXPECT_EQ(qRgb(0x20, 0x30, 0x40), GrabInParent(m_bar).pixel(0, 0));
    m_bar->SetTransparent();
    EXPECT_TRUE(m_bar->IsTransparent());
    EXPECT_EQ(qRgb(0xFF, 0xE0, 0x70), GrabInParent(m_bar).pixel(0, 0));
    EXPECT_EQ(qRgb(0xFF, 0xE0, 0x70), GrabInParent(m_bar).pixel(649, 31));
}

TEST(CapacityBarGeometryEdge, TinyBarsHaveNoNegativeParts)
{
    // Width 5 leaves 4 after the lost pixel, less than the 10-pixel cap, so a bare subtraction
    // would give a body of -6; width 11 leaves exactly 0.
    for (QSize size : {QSize(0, 0), QSize(5, 3), QSize(11, 1)}) {
        const CapacityBarGeometry g = CCapacityBar::ComputeGeometry(size, true, 50, 0, 100);
        EXPECT_GE(g.body.width(), 0);
        EXPECT_GE(g.remainder.width(), 0);
        EXPECT_GE(g.filledPart.width(), 0);
    }
}

TEST(CapacityBarShade, EndFacesAreDarkerShadesWithAlphaKept)
{
    // Shade 2 keeps nine tenths of each channel (200 to 180, 80 to 72) and shade 3 seven tenths
    // (140 and 56).
    EXPECT_EQ(qRgba(0, 180, 72, 0x80), CCapacityBar::ShadeColor(qRgba(0, 200, 80, 0x80), 2));
    EXPECT_EQ(qRgba(0, 140, 56, 0xFF), CCapacityBar::ShadeColor(qRgba(0, 200, 80, 0xFF), 3));
    // Factor 1 still halves and re-adds with truncation: 255 gives 254.
    EXPECT_EQ(qRgba(254, 254, 254, 0xFF), CCapacityBar::ShadeColor(qRgba(255, 255, 255, 0xFF), 9));
}

} // namespace
