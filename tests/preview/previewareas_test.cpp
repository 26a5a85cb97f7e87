// The two preview areas: stills, clip rectangles, the 16:9 frames, the slideshow preview's music,
// the default picture and the tool tip.
#include "model/audiofileinfo.h"
#include "preview/slideshowpreviewstatic.h"
#include "preview/transitionpreviewstatic.h"
#include "previewtestkit.h"

#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>

using namespace previewtest;

namespace {

// A slideshow of the given pictures (each 0 s still: one second of fade-in for the first).
CSlideshow* AddSlideshow(const QString& name, const std::vector<QString>& pictures)
{
    EXPECT_EQ(g_Project.AddSlideshow(name), 0);
    CSlideshow* slideshow = g_Project.GetSlideshow(g_Project.GetSlideshowCount() - 1);
    for (const QString& picture : pictures) {
        EXPECT_EQ(slideshow->AddImage(picture, g_Project.m_defaultSetting), 0);
        slideshow->m_images.back()->m_setting.m_effect.m_nStillTime = 0;
        slideshow->m_images.back()->m_setting.m_effect.m_nTransitionTime = 1;
    }
    return slideshow;
}

// A music file (the recording backend plays any file that exists).
QString AddMusic(CSlideshow* slideshow, const QString& name)
{
    const QString path = TestFolder() + "/" + name;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    slideshow->m_audioFiles.push_back(std::make_unique<CAudioFileInfo>(path, name, path + ".mp2", 60));
    return path;
}

} // namespace

// With the 16:9 setting both previews render 224 x 126 frames at the top of their 224 x 168 areas;
// below them the areas keep their stills (the slideshow area's is clipped to the same height).
TEST_F(PreviewTest, WidePreviewsRenderAtTheTopOfTheAreas)
{
    CTransitionPreviewStatic transitionArea{g_Project};
    transitionArea.show();
    CTransitionPreviewArgs args = Args(&transitionArea, Picture("wide red", 0xffff0000, 64, 36),
                                       Picture("wide blue", 0xff0000ff, 64, 36), 0, 5);
    args.m_nAspectRatio = 1;
    ASSERT_EQ(StartTransitionPreview(&args), 0);
    ASSERT_TRUE(WaitFor([&] { return Near(Shown(transitionArea, 112, 60), 0x0000ff); }));
    QImage shown = transitionArea.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage still = transitionArea.StillView();
    // The frame: the picture on the render's black background, rows 0 to 125; the still below.
    const auto inFrame = [](QRgb p) { return Near(p, 0x0000ff) || Near(p, 0x000000); };
    for (int x : {0, 111, 223}) {
        for (int y : {0, 60, 125})
            EXPECT_TRUE(inFrame(shown.pixel(x, y)) && shown.pixel(x, y) != still.pixel(x, y))
                << x << "," << y;
        for (int y : {126, 150, 167})
            EXPECT_EQ(shown.pixel(x, y), still.pixel(x, y)) << x << "," << y;
    }
    StopPreview();

    g_Project.m_preferences.m_nAspectRatio = 1;
    AddSlideshow("wide", {Picture("wide green", 0xff00ff00, 64, 36)});
    CSlideshowPreviewStatic slideshowArea{g_Project};
    slideshowArea.show();
    slideshowArea.InitPreviewArgs();
    EXPECT_EQ(slideshowArea.PreviewArgs()->m_nHeight, 126);
    ASSERT_EQ(slideshowArea.ShowSlideshowStill(0), 0);
    EXPECT_EQ(slideshowArea.ClipRect(), QRectF(0, 0, 224, 126));
    const QImage wideStill = slideshowArea.StillView();
    EXPECT_TRUE(Near(wideStill.pixel(112, 60), 0x00ff00));
    EXPECT_EQ(wideStill.pixel(112, 130) & 0xffffffu, 0u) << "clipped to the frame's height";
    ASSERT_EQ(slideshowArea.StartSlideshowPreview(), 0);
    ASSERT_TRUE(WaitFor([&] { return slideshowArea.FramesTaken() > 10; }));
    shown = slideshowArea.grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(Near(shown.pixel(112, 125), 0x000000)) << "the frame reaches row 125";
    EXPECT_EQ(shown.pixel(112, 126) & 0xffffffu, 0u) << "and no further";
    StopSlideshowPreview(g_Project);
}

TEST_F(PreviewTest, ShowSlideshowStillNeedsAnExistingSlideshow)
{
    CSlideshowPreviewStatic area{g_Project};
    EXPECT_EQ(area.ShowSlideshowStill(0), 1) << "no slideshow";
    EXPECT_EQ(area.CurrentIndex(), -1);
    AddSlideshow("one", {Picture("red", 0xffff0000, 60, 60)});
    AddSlideshow("empty", {});
    for (int bad : {-1, 2, 50})
        EXPECT_EQ(area.ShowSlideshowStill(bad), 1) << bad;
    EXPECT_EQ(area.CurrentIndex(), -1);

    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_EQ(area.CurrentIndex(), 0);
    EXPECT_EQ(area.ClipRect(), QRectF(0, 0, 224, 168));
    // A square picture letterboxed: black bars left and right.
    const QImage still = area.StillView();
    EXPECT_TRUE(Near(still.pixel(112, 84), 0xff0000));
    EXPECT_EQ(still.pixel(5, 84) & 0xffffffu, 0u);

    ASSERT_EQ(area.ShowSlideshowStill(1), 0) << "a slideshow without pictures";
    EXPECT_EQ(area.StillView().pixel(112, 84) & 0xffffffu, 0u);
    // The first picture gone from disk: black too.
    g_Project.GetSlideshow(0)->m_images.front()->m_strTempFile = TestFolder() + "/gone.png";
    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_EQ(area.StillView().pixel(112, 84) & 0xffffffu, 0u);
}

// The project's music is slideshow 0's, whatever slideshow plays; it stops at the end through the
// main window. The preview starts with a second under the wait cursor.
TEST_F(PreviewTest, TheSlideshowPreviewPlaysTheProjectsMusic)
{
    CSlideshow* first = AddSlideshow("first", {Picture("red", 0xffff0000)});
    const QString music = AddMusic(first, "first.mp3");
    CSlideshow* second = AddSlideshow("second", {Picture("green", 0xff00ff00), Picture("blue", 0xff0000ff)});
    AddMusic(second, "second.mp3");
    CSlideshowPreviewStatic area{g_Project};
    area.show();
    area.InitPreviewArgs();
    ASSERT_EQ(area.ShowSlideshowStill(1), 0);

    QElapsedTimer clock;
    clock.start();
    ASSERT_EQ(area.StartSlideshowPreview(), 0);
    EXPECT_EQ(g_music.m_played, std::vector<QString>{music});
    EXPECT_TRUE(g_Project.IsMusicPreviewPlaying());
    ASSERT_TRUE(WaitFor([] { return QGuiApplication::overrideCursor() != nullptr; }))
        << "no wait cursor in the pause";
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    ASSERT_TRUE(WaitFor([&] { return area.FramesTaken() > 0; }));
    EXPECT_GE(clock.elapsed(), 950) << "no frame before the one-second pause";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    // 1 s of fade-in, then the second picture's 1 s transition: it ends by itself.
    ASSERT_TRUE(WaitFor([] { return !IsPreviewRunning(); }, kEventWaitMs));
    ASSERT_TRUE(WaitFor([&] { return m_main.m_nStopAudio == 1; }));
    EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());
    // Back to the still: the second slideshow's first picture.
    EXPECT_TRUE(Near(Shown(area, 112, 84), 0x00ff00));

    // A stop ends it too, through the same message.
    ASSERT_EQ(area.StartSlideshowPreview(), 0);
    StopSlideshowPreview(g_Project);
    EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());
    ASSERT_TRUE(WaitFor([&] { return m_main.m_nStopAudio == 2; }));
    EXPECT_FALSE(IsPreviewRunning());
}

TEST_F(PreviewTest, ASlideshowPreviewIsRefusedWithoutASlideshow)
{
    CSlideshowPreviewStatic area{g_Project};
    area.InitPreviewArgs();
    EXPECT_EQ(area.StartSlideshowPreview(), 1);
    CSlideshowPreviewArgs args;
    EXPECT_EQ(BeginSlideshowPreview(&args), 1);
    EXPECT_FALSE(IsPreviewRunning());
}

// The default picture (the first sample picture) covers the whole area; the message and the
// direct call draw it again with the whole area as the clip.
TEST_F(PreviewTest, TheTransitionAreaShowsTheDefaultPictureAndItsToolTip)
{
    CTransitionPreviewStatic area{g_Project};
    EXPECT_EQ(area.toolTip(), QStringLiteral("Click left list to preview Transition Effect!"));
    EXPECT_EQ(area.ClipRect(), QRectF(0, 0, 224, 168));
    const QImage still = area.Still();
    EXPECT_NE(still.pixel(112, 84), CTransitionPreviewStatic::kBackground) << "the sample picture is drawn";
    // Cover fit: a wider picture is cut left and right, a taller one at the top and bottom.
    EXPECT_EQ(CTransitionPreviewStatic::CoverRect(400, 150), QRectF(-112, 0, 448, 168));
    EXPECT_EQ(CTransitionPreviewStatic::CoverRect(100, 100), QRectF(0, -28, 224, 224));

    SendUserMessage(&area, UM_RESET_PREVIEW_PICTURE);
    EXPECT_EQ(area.Still(), still);
    area.ShowDefaultPicture();
    EXPECT_EQ(area.Still(), still);
}

// Each area reads only the document its page hands it: its program folder, slideshows, aspect
// setting and music; the program's own document (empty here) is never consulted.
TEST_F(PreviewTest, TheAreasShowTheDocumentTheyAreHanded)
{
    CProjectDocument own;
    const QString app = TestFolder() + "/handed app";
    ASSERT_TRUE(QDir().mkpath(app + "/menu_pic"));
    QImage green(64, 48, QImage::Format_RGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(app + "/menu_pic/0.jpg"));
    own.SetAppDirectory(app, app);
    own.CreateOwnFolder(own.m_paths.m_strWorkingFolder);
    own.m_defaultSetting.SetFolders(own.m_paths.m_strWorkingFolder);
    own.CreateOwnFolder(own.m_defaultSetting.m_strTempFolder);
    CMusicRecord ownMusic;
    own.SetMusicBackendFactory([&ownMusic] { return std::make_unique<CRecordingMusicBackend>(ownMusic); });

    CTransitionPreviewStatic transitionArea{own};
    EXPECT_TRUE(Near(transitionArea.Still().pixel(112, 84), 0x00ff00)) << "the handed program folder";

    ASSERT_EQ(own.AddSlideshow("handed"), 0);
    CSlideshow* slideshow = own.GetSlideshow(0);
    ASSERT_EQ(slideshow->AddImage(Picture("handed red", 0xffff0000), own.m_defaultSetting), 0);
    const QString music = AddMusic(slideshow, "handed.mp3");
    own.m_preferences.m_nAspectRatio = 1;
    {
        CSlideshowPreviewStatic area{own};
        area.show();
        area.InitPreviewArgs();
        EXPECT_EQ(area.PreviewArgs()->m_nHeight, 126);
        ASSERT_EQ(area.ShowSlideshowStill(0), 0);
        EXPECT_EQ(area.ClipRect(), QRectF(0, 0, 224, 126));
        EXPECT_TRUE(Near(area.StillView().pixel(112, 60), 0xff0000));

        ASSERT_EQ(area.StartSlideshowPreview(), 0);
        EXPECT_EQ(ownMusic.m_played, std::vector<QString>{music});
        EXPECT_TRUE(own.IsMusicPreviewPlaying());
        EXPECT_TRUE(g_music.m_played.empty());
        StopSlideshowPreview(own);
        EXPECT_FALSE(own.IsMusicPreviewPlaying());
        EXPECT_TRUE(WaitPreviewEnded());
    }
}
