/*
 * Drives a rich tooltip through its owner widget: tools are added as rectangles with their
 * contents, tooltip events are sent to the owner, and the window shown is checked for content,
 * size and background colours. Moving to another tool must change the content; a mouse press or
 * removing the tools must leave no window.
 */
#include "imagekit/ximage.h"
#include "kitstestapp.h"
#include "support/eventwait.h"
#include "widgets/richtooltip.h"

#include <QHelpEvent>
#include <QTemporaryDir>
#include <QTest>

namespace {

CRichToolTipInfo TreeLikeInfo(const QString& picture)
{
    CRichToolTipInfo info;
    info.m_strHeader = QStringLiteral("Slideshow Info");
    info.m_strBody = QStringLiteral("Image: 3\nDuration: 00:00:14");
    info.m_strBodyImage = picture;
    info.m_colorBegin = ColorFromColorRef(0xFFFFFF);
    info.m_colorMiddle = ColorFromColorRef(0xFBF6F2);
    // Colour refs hold blue in the high byte and red in the low one: 0xEFDACA is red 0xCA, green
    // 0xDA, blue 0xEF, which the test looks for at the window's bottom.
    info.m_colorEnd = ColorFromColorRef(0xEFDACA);
    info.m_colorText = ColorFromColorRef(0x4C4C4C);
    return info;
}

void AskForTooltip(QWidget* widget, QPoint at)
{
    QHelpEvent help(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QCoreApplication::sendEvent(widget, &help);
}

TEST(RichToolTip, ShowsTheToolUnderThePointerAndHidesOnPress)
{
    EnsureKitsApp();
    QTemporaryDir dir;
    QImage cover(80, 60, QImage::Format_RGB32);
    cover.fill(QColor(0x3A, 0x7B, 0xC8));
    const QString coverPath = dir.filePath("cover.bmp");
    // The picture must be on disk before the tip is asked for, or the height check would have no
    // 60 pixel picture to measure against.
    ASSERT_TRUE(cover.save(coverPath));

    QWidget owner;
    owner.resize(200, 100);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner, kEventWaitMs));
    CRichToolTip tip(&owner);
    CRichToolTipInfo root;
    root.m_strHeader = QStringLiteral("DVD disk");
    root.m_strBody = QStringLiteral("Slideshow: 2");
    tip.AddTool(QRect(0, 0, 200, 20), root);
    // The tools cover rows 0 to 19 and 20 to 39 of the owner, so y = 70 hits neither, y = 25 the
    // second and y = 5 the first.
    tip.AddTool(QRect(0, 20, 200, 20), TreeLikeInfo(coverPath));
    EXPECT_EQ(tip.GetToolCount(), 2);

    AskForTooltip(&owner, QPoint(50, 70)); // over no tool
    EXPECT_EQ(tip.ShownWindow(), nullptr);
    AskForTooltip(&owner, QPoint(50, 25));
    CRichToolTipWindow* shown = tip.ShownWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Info().m_strHeader, "Slideshow Info");
    EXPECT_EQ(shown->width(), 212);
    // The picture sits beside the body: the window is at least as tall as it.
    EXPECT_GT(shown->height(), 60);
    const QImage look = shown->grab().toImage();
    const QColor top = look.pixelColor(look.width() / 2, 2);
    EXPECT_GE(top.red(), 0xFA);
    EXPECT_GE(top.green(), 0xFA);
    // Three pixels in from the corner keeps clear of the window's edge, and the tolerance of 6
    // allows for a gradient not quite at its end colour.
    const QColor bottom = look.pixelColor(look.width() - 3, look.height() - 3);
    EXPECT_NEAR(bottom.red(), 0xCA, 6);
    EXPECT_NEAR(bottom.blue(), 0xEF, 6);
    SaveToGallery(shown, QStringLiteral("richtooltip_slideshow"));

    AskForTooltip(&owner, QPoint(50, 5));
    // The window is fetched anew, since the earlier pointer need not outlive the change of tool.
    ASSERT_NE(tip.ShownWindow(), nullptr);
    EXPECT_EQ(tip.ShownWindow()->Info().m_strBody, "Slideshow: 2");
    QTest::mousePress(&owner, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(tip.ShownWindow(), nullptr);

    tip.RemoveAllTools();
    EXPECT_EQ(tip.GetToolCount(), 0);
    AskForTooltip(&owner, QPoint(50, 25));
    EXPECT_EQ(tip.ShownWindow(), nullptr);
}

} // namespace
