/*
 * Checks the link control from the address filter to its colours, cursor and size. The fixture
 * replaces two process-wide services: the URL opener, which records each address in m_opened and
 * returns m_bOpenerSucceeds, and the message UI, whose texts the tests read back through m_ui. A
 * click thus runs through the control's real path without starting a program or blocking on a
 * message box. Both replacements are taken out again after each test.
 */
#include "recordingui.h"
#include "support/eventwait.h"
#include "widgets/hyperlink.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class Hyperlink : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureApplication();
        m_ui = CFakeUi::Install();
        // The opener captures this fixture, so it must not outlive it; TearDown clears it for that
        // reason.
        CHyperlinkStatic::SetUrlOpener([this](const QUrl& url) {
            m_opened.append(url);
            return m_bOpenerSucceeds;
        });
    }
    void TearDown() override
    {
        CHyperlinkStatic::SetUrlOpener({});
        SetUiServices(nullptr);
    }
    std::shared_ptr<CFakeUi> m_ui;
    QList<QUrl> m_opened;
    // Set to false, it makes the opener report failure, as if no program could take the address.
    bool m_bOpenerSucceeds = true;
};

TEST_F(Hyperlink, OnlyWebAndMailAddressesReachTheOpener)
{
    struct Case
    {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"http://www.example.com/", true},
        {"https://example.com/update?v=3", true},
        {"HTTPS://EXAMPLE.COM", true},
        {"mailto:support@example.com", true},
        {"  http://example.com  ", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com/", false},
        {"/bin/sh", false},
        {"calc.exe", false},
        {"www.example.com", false},
        {"http://", false},
        {"mailto:", false},
        {"http://exa mple.com", false},
        {"https://example.com/\nrm -rf ~", false},
        {"smb://server/share", false},
        {"\"http://x.com\" & rm", false},
        {"", false},
    };
    for (const Case& c : cases) {
        m_opened.clear();
        const int result = CHyperlinkStatic::OpenUrl(QString::fromLatin1(c.url));
        // Results follow the ShellExecute convention, where a value above 32 means success and a
        // smaller one is an error code.
        EXPECT_EQ(result > 32, c.opens) << c.url;
        // A refused address must not reach the opener at all, and an accepted one must reach it
        // exactly once.
        EXPECT_EQ(m_opened.size(), c.opens ? 1 : 0) << c.url;
        EXPECT_EQ(CHyperlinkStatic::IsOpenableUrl(QString::fromLatin1(c.url)), c.opens) << c.url;
        if (!c.opens) {
            EXPECT_EQ(result, CHyperlinkStatic::kOpenDenied) << c.url;
        }
    }
    m_bOpenerSucceeds = false;
    // The address passes the filter here and the opener itself fails, which has to give a
    // different code from a refusal.
    EXPECT_EQ(CHyperlinkStatic::OpenUrl("http://example.com"), CHyperlinkStatic::kOpenNoHandler);
}

TEST_F(Hyperlink, ClickOpensAndShowsVisitedFailedOpenWarnsAndStaysUnvisited)
{
    CHyperlinkStatic link(nullptr, "Home page", "http://www.example.com/");
    link.show();
    EXPECT_EQ(link.CurrentTextColor(), QColor(0, 0, 238));
    QTest::mouseClick(&link, Qt::LeftButton, {}, link.rect().center());
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened[0], QUrl("http://www.example.com/"));
    EXPECT_TRUE(link.GetVisited());
    EXPECT_FALSE(link.IsHovered());
    EXPECT_EQ(link.CurrentTextColor(), QColor(85, 26, 139));
    EXPECT_TRUE(m_ui->Texts().isEmpty());

    // The second link has an acceptable target but a failing opener: it must stay unvisited and
    // show one warning, with the text for code 31.
    m_bOpenerSucceeds = false;
    CHyperlinkStatic other(nullptr, "Update", "https://example.com/update");
    other.show();
    QTest::mouseClick(&other, Qt::LeftButton, {}, other.rect().center());
    EXPECT_FALSE(other.GetVisited());
    ASSERT_EQ(m_ui->Texts().size(), 1);
    EXPECT_EQ(m_ui->Texts()[0], CHyperlinkStatic::OpenErrorText(31));
    EXPECT_EQ(m_ui->m_asked[0].m_nIcon, kMbIconWarning);

    // A refused target is reported the same way and never reaches the opener.
    m_opened.clear();
    CHyperlinkStatic refused(nullptr, "Run", "file:///usr/bin/xterm");
    refused.show();
    QTest::mouseClick(&refused, Qt::LeftButton, {}, refused.rect().center());
    EXPECT_TRUE(m_opened.isEmpty());
    // The count includes the warning from the failed open above, so the refusal adds exactly one.
    EXPECT_EQ(m_ui->Texts().size(), 2);
}

TEST_F(Hyperlink, TextAndTargetFillEachOther)
{
    CHyperlinkStatic fromText(nullptr, "http://example.com/a");
    EXPECT_EQ(fromText.GetTargetUrl(), "http://example.com/a");
    EXPECT_EQ(fromText.toolTip(), "http://example.com/a");

    CHyperlinkStatic fromUrl(nullptr, QString(), "http://example.com/b");
    EXPECT_EQ(fromUrl.text(), "http://example.com/b");

    // With neither text nor target there is nothing to open and nothing to report. The size is set
    // by hand so that the click at (5, 5) lands inside the control.
    CHyperlinkStatic empty(nullptr);
    empty.resize(50, 20);
    empty.show();
    QTest::mouseClick(&empty, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(m_opened.isEmpty());
    EXPECT_TRUE(m_ui->Texts().isEmpty());

    // A later change of target updates the tooltip but leaves the visible text alone, even though
    // that text supplied the first target.
    fromText.SetTargetUrl("https://example.com/c");
    EXPECT_EQ(fromText.toolTip(), "https://example.com/c");
    EXPECT_EQ(fromText.text(), "http://example.com/a");
}

TEST_F(Hyperlink, ShowsTheHandCursorWithItsFingertipHotSpot)
{
    const QCursor hand = CHyperlinkStatic::DefaultLinkCursor();
    EXPECT_EQ(hand.pixmap().size(), QSize(32, 32));
    EXPECT_EQ(hand.hotSpot(), QPoint(6, 1));
    CHyperlinkStatic link(nullptr, "x", "http://example.com");
    EXPECT_EQ(link.cursor().hotSpot(), QPoint(6, 1));
    link.SetLinkCursor(QCursor(Qt::CrossCursor));
    EXPECT_EQ(link.GetLinkCursor().shape(), Qt::CrossCursor);
    // nullopt drops the link's own cursor and brings back the default hand, recognised here by its
    // hot spot.
    link.SetLinkCursor(std::nullopt);
    EXPECT_EQ(link.GetLinkCursor().hotSpot(), QPoint(6, 1));
}

// Known codes have fixed sentences, and any other code, such as 99, is put into the text as a
// number. The comparison is exact, so the line breaks and the blank that ends the sharing
// violation text count.
TEST_F(Hyperlink, OpenErrorTexts)
{
    EXPECT_EQ(CHyperlinkStatic::OpenErrorText(2),
              "Unable to open hyperlink:\n\nThe specified file was not found.");
    EXPECT_EQ(CHyperlinkStatic::OpenErrorText(26),
              "Unable to open hyperlink:\n\nA sharing violation occurred. ");
    EXPECT_EQ(CHyperlinkStatic::OpenErrorText(31), "Unable to open hyperlink:\n\nThere is no application "
                                                   "associated\nwith the given filename extension.");
    EXPECT_EQ(CHyperlinkStatic::OpenErrorText(99),
              "Unable to open hyperlink:\n\nUnknown Error (99) occurred.");
}

TEST_F(Hyperlink, UnderlineAndHoverColourOnlyWhileThePointerIsOver)
{
    QWidget window;
    window.resize(300, 200);
    CHyperlinkStatic link(&window, "Tavin Morvane home", "http://example.com");
    link.move(20, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, kEventWaitMs));
    EXPECT_FALSE(link.IsUnderlined());

    // The pointer may still rest where an earlier test left it over a link: a move to the same place
    // is no move at all, so it starts off the link.
    QCursor::setPos(window.mapToGlobal(QPoint(250, 180)));
    QTest::mouseMove(&window, QPoint(250, 180));
    QCursor::setPos(link.mapToGlobal(link.rect().center()));
    QTest::mouseMove(&link, link.rect().center());
    EXPECT_TRUE(link.IsHovered());
    EXPECT_TRUE(link.IsUnderlined());
    EXPECT_EQ(link.CurrentTextColor(), QColor(255, 0, 0));

    QCursor::setPos(window.mapToGlobal(QPoint(250, 180)));
    // The hover ends only once events have been handled after the cursor has left, so the test
    // waits instead of checking at once.
    EXPECT_TRUE(WaitFor([&] { return !link.IsHovered(); }));
    EXPECT_FALSE(link.IsUnderlined());
    EXPECT_EQ(link.CurrentTextColor(), QColor(0, 0, 238));

    // Mode 1 underlines without a pointer over the link, and mode 0 does not underline even under
    // it. The default, checked above, underlines only while hovered.
    link.SetUnderlineMode(1);
    EXPECT_TRUE(link.IsUnderlined());
    link.SetUnderlineMode(0);
    QCursor::setPos(link.mapToGlobal(link.rect().center()));
    QTest::mouseMove(&link, link.rect().center());
    EXPECT_TRUE(link.IsHovered());
    EXPECT_FALSE(link.IsUnderlined());
}

TEST_F(Hyperlink, AutoSizeFitsTheTextKeepingTheAlignedEdgeOrMiddle)
{
    QWidget window;
    CHyperlinkStatic left(&window, "Home");
    // Auto-sizing is off while the geometry is set, so the link keeps the larger box. Switching it
    // on then shrinks the box, and what stays in place depends on the alignment.
    left.SetAutoSize(false);
    left.setGeometry(10, 10, 300, 40);
    left.SetAutoSize(true);
    const QSize extent = QFontMetrics(left.font()).size(Qt::TextSingleLine, "Home");
    EXPECT_EQ(left.geometry().topLeft(), QPoint(10, 10));
    // Two pixels of tolerance leave room for differences between the control's measurement and
    // this one.
    EXPECT_LE(std::abs(left.width() - extent.width()), 2);
    EXPECT_LE(std::abs(left.height() - extent.height()), 2);

    CHyperlinkStatic centred(&window, "Home");
    centred.SetAutoSize(false);
    centred.setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    centred.setGeometry(100, 100, 200, 60);
    const QPoint middle = centred.geometry().center();
    centred.SetAutoSize(true);
    EXPECT_LT(centred.width(), 200);
    // Halving an odd width or height rounds the centre, so it may shift by a pixel in each
    // direction.
    EXPECT_LE((centred.geometry().center() - middle).manhattanLength(), 2);

    // A font set later is the one measured and drawn.
    QFont big = left.font();
    big.setPixelSize(40);
    left.setFont(big);
    EXPECT_GE(left.height(), QFontMetrics(big).height());

    CHyperlinkStatic right(&window, "Home");
    right.SetAutoSize(false);
    right.setAlignment(Qt::AlignRight | Qt::AlignTop);
    right.setGeometry(100, 200, 200, 30);
    right.SetAutoSize(true);
    // The box starts at x = 100 and is 200 wide, so its last pixel is 100 + 200 - 1 = 299. With
    // right alignment that edge must stay while the left one moves in.
    EXPECT_EQ(right.geometry().right(), 299);
    EXPECT_EQ(right.geometry().top(), 200);
}

} // namespace
