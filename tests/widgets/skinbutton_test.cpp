/*
 * Checks a skinned button and a colour swatch button by drawing them into images and comparing
 * pixels, and by sending them mouse, key and focus changes. The fixture sets one button on a host
 * of a known colour, so a pixel in that colour means the button lets its parent show through. The
 * host also counts the hover messages posted to it. Tests bring the button into a state with
 * Move(), setDown() or setEnabled() and then compare what Grab() returns.
 */
#include "messages/posting.h"
#include "messages/usermessages.h"
#include "support/eventwait.h"
#include "support/gallerydir.h"
#include "widgets/colorbutton.h"
#include "widgets/skinbutton.h"
#include "widgettestapp.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The host and the three states have different opaque colours, so a single pixel tells which of
// them was drawn.
constexpr QRgb kHostColor = 0xFFFFE070;
constexpr QRgb kHoverColor = 0xFFC04040, kNormalColor = 0xFF40C040, kPressedColor = 0xFF4040C0;

// Counts the hover messages a window receives.
class CHoverCounter : public QWidget
{
public:
    int m_nCount = 0;
    // From the latest message: the address of the button that sent it, as an integer.
    intptr_t m_wParam = 0;

protected:
    bool event(QEvent* event) override
    {
        // The type check comes before the cast below, and other events go on to QWidget so that
        // the host still paints and takes focus.
        if (event->type() == CUserMessageEvent::TypeFor(UM_SKIN_BUTTON_HOVER)) {
            ++m_nCount;
            m_wParam = static_cast<CUserMessageEvent*>(event)->WParam();
            return true;
        }
        return QWidget::event(event);
    }
};

class SkinButtonTest : public ::testing::Test
{
protected:
    // The application must exist before a widget does, and m_host is built with the fixture,
    // before SetUp() runs.
    static void SetUpTestSuite() { EnsureWidgetApp(); }
    void SetUp() override
    {
        m_host.resize(100, 60);
        PaintHost(&m_host, kHostColor);
        m_button = new CSkinButton(&m_host);
        m_button->setGeometry(10, 10, 20, 16);
        m_host.show();
    }
    // Gives the button images of its own size, in the order hover, normal, pressed. Each has one
    // pixel in the key colour at (1, 1).
    void SetStateImages()
    {
        const QSize size(20, 16);
        ASSERT_EQ(kBtnOk, m_button->SetStateBitmaps(SolidWithKey(size, kHoverColor), 0xFF00FF,
                                                    SolidWithKey(size, kNormalColor), 0xFF00FF,
                                                    SolidWithKey(size, kPressedColor), 0xFF00FF));
    }
    // Sends the move straight to the button, so the result does not depend on the real pointer.
    // The position is in button coordinates, and one outside, such as (-5, -5), ends the hover.
    // The second argument tells which mouse buttons are held.
    void Move(QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos), QPointF(m_button->mapToGlobal(pos)), Qt::NoButton,
                         buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(m_button, &move);
    }
    QImage Grab() { return GrabInParent(m_button); }

    CHoverCounter m_host;
    // Owned by m_host, which deletes it as a child.
    CSkinButton* m_button = nullptr;
};

// Which bitmap shows in each state, and how its key pixel is drawn.
TEST_F(SkinButtonTest, EachStateShowsItsBitmap)
{
    SetStateImages();
    struct Case
    {
        const char* name;
        bool hover, pressed, enabled;
        QRgb body;
        QRgb keyPixel;
    };
    // Pressed wins over hover. Disabled reuses the normal image but fills the key pixel with a
    // fixed colour instead of letting the host show.
    const Case cases[] = {
        // The key pixel shows what lies under the button.
        {"normal", false, false, true, kNormalColor, kHostColor},
        {"hover", true, false, true, kHoverColor, kHostColor},
        {"pressed", false, true, true, kPressedColor, kHostColor},
        {"pressed while hovered", true, true, true, kPressedColor, kHostColor},
        {"disabled", false, false, false, kNormalColor, CSkinButton::kDisabledKeyFill},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_button->setEnabled(c.enabled);
        if (c.hover) Move(QPoint(5, 5));
        // Changes only the drawn state, without a click.
        m_button->setDown(c.pressed);
        EXPECT_EQ(c.hover, m_button->IsHovered());
        const QImage image = Grab();
        EXPECT_EQ(c.body, image.pixel(10, 8));
        EXPECT_EQ(c.keyPixel, image.pixel(1, 1)) << std::hex << image.pixel(1, 1);
        // No face and no frame: the corner pixel is the image's.
        EXPECT_EQ(c.body, image.pixel(0, 0));
        // Back to released and not hovered, as the next case only adds the states it needs.
        m_button->setDown(false);
        Move(QPoint(-5, -5));
        EXPECT_FALSE(m_button->IsHovered());
    }
    EXPECT_EQ(QPoint(0, 0), m_button->PressedOffset());
}

// A lone hover bitmap sits centred on the drawn face, its key transparent.
TEST_F(SkinButtonTest, HoverBitmapAloneIsCentredOnTheFace)
{
    // The 10 by 8 bitmap on a 30 by 20 button starts at ((30 - 10) / 2, (20 - 8) / 2) = (10, 6).
    // Its centre is then (15, 10) and its key pixel (11, 7), while (3, 3) is bare face.
    m_button->setGeometry(10, 10, 30, 20);
    ASSERT_EQ(kBtnOk, m_button->SetStateBitmaps(SolidWithKey(QSize(10, 8), kHoverColor), 0xFF00FF, QImage(),
                                                0, QImage(), 0));
    // No move was sent, so the hover bitmap, being the only one, also serves the normal state.
    const QImage image = Grab();
    const QRgb face = SystemColor(kColorBtnFace).rgb();
    EXPECT_EQ(face, image.pixel(3, 3));
    EXPECT_EQ(kHoverColor, image.pixel(10 + 5, 6 + 4));
    EXPECT_EQ(face, image.pixel(10 + 1, 6 + 1)); // the key pixel shows the face
}

TEST_F(SkinButtonTest, OneBitmapForAllStatesKeepsTipAndCursor)
{
    const int id = IDB_PAGE_BAR_CELL0;
    EXPECT_EQ(kBtnOk, m_button->LoadStateBitmaps(id, kMagentaKey, id, kMagentaKey, id, kMagentaKey));
    m_button->SetTipText(QStringLiteral("Open Project"));
    EXPECT_EQ(kBtnOk, m_button->SetCursorResource(IDC_HAND_CURSOR));
    const QImage normal = Grab();
    Move(QPoint(3, 3));
    const QImage hover = Grab();
    m_button->setDown(true);
    const QImage pressed = Grab();
    // With one bitmap for all states the pictures must match exactly, which also rules out a shift
    // while pressed.
    EXPECT_EQ(normal, hover);
    EXPECT_EQ(normal, pressed);
    EXPECT_EQ(QStringLiteral("Open Project"), m_button->toolTip());
    EXPECT_TRUE(m_button->HasOwnCursor());
    EXPECT_EQ(6, m_button->cursor().hotSpot().x());
}

TEST_F(SkinButtonTest, MissingResourcesLeaveAPlainButton)
{
    // Missing bitmaps are no error: the call succeeds and the states stay without an image. A
    // missing cursor does return an error.
    EXPECT_EQ(kBtnOk, m_button->LoadStateBitmaps(9999, kMagentaKey, 9999, kMagentaKey, 9999, kMagentaKey));
    EXPECT_FALSE(m_button->HasStateBitmap(CSkinButton::kHover));
    EXPECT_EQ(kBtnInvalidResource, m_button->SetCursorResource(9998));
    EXPECT_FALSE(m_button->HasOwnCursor());
    // Zero means no cursor and is accepted, unlike an id that cannot be found.
    EXPECT_EQ(kBtnOk, m_button->SetCursorResource(0));
    // A null tip text changes nothing.
    m_button->SetTipText(QStringLiteral("Help"));
    m_button->SetTipText(QString());
    EXPECT_EQ(QStringLiteral("Help"), m_button->toolTip());
}

// A caption-only button moves its caption by (1, 1) while pressed.
TEST_F(SkinButtonTest, CaptionShiftsWhilePressed)
{
    m_button->setGeometry(10, 10, 60, 30);
    m_button->setText(QStringLiteral("H"));
    // Returns the box around the dark pixels, taken as the caption. The outer 3 pixels are left
    // out so that a frame does not count as text.
    auto textBox = [&](bool pressed) {
        m_button->setDown(pressed);
        const QImage image = Grab();
        QRect box;
        for (int y = 3; y < image.height() - 3; ++y)
            for (int x = 3; x < image.width() - 3; ++x)
                if (qGray(image.pixel(x, y)) < 80) box |= QRect(x, y, 1, 1);
        return box;
    };
    const QRect up = textBox(false), down = textBox(true);
    // Without this check, a caption that was never drawn would leave nothing to compare.
    ASSERT_FALSE(up.isEmpty());
    EXPECT_EQ(up.translated(1, 1), down);
}

TEST_F(SkinButtonTest, MovingInWithTheButtonAlreadyDownNeitherPostsNorHovers)
{
    // The mouse button was pressed elsewhere and dragged in, so the button must not react.
    Move(QPoint(4, 4), Qt::LeftButton);
    // Hover messages are posted, not sent, so they reach the host only when events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(0, m_host.m_nCount);
    EXPECT_FALSE(m_button->IsHovered());
    // The same place with no button held now starts the hover and posts the first message.
    Move(QPoint(4, 4));
    QCoreApplication::processEvents();
    EXPECT_EQ(1, m_host.m_nCount);
    EXPECT_EQ(reinterpret_cast<intptr_t>(m_button), m_host.m_wParam);
    EXPECT_TRUE(m_button->IsHovered());
    // Once hovered, a drag keeps reporting.
    Move(QPoint(5, 4), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(2, m_host.m_nCount);
}

TEST_F(SkinButtonTest, DoubleClickCountsAsTwoClicks)
{
    QSignalSpy clicks(m_button, &QAbstractButton::clicked);
    const QPointF pos(5, 5);
    const QPointF global(m_button->mapToGlobal(QPoint(5, 5)));
    // Qt delivers the second press of a double click as MouseButtonDblClick, with no ordinary
    // press beside it. The button has to treat it as a press to reach two clicks.
    const QEvent::Type sequence[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                     QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease};
    for (QEvent::Type type : sequence) {
        // A release reports the buttons still held, so the released one is no longer among them.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent e(type, pos, global, Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(m_button, &e);
    }
    EXPECT_EQ(2, clicks.count());
}

TEST_F(SkinButtonTest, DefaultPushButtonStyleStaysOwnerDrawn)
{
    EXPECT_EQ(kDlgcUndefPushButton, m_button->OnGetDlgCode());
    // The default style is remembered apart, in IsDefaultButton() and the dialog code, while the
    // type bits stay owner-drawn. Were they replaced, the button would lose its own drawing.
    EXPECT_EQ(unsigned(kBsOwnerDraw), m_button->OnSetStyle(kBsDefPushButton) & kBsTypeMask);
    EXPECT_TRUE(m_button->IsDefaultButton());
    // Bits passed in are kept and the button's own code is added to them.
    EXPECT_EQ(0x4u | kDlgcDefPushButton, m_button->OnGetDlgCode(0x4));
    EXPECT_EQ(unsigned(kBsOwnerDraw), m_button->OnSetStyle(kBsPushButton) & kBsTypeMask);
    EXPECT_EQ(kDlgcUndefPushButton, m_button->OnGetDlgCode());
}

// Disabling moves the focus to the next tab stop, even from elsewhere; with none, to the dialog.
TEST_F(SkinButtonTest, DisablingMovesFocusToNextTabStop)
{
    auto* before = new QLineEdit(&m_host);
    auto* after = new QLineEdit(&m_host);
    before->show();
    after->show();
    // Makes the tab order before, button, after, so that "after" is the next stop when the button
    // is disabled.
    QWidget::setTabOrder(before, m_button);
    QWidget::setTabOrder(m_button, after);
    m_host.activateWindow();
    // Focus cannot be checked without an active window, so the test is skipped rather than failed.
    if (!QTest::qWaitForWindowActive(&m_host, kEventWaitMs))
        GTEST_SKIP() << "no active window on this platform";
    // The focus is not on the button here, yet disabling the button still moves it on.
    before->setFocus();
    m_button->setEnabled(false);
    EXPECT_TRUE(after->hasFocus());
    m_button->setEnabled(true);
    // With both edits gone no other tab stop is left, which sets up the second half.
    delete before;
    delete after;
    m_button->setFocus();
    m_button->setEnabled(false);
    // Where the focus ends is left open between the host and no widget at all. What counts is that
    // the disabled button does not keep it.
    EXPECT_TRUE(m_host.hasFocus() || QApplication::focusWidget() == nullptr);
    EXPECT_FALSE(m_button->hasFocus());
}

// Tab onto a flat skinned button shows a focus mark on its edge, over a plain caption face and
// over a bitmap; Tab on takes the mark away again. The pictures go to the gallery.
TEST_F(SkinButtonTest, TabShowsAFocusMarkOnTheEdge)
{
    // The caption case has to come first, because bitmaps stay on the button once they are set.
    const struct
    {
        const char* name;
        bool bitmaps;
        QString caption;
    } cases[] = {{"skinbutton_focus_caption", false, QStringLiteral("Apply to ...")},
                 {"skinbutton_focus_bitmap", true, {}}};
    auto* before = new QLineEdit(&m_host);
    auto* after = new QLineEdit(&m_host);
    // Both edits start at x = 40. The button ends at 4 + 34 = 38 or 10 + 24 = 34, so they never
    // cover it in the pictures.
    before->setGeometry(40, 4, 50, 20);
    after->setGeometry(40, 34, 50, 20);
    QWidget::setTabOrder(before, m_button);
    QWidget::setTabOrder(m_button, after);
    before->show();
    after->show();
    m_host.activateWindow();
    if (!QTest::qWaitForWindowActive(&m_host, kEventWaitMs))
        GTEST_SKIP() << "no active window on this platform";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bitmaps) {
            m_button->setGeometry(10, 10, 24, 24);
            const QSize size(24, 24);
            ASSERT_EQ(kBtnOk, m_button->SetStateBitmaps(SolidWithKey(size, kHoverColor), 0xFF00FF,
                                                        SolidWithKey(size, kNormalColor), 0xFF00FF,
                                                        SolidWithKey(size, kPressedColor), 0xFF00FF));
        } else {
            m_button->setGeometry(4, 10, 34, 24);
        }
        m_button->setText(c.caption);
        // Each case starts with the focus off the button, which gives the picture to compare with.
        before->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([&] { return before->hasFocus(); }, kEventWaitMs));
        const QImage unfocused = Grab();

        QTest::keyClick(before, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return m_button->hasFocus(); }, kEventWaitMs))
            << "waited for the button to take the focus; it is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                            : "nothing");
        const QImage focused = Grab();
        // Saved before the comparisons, so that the pictures are there to look at when one fails.
        unfocused.save(GalleryDir() + "/" + c.name + "_off.png");
        focused.save(GalleryDir() + "/" + c.name + "_on.png");
        EXPECT_NE(focused, unfocused);
        // For the 34 by 24 button the points tested are x = 0, 1, 32 and 33 at y = 12, and y = 0,
        // 1, 22 and 23 at x = 17.
        const int w = focused.width(), h = focused.height();
        // The mark runs round the whole edge in the skin's accent colour, two pixels wide as the
        // storyboard's frame (a single line is lost on the light page); the inside is unchanged.
        for (int in = 0; in < 2; ++in)
            for (const QPoint edge : {QPoint(in, h / 2), QPoint(w - 1 - in, h / 2), QPoint(w / 2, in),
                                      QPoint(w / 2, h - 1 - in)}) {
                EXPECT_EQ(focused.pixel(edge), CSkinButton::kFocusMarkColor) << edge.x() << "," << edge.y();
                // The colour must be missing without focus, or finding it above would prove
                // nothing.
                EXPECT_NE(unfocused.pixel(edge), CSkinButton::kFocusMarkColor) << edge.x() << "," << edge.y();
            }
        // Compares the inner 28 by 18 pixels of the 34 by 24 button, so a mark drawn over the
        // caption or image would show up.
        EXPECT_EQ(focused.copy(3, 3, w - 6, h - 6), unfocused.copy(3, 3, w - 6, h - 6));

        QTest::keyClick(m_button, Qt::Key_Tab);
        ASSERT_TRUE(QTest::qWaitFor([&] { return after->hasFocus(); }, kEventWaitMs));
        EXPECT_EQ(Grab(), unfocused) << "the mark leaves with the focus";
    }
    delete before;
    delete after;
}

TEST_F(SkinButtonTest, StateColourSettersCheckTheirArguments)
{
    // Each kind of bad argument has its own error code.
    EXPECT_EQ(kBtnInvalidIndex, m_button->SetStateColor(6, Qt::red));
    EXPECT_EQ(kBtnInvalidAlign, m_button->SetAlign(4));
    EXPECT_EQ(kBtnInvalidPressedStyle, m_button->SetPressedStyle(2));
    EXPECT_EQ(kBtnBadParam, m_button->OffsetStateColor(0, 256));
    // The shade is clamped once for all channels, so the hue stays.
    ASSERT_EQ(kBtnOk, m_button->SetStateColor(2, QColor(250, 100, 10)));
    // The highest channel, 250, has room for only 5, so all three rise by 5 instead of 20: (255,
    // 105, 15).
    ASSERT_EQ(kBtnOk, m_button->OffsetStateColor(2, 20));
    QColor c;
    ASSERT_EQ(kBtnOk, m_button->GetStateColor(2, &c));
    EXPECT_EQ(QColor(255, 105, 15), c);
    // The lowest channel is now 15, so the step of -100 becomes -15 for all three: (240, 90, 0).
    ASSERT_EQ(kBtnOk, m_button->OffsetStateColor(2, -100));
    m_button->GetStateColor(2, &c);
    EXPECT_EQ(QColor(240, 90, 0), c);
}

TEST(ColorSwatchButton, IsA24By24SwatchWithFrameAndArrow)
{
    EnsureWidgetApp();
    QWidget host;
    CColorSwatchButton button(&host);
    // This size does not last: the button is 24 by 24 when it is measured below.
    button.resize(60, 40);
    const QColor red(200, 20, 30);
    button.SetColor(red);
    EXPECT_EQ(QSize(24, 24), button.size());
    const QImage normal = button.NormalImage();
    ASSERT_EQ(QSize(24, 24), normal.size());
    // One pixel from each part: the colour field, the light outer corner at the top left, the dark
    // one at the bottom right, the arrow, and the inner frame at the left and right.
    EXPECT_EQ(red.rgb(), normal.pixel(8, 10));
    EXPECT_EQ(SystemColor(kColorBtnHighlight).rgb(), normal.pixel(0, 0));
    EXPECT_EQ(SystemColor(kColor3DDkShadow).rgb(), normal.pixel(23, 23));
    EXPECT_EQ(SystemColor(kColor3DDkShadow).rgb(), normal.pixel(19, 19)); // arrow
    EXPECT_EQ(SystemColor(kColorBtnShadow).rgb(), normal.pixel(2, 10));
    EXPECT_EQ(SystemColor(kColor3DLight).rgb(), normal.pixel(22, 10));
    // The pressed picture is the bare colour, with neither frame nor arrow.
    const QImage pressed = button.PressedImage();
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            ASSERT_EQ(red.rgb(), pressed.pixel(x, y));
    // Ties the two pictures to what is painted: the corner is red while down and the frame's
    // highlight once up again.
    button.setDown(true);
    EXPECT_EQ(red.rgb(), button.grab().toImage().pixel(0, 0));
    button.setDown(false);
    EXPECT_EQ(SystemColor(kColorBtnHighlight).rgb(), button.grab().toImage().pixel(0, 0));
}

} // namespace
