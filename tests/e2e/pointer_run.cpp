// The program run in this process on a private X server (xcb), clicked with the real pointer
// (xdotool): the X server delivers the click, so a window the running modal main dialog blocks
// never sees it, as a user's click would not reach it.
#include "app/mainwindow/maindialog.h"
#include "app/pages/photos/tabphotos.h"
#include "app/slideapp.h"
#include "programrun.h"
#include "resourceids.h"
#include "support/fakeui.h"
#include "support/gallerydir.h"
#include "widgets/balloontip.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

// Holds the balloon's own timer back, so that only a click can close it, and counts the clicks
// that reached it.
class CBalloonWatch : public QObject
{
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Timer) return true;
        if (event->type() == QEvent::MouseButtonPress) ++m_nPresses;
        return false;
    }
    int m_nPresses = 0;
};

// The balloon of the first runs closes on a click while the main dialog runs modally.
TEST(PointerRun, TheAddSlideshowBalloonClosesOnAClick)
{
    CXvfbDisplay display;
    if (!display.IsRunning()) GTEST_SKIP() << "needs Xvfb";
    CProgramSandbox sandbox(QStringLiteral("pointer_run"));
    ASSERT_TRUE(sandbox.IsCopied());
    sandbox.UseEnvironment(display.Display());

    auto ui = std::make_shared<CFakeUi>(kIdCancel);
    bool done = false;
    CStartOptions options;
    options.m_strProgramFolder = sandbox.ProgramFolder();
    options.m_pUi = ui;
    options.m_onCreated = [&](CMainDialog& dialog) {
        QTimer::singleShot(0, &dialog, [&] {
            [&] {
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
                ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
                CTabPhotos& photos = dialog.PhotosPage();
                CBalloonWatch watch;
                // The balloon is asked for at start-up; its timer is held from the moment it shows.
                CBalloonTip* tip = nullptr;
                ASSERT_TRUE(QTest::qWaitFor(
                    [&] {
                        if (!tip && (tip = photos.Balloon())) tip->installEventFilter(&watch);
                        return tip && tip->isVisible() && tip->windowHandle() &&
                               tip->windowHandle()->isExposed();
                    },
                    kEventWaitMs))
                    << "no balloon showed";
                QDir().mkpath(GalleryDir());
                dialog.screen()->grabWindow(0).save(GalleryDir() + QStringLiteral("/pointer-balloon.png"));
                const QPoint at = tip->mapToGlobal(tip->TextRect().center());
                bool ok = false;
                RunXdotool(display.Display(),
                           {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                            QStringLiteral("click"), QStringLiteral("1")},
                           &ok);
                ASSERT_TRUE(ok) << "xdotool did not click";
                EXPECT_TRUE(QTest::qWaitFor([&] { return photos.Balloon() == nullptr; }, kEventWaitMs))
                    << "the balloon is still there after the click";
                EXPECT_EQ(watch.m_nPresses, 1) << "the click never reached the balloon";
                EXPECT_FALSE(CBalloonTip::IsShowing());
                done = true;
            }();
            if (dialog.isVisible()) dialog.done(IDCANCEL);
        });
    };
    static char name[] = "pointer_run";
    static char* argv[] = {name, nullptr};
    EXPECT_EQ(RunSlideApp(1, argv, options), 0);
    EXPECT_TRUE(done);
}

} // namespace
