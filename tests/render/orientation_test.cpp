// A picture stored turned, with the camera's orientation tag, shows upright in its thumbnail and in
// the video, for each of the eight tags.
#include "model/slideimageitem.h"
#include "rendertestkit.h"
#include "support/orientedpicture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace oriented;

// 192 x 128 upright: both views scale it down, so the JPEG is read at a reduced DCT scale.
constexpr int kSide = 64;
constexpr int kFrameW = 96, kFrameH = 64;

class OrientedViews : public testing::TestWithParam<int>
{
protected:
    QString Write()
    {
        return WriteOrientedJpeg(m_dir.filePath(QStringLiteral("tagged_%1.jpg").arg(GetParam())), GetParam(),
                                 kSide);
    }
    QTemporaryDir m_dir;
};

TEST_P(OrientedViews, ThumbnailIsUpright)
{
    const QImage thumbnail = RenderThumbnail(Write(), kCoverThumbnailClass);
    ASSERT_EQ(thumbnail.size(), QSize(80, 60));
    const CThumbnailPlacement p = PlaceThumbnail(80, 60, kColumns * kSide, kRows * kSide);
    ASSERT_EQ(QRect(p.x, p.y, p.cx, p.cy), QRect(0, 3, 79, 53));
    ExpectUpright(thumbnail, QRect(p.x, p.y, p.cx, p.cy), 16, "thumbnail");
    EXPECT_EQ(thumbnail.pixel(40, 1), qRgb(255, 255, 255)) << "letterboxed as a wide picture";
}

TEST_P(OrientedViews, VideoFrameIsUpright)
{
    CRenderSlideshow show;
    CRenderPicture picture;
    picture.m_strTempFile = Write();
    picture.m_nSingleEffect = kImageEffectNone;
    picture.m_nStillTime = 1;
    picture.m_nTransitionTime = 2;
    picture.m_transition = {0, 0, 40};
    show.m_pictures.push_back(picture);
    CRecordingSink sink(true);
    CRenderSession session(kRenderEncode, kFrameW, kFrameH, &sink, nullptr);
    session.Context().m_pSlideshow = &show;
    ASSERT_EQ(RenderSlideshow(session.Context(), 25), 0);
    ASSERT_EQ(sink.Count(), 50); // the first picture: (still + 1) seconds
    // The last frame holds the picture; 3:2 fills the 3:2 frame.
    ASSERT_EQ(LetterboxRect(kFrameW, kFrameH, kColumns * kSide, kRows * kSide),
              QRectF(0, 0, kFrameW, kFrameH));
    ExpectUpright(sink.Frames().back(), QRect(0, 0, kFrameW, kFrameH), 16, "video frame");
}

INSTANTIATE_TEST_SUITE_P(EightTags, OrientedViews, testing::Range(1, 9));

} // namespace
