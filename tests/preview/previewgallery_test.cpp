// Both preview areas, with their stills and in the middle of a preview, as PNG files under
// <build>/gallery for a person to look at.
#include "preview/slideshowpreviewstatic.h"
#include "preview/transitionpreviewstatic.h"
#include "previewtestkit.h"
#include "support/gallerydir.h"

using namespace previewtest;

namespace {

const QString kGalleryDir = GalleryDir();

void Save(QWidget& area, const QString& name)
{
    QDir().mkpath(kGalleryDir);
    const QString path = kGalleryDir + "/" + name + ".png";
    ASSERT_TRUE(area.grab().toImage().save(path)) << path.toStdString();
}

QString Sample(int n)
{
    return QDir(g_Project.m_paths.m_strAppFolder).filePath(QStringLiteral("menu_pic/%1.jpg").arg(n));
}

} // namespace

TEST_F(PreviewTest, GalleryOfThePreviewAreas)
{
    for (int aspect : {0, 1}) {
        const QString suffix = aspect ? QStringLiteral("_16x9") : QString();
        CTransitionPreviewStatic transitionArea{g_Project};
        transitionArea.show();
        Save(transitionArea, "transitionpreview_still" + suffix);
        CTransitionPreviewArgs args = Args(&transitionArea, Sample(0), Sample(1), 2, 1);
        args.m_nAspectRatio = aspect;
        ASSERT_EQ(StartTransitionPreview(&args), 0);
        // Half-way through the 2 s transition (60 frames at 30 fps).
        ASSERT_TRUE(WaitFor([&] { return transitionArea.FramesTaken() >= 30; }));
        Save(transitionArea, "transitionpreview_frame" + suffix);
        StopPreview();

        g_Project.m_preferences.m_nAspectRatio = aspect;
        CSlideshow* slideshow = nullptr;
        ASSERT_EQ(g_Project.AddSlideshow("gallery"), 0);
        slideshow = g_Project.GetSlideshow(0);
        ASSERT_EQ(slideshow->AddImage(Sample(0), g_Project.m_defaultSetting), 0);
        ASSERT_EQ(slideshow->AddImage(Sample(1), g_Project.m_defaultSetting), 0);
        CSlideshowPreviewStatic slideshowArea{g_Project};
        slideshowArea.show();
        slideshowArea.InitPreviewArgs();
        ASSERT_EQ(slideshowArea.ShowSlideshowStill(0), 0);
        Save(slideshowArea, "slideshowpreview_still" + suffix);
        ASSERT_EQ(slideshowArea.StartSlideshowPreview(), 0);
        // In the second picture's transition: 4 s of the first picture, then 1 s into the transition.
        ASSERT_TRUE(WaitFor([&] { return slideshowArea.FramesTaken() >= 150; }, kEventWaitMs));
        Save(slideshowArea, "slideshowpreview_frame" + suffix);
        StopSlideshowPreview(g_Project);
        g_Project.RemoveAllSlideshows();
    }
}
