/*
 * Tests the balloon window's placement, lifetime, text layout, painting and failure report. The
 * balloon on show is state shared by the whole class, and a hidden one goes away only after events
 * have run. So the tests hold balloons in a QPointer, which turns null on deletion, and wait for
 * that before they show the next.
 */
#include "recordingui.h"
#include "widgets/balloontip.h"

#include <QImage>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class BalloonTip : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        m_ui = CRecordingUi::Install();
    }
    void TearDown() override
    {
        // A balloon left by a test that ended early would make the next test's Show return null,
        // so it is hidden and waited for here.
        CBalloonTip::Hide(CBalloonTip::Current());
        WaitFor([] { return !CBalloonTip::IsShowing(); });
        SetUiServices(nullptr);
    }
    static QFont Font()
    {
        QFont font("Arial");
        font.setPixelSize(16);
        font.setWeight(QFont::Bold);
        return font;
    }
    static CBalloonTip* ShowAt(int x, int y, const QString& text = "Please add slideshow here!",
                               int seconds = 5, bool down = true)
    {
        return CBalloonTip::Show(x, y, 130, 100, text, Font(), seconds, down);
    }
    std::shared_ptr<CRecordingUi> m_ui;
};

TEST_F(BalloonTip, WindowSitsSoThatThePointerTipIsTheAnchor)
{
    struct Case
    {
        bool down;
        QRect rect;
    };
    // 130 x 100 at (400, 300): 0.65 and 0.35 of the width either side, truncated.
    for (const Case& c : {Case{true, QRect(QPoint(315, 200), QPoint(444, 299))},
                          Case{false, QRect(QPoint(354, 300), QPoint(483, 399))}}) {
        EXPECT_EQ(CBalloonTip::WindowRectFor(400, 300, 130, 100, c.down), c.rect) << c.down;
        QPointer<CBalloonTip> tip = ShowAt(400, 300, "Hi", 5, c.down);
        ASSERT_TRUE(tip);
        EXPECT_EQ(tip->geometry(), c.rect);
        const QPoint tipPoint = tip->PointerTip();
        EXPECT_LE(std::abs(tipPoint.x() - 400), 1);
        EXPECT_EQ(tipPoint.y(), 300);
        // Only the pointer reaches the anchor's edge of the window, and near the anchor.
        const QRect pointer = tip->PointerRegion().boundingRect();
        const QRect body = tip->BodyRegion().boundingRect();
        if (c.down) {
            EXPECT_GE(pointer.bottom(), tip->height() - 3); // the apex row rasterises thin
            // For a height of 100 the body must end above row 75 here, and in the other case start
            // at row 25 or below, which leaves that quarter to the pointer.
            EXPECT_LT(body.bottom(), int(0.75 * tip->height()));
        } else {
            EXPECT_LE(pointer.top(), 2);
            EXPECT_GE(body.top(), int(0.25 * tip->height()));
        }
        // The side of the pointer next to the anchor is its left one when it points down and its
        // right one when it points up.
        EXPECT_LE(std::abs(tip->mapToGlobal(QPoint(c.down ? pointer.left() : pointer.right(), 0)).x() - 400),
                  3);
        CBalloonTip::Hide(tip);
        ASSERT_TRUE(WaitFor([&] { return tip.isNull(); }));
    }
}

TEST_F(BalloonTip, OnlyOneAtATimeAndTheNextAfterItIsGone)
{
    QPointer<CBalloonTip> first = ShowAt(200, 200);
    ASSERT_TRUE(first);
    EXPECT_TRUE(CBalloonTip::IsShowing());
    EXPECT_TRUE(first->isVisible());
    // A second Show is refused while the first balloon is up; it does not replace it.
    EXPECT_EQ(ShowAt(300, 300), nullptr);

    QPointer<CBalloonTip> timed;
    CBalloonTip::Hide(first);
    ASSERT_TRUE(WaitFor([&] { return first.isNull(); }));
    EXPECT_FALSE(CBalloonTip::IsShowing());

    // The timer closes it; the object deletes itself.
    timed = ShowAt(300, 300, "x", 0);
    ASSERT_TRUE(timed);
    // With 0 seconds the balloon must go without any Hide call, so this wait passes only if the
    // timer closes it.
    ASSERT_TRUE(WaitFor([&] { return timed.isNull(); }));
    EXPECT_FALSE(CBalloonTip::IsShowing());
    QPointer<CBalloonTip> again = ShowAt(300, 300);
    EXPECT_TRUE(again);
}

TEST_F(BalloonTip, ClickClosesAndAStalePointerIsNeverTouched)
{
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        CBalloonTip* raw = ShowAt(250, 250);
        ASSERT_TRUE(raw);
        // The raw pointer is kept to be passed on after deletion, while the guard tells when the
        // deletion has happened.
        QPointer<CBalloonTip> tip = raw;
        QTest::mouseClick(raw, button, {}, raw->TextRect().center());
        EXPECT_FALSE(raw->isVisible() && !tip.isNull() && tip->isVisible());
        ASSERT_TRUE(WaitFor([&] { return tip.isNull(); }));
        // The page may still hold the old pointer and hide it on a move: ignored.
        CBalloonTip::Hide(raw);
        CBalloonTip::Hide(nullptr);
        EXPECT_FALSE(CBalloonTip::IsShowing());
    }
}

TEST_F(BalloonTip, HideOfAnOldPointerLeavesTheNewBalloonAlone)
{
    CBalloonTip* old = ShowAt(100, 100);
    ASSERT_TRUE(old);
    QPointer<CBalloonTip> oldGuard = old;
    CBalloonTip::Hide(old);
    ASSERT_TRUE(WaitFor([&] { return oldGuard.isNull(); }));
    QPointer<CBalloonTip> current = ShowAt(120, 120);
    ASSERT_TRUE(current);
    // The allocator may give the new balloon the old one's address. Hide could not tell them apart
    // then, so the check runs only when they differ.
    if (current.data() != old) {
        CBalloonTip::Hide(old);
        // Lets a close that was wrongly queued take effect before the balloon is checked.
        QCoreApplication::processEvents();
        EXPECT_TRUE(current && current->isVisible());
    }
}

TEST_F(BalloonTip, ShortTextIsOneLineLongTextWraps)
{
    QPointer<CBalloonTip> tip = ShowAt(300, 300, "Hi");
    ASSERT_TRUE(tip);
    EXPECT_FALSE(tip->WrapsText());
    // In a 130 x 100 window this is 104 x 60 pixels, with 13 columns free on either side.
    EXPECT_EQ(tip->TextRect(), QRect(QPoint(13, 10), QPoint(116, 69)));
    CBalloonTip::Hide(tip);
    ASSERT_TRUE(WaitFor([&] { return tip.isNull(); }));

    tip = ShowAt(300, 300, "Please add slideshow here!");
    ASSERT_TRUE(tip);
    EXPECT_TRUE(tip->WrapsText());
}

TEST_F(BalloonTip, PaintsYellowBodyBlackFrameAndRedText)
{
    QPointer<CBalloonTip> tip = ShowAt(300, 300, "WWWW");
    ASSERT_TRUE(tip);
    const QImage image = tip->grab().toImage();
    const int mid = tip->width() / 2;
    // Row 4 lies below the frame's top line and above the text, which starts at row 10, so only
    // the fill can show here.
    EXPECT_EQ(QColor(image.pixel(mid, 4)), CBalloonTip::kFillColour);
    EXPECT_EQ(QColor(image.pixel(mid, 0)), QColor(Qt::black));
    EXPECT_EQ(QColor(image.pixel(1, 40)), QColor(Qt::black)); // 2 pixels wide at the sides
    EXPECT_EQ(QColor(image.pixel(2, 40)), CBalloonTip::kFillColour);
    // Both limits matter: the yellow fill fails the green one and the black frame the red one, so
    // only text pixels count.
    int red = 0;
    const QRect text = tip->TextRect();
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (QColor(image.pixel(x, y)).red() > 200 && QColor(image.pixel(x, y)).green() < 80) ++red;
    EXPECT_GT(red, 20);
}

TEST_F(BalloonTip, NoShapeToShowIsReportedAndNothingStays)
{
    EXPECT_EQ(CBalloonTip::Show(10, 10, 0, 0, "x", Font(), 5, true), nullptr);
    ASSERT_EQ(m_ui->messages.size(), 1);
    EXPECT_EQ(m_ui->messages[0].text, "ERROR in Combining Region");
    EXPECT_FALSE(CBalloonTip::IsShowing());
    // A failed Show must not leave the class believing that a balloon is up, or this one would be
    // refused.
    QPointer<CBalloonTip> next = ShowAt(300, 300);
    EXPECT_TRUE(next);
}

} // namespace
