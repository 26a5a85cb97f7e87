/*
 * Tests an animated GIF control, a splash window, a disk progress bar and a shaded button through
 * their public calls and, for the GIF and the button, the pixels they draw. The GIF is built byte
 * by byte here and loaded from a temporary folder. The splash is reached through static calls, so
 * its state outlasts a test: the fixture hides and disables it after each one, and the splash test
 * relies on starting with it disabled.
 */
#include "spare/sparecontrols.h"
#include "widgets/recordingui.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A 2 x 2 GIF with one flat frame per colour index (palette: black, red, blue, white). Each pixel
// code follows a clear code, so every code stays 3 bits wide.
QByteArray TwoFrameGif(std::initializer_list<int> frameColours)
{
    QByteArray gif("GIF89a");
    // The lengths are passed because these literals hold zero bytes, where a plain append would
    // stop. 0x81 announces a global palette of four entries, the 12 bytes that follow.
    gif.append("\x02\x00\x02\x00\x81\x00\x00", 7);
    gif.append("\x00\x00\x00\xff\x00\x00\x00\x00\xff\xff\xff\xff", 12);
    for (int colour : frameColours) {
        gif.append("\x21\xf9\x04\x00\x0a\x00\x00\x00", 8);
        gif.append("\x2c\x00\x00\x00\x00\x02\x00\x02\x00\x00", 10);
        gif.append('\x02');
        QList<int> codes;
        for (int i = 0; i < 4; ++i)
            codes << 4 << colour;
        codes << 5;
        QByteArray data;
        int bits = 0, used = 0;
        for (int code : codes) {
            // GIF packs codes from the low bit up. For colour 1 the first three codes 4, 1, 4 make
            // 4 + 8 + 256 = 268: byte 0x0c goes out and one bit stays for the next code.
            bits |= code << used;
            used += 3;
            while (used >= 8) {
                data.append(char(bits & 0xff));
                bits >>= 8;
                used -= 8;
            }
        }
        // Nine codes take 27 bits: three whole bytes, and the last three bits in a fourth.
        if (used > 0) data.append(char(bits & 0xff));
        gif.append(char(data.size()));
        gif.append(data);
        gif.append('\0');
    }
    gif.append('\x3b');
    return gif;
}

class SpareControls : public ::testing::Test
{
protected:
    void SetUp() override { EnsureApplication(); }
    void TearDown() override
    {
        CSplashWindow::HideSplash();
        // Waits for the window to be gone, so that no splash is left to take keys in the next
        // test.
        WaitFor([] { return CSplashWindow::Current() == nullptr; });
        CSplashWindow::EnableSplash(false);
    }
};

TEST_F(SpareControls, AnimatedGifShowsItsFirstFrameAndPlaysOnTheUiThread)
{
    QTemporaryDir dir(qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath()) + "/gif-XXXXXX");
    const QString path = dir.path() + "/two.gif";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(TwoFrameGif({1, 2}));
    file.close();

    CAnimatedGifStatic gif;
    gif.resize(20, 20);
    EXPECT_FALSE(gif.LoadGif(dir.path() + "/missing.gif"));
    if (!gif.LoadGif(path))
        GTEST_SKIP() << "image kit reads no GIF: " << gif.Image().GetLastError().toStdString();
    EXPECT_EQ(gif.GetFrameCount(), 2);
    gif.show();
    // Each frame is one flat colour, so a single pixel tells which one is drawn. A QColor made
    // from a pixel ignores its alpha.
    EXPECT_EQ(QColor(gif.grab().toImage().pixel(10, 10)), QColor(255, 0, 0));

    gif.StopAnimation(); // not running: nothing
    gif.StartAnimation();
    EXPECT_TRUE(gif.IsRunning());
    ASSERT_TRUE(WaitFor([&] { return gif.CurrentFrame() == 1; })) << "frame " << gif.CurrentFrame();
    EXPECT_EQ(QColor(gif.grab().toImage().pixel(10, 10)), QColor(0, 0, 255));
    gif.StopAnimation();
    gif.StopAnimation();
    EXPECT_FALSE(gif.IsRunning());
    // Stopping goes back to the first frame, red again, rather than freezing on the blue one.
    EXPECT_EQ(QColor(gif.grab().toImage().pixel(10, 10)), QColor(255, 0, 0));
}

TEST_F(SpareControls, SplashOnlyWhenEnabledOneAtATimeClosedByAKeyThatIsSwallowed)
{
    EXPECT_FALSE(CSplashWindow::ShowSplash(10000, 225, nullptr));
    CSplashWindow::EnableSplash(true);
    EXPECT_FALSE(CSplashWindow::ShowSplash(10000, 9999, nullptr)); // no such bitmap
    ASSERT_TRUE(CSplashWindow::ShowSplash(10000, 225, nullptr));
    // Turns null when the window is deleted, which is what the waits below look for.
    QPointer<CSplashWindow> splash = CSplashWindow::Current();
    ASSERT_TRUE(splash);
    EXPECT_EQ(splash->size(), QSize(16, 16));
    EXPECT_FALSE(CSplashWindow::ShowSplash(10000, 225, nullptr));

    QLineEdit edit;
    edit.show();
    // Sent to the edit and not to the splash: the splash must catch keys meant for other widgets.
    QTest::keyClick(&edit, Qt::Key_A);
    EXPECT_TRUE(edit.text().isEmpty()); // the key only closed the splash
    ASSERT_TRUE(WaitFor([&] { return splash.isNull(); }));
    QTest::keyClick(&edit, Qt::Key_B);
    EXPECT_EQ(edit.text(), "b");

    // The timer closes the next one.
    ASSERT_TRUE(CSplashWindow::ShowSplash(0, 226, &edit));
    splash = CSplashWindow::Current();
    ASSERT_TRUE(WaitFor([&] { return splash.isNull(); }));
    EXPECT_FALSE(CSplashWindow::PreTranslateAppMessage(nullptr));
}

} // namespace

namespace {

TEST_F(SpareControls, GlassBarShowsTheDiskOfItsFolder)
{
    CGlassProgressBar bar;
    EXPECT_EQ(bar.FillColor(), CGlassProgressBar::kDefaultFill);
    EXPECT_EQ(bar.RemainderColor(), CGlassProgressBar::kDefaultRemainder);
    EXPECT_FALSE(bar.SetDiskFolder("/no/such/folder/anywhere"));
    EXPECT_FALSE(bar.SetDiskFolder(QString()));
    EXPECT_TRUE(bar.DiskFolder().isEmpty());

    const QString folder = qEnvironmentVariable("TM_TEST_TMP", QDir::tempPath());
    ASSERT_TRUE(bar.SetDiskFolder(folder));
    const QStorageInfo storage(folder);
    const qint64 totalMb = storage.bytesTotal() / 1048576;
    EXPECT_EQ(bar.Lower(), 0);
    EXPECT_EQ(bar.Upper(), int(totalMb)); // beyond 16 bits on any disk above 32 GB
    EXPECT_GE(bar.GetPos(), 0);
    EXPECT_LE(bar.GetPos(), bar.Upper());
    EXPECT_EQ(bar.FillColor(), 0xFF00FF00u);
    EXPECT_EQ(bar.RemainderColor(), 0xFF008000u);
    EXPECT_EQ(bar.toolTip(), "Horizontal");
    EXPECT_EQ(bar.DiskFolder(), folder);
}

TEST_F(SpareControls, GlassBarCaptionOnlyInsideADialog)
{
    // The bars are declared after their parents and so destroyed first; a parent that went first
    // would delete children that live on the stack.
    QWidget dialog;
    QWidget page(&dialog);
    CGlassProgressBar alone;
    CGlassProgressBar onDialog(&dialog);
    CGlassProgressBar onPage(&page);
    EXPECT_TRUE(alone.GlassCaption().isEmpty());
    // A direct child of the window gets no caption; it takes a parent in between, as for onPage.
    EXPECT_TRUE(onDialog.GlassCaption().isEmpty());
    EXPECT_EQ(onPage.GlassCaption(), "Total");
}

TEST_F(SpareControls, ShadeButtonFacesFromTheButtonColours)
{
    CShadeButton button;
    button.resize(60, 24);
    button.SetShade(2, 0, 50, 0, Qt::red);
    ASSERT_TRUE(button.Face().IsValid());
    EXPECT_EQ(button.Face().Width(), 60);
    EXPECT_EQ(button.Face().Height(), 24);
    // The face is an 8-bit picture: a pixel holds an index, and its colour comes from
    // PaletteEntry.
    EXPECT_EQ(button.Face().BitCount(), 8);
    // Horizontal shade: the top row is lighter than the bottom row.
    const QRgb top = button.Face().PaletteEntry(button.Face().PixelIndex(30, 0));
    const QRgb bottom = button.Face().PaletteEntry(button.Face().PixelIndex(30, 23));
    EXPECT_GT(qGray(top), qGray(bottom));
    // The hover face is the same picture, lighter.
    EXPECT_EQ(button.HoverFace().PixelIndex(30, 12), button.Face().PixelIndex(30, 12));
    // Equality is allowed, since an entry already at full brightness cannot get lighter.
    EXPECT_GE(qGray(button.HoverFace().PaletteEntry(10)), qGray(button.Face().PaletteEntry(10)));

    // Full colouring turns every entry into the colour.
    button.SetShade(5, 4, 0, 100, QColor(0, 0, 255));
    // Both ends of the palette and one entry between; the mask leaves the alpha out of the
    // comparison.
    for (int i : {0, 100, 255})
        EXPECT_EQ(button.Face().PaletteEntry(i) & 0xFFFFFFu, 0x0000FFu) << i;

    // Not hovered, the face is what the button shows.
    button.SetShade(3, 0, 0, 0, Qt::black);
    button.show();
    const QImage shot = button.grab().toImage();
    EXPECT_EQ(shot.pixel(30, 12) & 0xFFFFFFu,
              button.Face().PaletteEntry(button.Face().PixelIndex(30, 12)) & 0xFFFFFFu);
}

} // namespace
