// Grabs the spare glass bar, shade buttons, splash and draw helper into <build>/gallery/*.png, for a
// person to look at.
#include "platform/crtrand.h"
#include "resourceids.h"
#include "spare/drawhelpers.h"
#include "spare/sparecontrols.h"
#include "support/eventwait.h"
#include "widgets/bitmapresource.h"
#include "widgets/galleryshot.h"
#include "widgets/recordingui.h"

#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class SpareGallery : public ::testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }
};

TEST_F(SpareGallery, GlassBarAndShadeButtons)
{
    // The bar sits on a page inside the dialog, the nesting in which GlassCaption gives its text,
    // so the caption can be in the picture.
    QWidget dialog;
    dialog.resize(300, 200);
    QWidget page(&dialog);
    page.setGeometry(0, 0, 300, 200);
    CGlassProgressBar bar(&page);
    bar.setGeometry(10, 10, 260, 24);
    // The test's own scratch folder, made here: a run under another font may be the first to use it.
    const QString folder = qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath());
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(bar.SetDiskFolder(folder));
    dialog.show();
    // The picture is taken once the window is on screen; the wait ends as soon as that happens.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, kEventWaitMs));
    SaveWidget(&bar, "glassbar_disk");

    struct Shade
    {
        int type;
        const char* name;
    };
    for (const Shade& s : {Shade{0, "noise"}, Shade{1, "diagonal"}, Shade{2, "horizontal"},
                           Shade{3, "vertical"}, Shade{4, "bump_rows"}, Shade{5, "bump_columns"},
                           Shade{6, "bump"}, Shade{7, "spot"}, Shade{8, "metal"}}) {
        // A new button for each type, gone before the next takes its place. The page is already
        // visible, so a child added now stays hidden until show().
        CShadeButton button(&page);
        button.setText("Shade");
        button.setGeometry(10, 50, 90, 28);
        button.SetShade(s.type, 8, 40, 20, QColor(0x3f, 0x6e, 0xa8));
        button.show();
        SaveWidget(&button, QString("shadebutton_%1").arg(s.name));
    }
}

TEST_F(SpareGallery, Splash)
{
    CSplashWindow::EnableSplash(true);
    ASSERT_TRUE(CSplashWindow::ShowSplash(10000, 226, nullptr));
    QPointer<CSplashWindow> splash = CSplashWindow::Current();
    SaveWidget(splash, "splash_shown");
    // This fixture has no TearDown, so the test puts the splash away itself, waits until it is
    // deleted and disables it last.
    CSplashWindow::HideSplash();
    ASSERT_TRUE(WaitFor([&] { return splash.isNull(); }));
    CSplashWindow::EnableSplash(false);
}

TEST_F(SpareGallery, DrawingHelpers)
{
    // A fixed seed, so that fills that draw random numbers look the same in every run.
    SeedRand(1);
    CDrawEffectHelper helper;
    QImage fills(16 * 64, 40, QImage::Format_RGB32);
    fills.fill(Qt::white);
    // Each type has a 64-pixel cell with a 60-pixel fill: type 15 covers x 962 to 1021 of 1024,
    // and 4 pixels separate neighbours.
    for (int type = 0; type < 16; ++type)
        helper.FillEffect(fills, type, QRect(type * 64 + 2, 2, 60, 36), QColor(0x2f, 0x6e, 0xb8),
                          QColor(0xe8, 0xf0, 0xfa), QColor(0x10, 0x2a, 0x4a), 12, 10);
    // The only check is that the file is written; the look of the fills is left to the person.
    EXPECT_TRUE(fills.save(kGalleryDir + "/drawhelpers_fills_0_to_15.png"));
    QImage sprite = LoadBitmapResource(IDB_PHOTOS_ADD_HOVER);
    QImage shadows(200, 40, QImage::Format_RGB32);
    shadows.fill(QColor(0xee, 0xf2, 0xf7));
    // Five cells 40 pixels apart, in the order of the file name. The sprite takes 25, which leaves
    // 15 beside it for a shadow.
    helper.DrawBitmap(shadows, 5, 5, 25, 25, sprite, true, kMagentaKey, 0, false, 0, 0, 0, 0, Qt::black);
    helper.DrawBitmap(shadows, 45, 5, 25, 25, sprite, true, kMagentaKey, kEffectGrey, false, 0, 0, 0, 0,
                      Qt::black);
    helper.DrawBitmap(shadows, 85, 5, 25, 25, sprite, true, kMagentaKey, kEffectShadow, true, 3, 3, 0, 0,
                      Qt::black);
    helper.DrawBitmap(shadows, 125, 5, 25, 25, sprite, true, kMagentaKey, kEffectBlurredShadow, true, 3, 3, 5,
                      5, Qt::black);
    helper.DrawBitmap(shadows, 165, 5, 25, 25, sprite, true, kMagentaKey, kEffectColorize, false, 0, 0, 0, 0,
                      QColor(0x3f, 0x6e, 0xa8));
    EXPECT_TRUE(shadows.save(kGalleryDir + "/drawhelpers_bitmap_plain_grey_shadow_blurred_colour.png"));
}

} // namespace
