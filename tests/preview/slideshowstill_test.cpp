// The slideshow area's still is drawn again only when what it shows changed: another picture,
// the same file rewritten, a file that appeared, or another clip.
#include "preview/slideshowpreviewstatic.h"
#include "previewtestkit.h"

#include <QFile>
#include <QThread>

using namespace previewtest;

TEST_F(PreviewTest, TheStillFollowsItsPictureFile)
{
    ASSERT_EQ(g_Project.AddSlideshow("a"), 0);
    ASSERT_EQ(g_Project.AddSlideshow("b"), 0);
    CSlideshow* a = g_Project.GetSlideshow(0);
    CSlideshow* b = g_Project.GetSlideshow(1);
    const QString red = Picture("still red", 0xffff0000);
    ASSERT_EQ(a->AddImage(red, g_Project.m_defaultSetting), 0);
    ASSERT_EQ(b->AddImage(Picture("still green", 0xff00ff00), g_Project.m_defaultSetting), 0);
    CSlideshowPreviewStatic area{g_Project};
    const auto centre = [&] { return area.StillView().pixel(112, 60); };

    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_TRUE(Near(centre(), 0xff0000));
    ASSERT_EQ(area.ShowSlideshowStill(1), 0);
    EXPECT_TRUE(Near(centre(), 0x00ff00));
    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_TRUE(Near(centre(), 0xff0000));

    // The working copy rewritten in place (same name and size): the new picture.
    const QString working = a->m_images.front()->m_strTempFile;
    QThread::msleep(20);
    ASSERT_TRUE(QFile::remove(working));
    ASSERT_TRUE(QFile::copy(Picture("still blue", 0xff0000ff), working));
    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_TRUE(Near(centre(), 0x0000ff));

    // Gone: black; back again: drawn.
    const QString kept = working + ".kept";
    ASSERT_TRUE(QFile::rename(working, kept));
    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_EQ(centre() & 0xffffffu, 0u);
    ASSERT_TRUE(QFile::rename(kept, working));
    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_TRUE(Near(centre(), 0x0000ff));

    // Another clip: a 64 x 48 picture letterboxed into 224 x 126 leaves bars at the sides.
    g_Project.m_preferences.m_nAspectRatio = 1;
    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_EQ(area.StillView().pixel(5, 60) & 0xffffffu, 0u);
    g_Project.m_preferences.m_nAspectRatio = 0;
    ASSERT_EQ(area.ShowSlideshowStill(0), 0);
    EXPECT_TRUE(Near(area.StillView().pixel(5, 60), 0x0000ff));
}
