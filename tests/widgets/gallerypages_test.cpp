// Grabs the balloon tip, hyperlink, folder tree and page tab in their states into
// <build>/gallery/<control>_<state>.png, for a person to look at.
#include "galleryshot.h"
#include "recordingui.h"
#include "support/eventwait.h"
#include "widgets/balloontip.h"
#include "widgets/foldertree.h"
#include "widgets/hyperlink.h"
#include "widgets/pagetab.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GalleryPages : public ::testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }
};

// Each case shows a balloon, paints it into its own image and waits until it is gone before the
// next one starts, so two tips are not on screen together.
TEST_F(GalleryPages, BalloonTip)
{
    struct Shot
    {
        const char* name;
        const char* text;
        bool down;
    };
    QFont font("Arial");
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    for (const Shot& s : {Shot{"balloontip_down_wrapped", "Please add slideshow here!", true},
                          Shot{"balloontip_down_short", "Add", true},
                          Shot{"balloontip_up_wrapped", "Please add slideshow here!", false}}) {
        // A QPointer turns null when its widget is destroyed, which is how the wait at the end of
        // the loop sees that the tip is gone.
        QPointer<CBalloonTip> tip = CBalloonTip::Show(400, 300, 130, 100, s.text, font, 5, s.down);
        ASSERT_TRUE(tip);
        // The window's shape, on a grey page.
        QImage shot(tip->size(), QImage::Format_RGB32);
        shot.fill(QColor(0xd9, 0xe2, 0xec));
        QPainter p(&shot);
        // The clip has to be set before the grab is drawn: a grab is a full rectangle, and only
        // the clip keeps the pixels outside body and pointer in the page's grey.
        p.setClipRegion(tip->BodyRegion().united(tip->PointerRegion()));
        p.drawImage(0, 0, tip->grab().toImage());
        p.end();
        SaveShot(shot, s.name);
        CBalloonTip::Hide(tip);
        // Hide may take effect later, so the event loop runs until the tip has been deleted.
        ASSERT_TRUE(WaitFor([&] { return tip.isNull(); }));
    }
}

TEST_F(GalleryPages, Hyperlink)
{
    // The opener stands in for the system's, so the click below starts no browser. It returns true
    // because only a successful open turns the link to its visited look.
    CHyperlinkStatic::SetUrlOpener([](const QUrl&) { return true; });
    QWidget host;
    host.resize(240, 40);
    host.setAutoFillBackground(true);
    CHyperlinkStatic link(&host, "www.example.com", "http://www.example.com/");
    link.move(10, 10);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kEventWaitMs));
    SaveWidget(&host, "hyperlink_link");
    // Both the real cursor and a move event are set, so the link gets its hover whether it looks
    // at the cursor position or at the event.
    QCursor::setPos(link.mapToGlobal(link.rect().center()));
    QTest::mouseMove(&link, link.rect().center());
    SaveWidget(&host, "hyperlink_hover");
    QTest::mouseClick(&link, Qt::LeftButton, {}, link.rect().center());
    SaveWidget(&host, "hyperlink_visited");
    link.SetUnderlineMode(1);
    SaveWidget(&host, "hyperlink_visited_underlined");
    // The opener is static and outlives this test, so it is cleared for whatever runs next in the
    // process.
    CHyperlinkStatic::SetUrlOpener({});
}

TEST_F(GalleryPages, FolderTree)
{
    // The folders are made under a fresh directory that QTemporaryDir removes at the end of the
    // test, so the picture does not depend on the machine's own folders.
    QTemporaryDir dir(qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath()) + "/gallerytree-XXXXXX");
    const QString root = QDir(dir.path()).canonicalPath();
    // mkpath also creates missing parents, so "Holiday 2025/Beach" yields both levels.
    for (const char* d : {"Holiday 2025/Beach", "Holiday 2025/Mountains", "Family", "Scans/Old"})
        QDir().mkpath(root + "/Pictures/" + d);
    CShellFolderTree tree;
    tree.InitImageLists();
    tree.resize(260, 240);
    tree.SetDesktopEntries(
        {{"Pictures", root + "/Pictures", {}, true, false}, {"Computer", {}, {}, true, true}});
    tree.FillFromDesktop();
    tree.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tree, kEventWaitMs));
    SaveWidget(&tree, "foldertree_unchecked");
    QTreeWidgetItem* holiday = tree.FindItemByPath(root + "/Pictures/Holiday 2025");
    ASSERT_TRUE(holiday);
    // The item's own state is set first and then propagated from it. The item is expanded before
    // the grab so that the children's boxes are in the picture too.
    tree.SetCheckStateOf(holiday, kFolderStateChecked);
    tree.PropagateCheckState(holiday, kFolderStateChecked);
    holiday->setExpanded(true);
    SaveWidget(&tree, "foldertree_checked_and_grey");
}

TEST_F(GalleryPages, PageTab)
{
    // Style 0 is saved as "top", kTcsBottom as "bottom" and kTcsVertical as "left", each with its
    // first and second page, which makes six files.
    for (int style : {0, CPageTabCtrl::kTcsBottom, CPageTabCtrl::kTcsVertical}) {
        QWidget host;
        host.resize(320, 200);
        CPageTabCtrl tab(&host, style);
        tab.setGeometry(5, 5, 310, 190);
        for (const char* title : {"Normal", "Option"}) {
            auto* page = new CTabPageDialog(&host);
            auto* label = new QLabel(QString("%1 page").arg(title), page);
            label->move(10, 10);
            auto* edit = new QLineEdit(page);
            edit->setGeometry(10, 40, 150, 22);
            tab.AddPage(title, 0, page);
        }
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host, kEventWaitMs));
        const QString name = style == 0 ? "top" : (style == CPageTabCtrl::kTcsBottom ? "bottom" : "left");
        SaveWidget(&host, "pagetab_" + name + "_first");
        // Page indexes start at 0, so 1 is the "Option" page added last.
        tab.ActivatePage(1);
        SaveWidget(&host, "pagetab_" + name + "_second");
    }
}

} // namespace
