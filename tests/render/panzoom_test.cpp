// Single-image motion effects: pre-scaled sizes, start rectangles, end states after N steps and the
// turn of the rotating effects.
#include "rendertestkit.h"

#include "render/slideloader.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace rendertest;

namespace {

CPanZoomState MakeState(int W, int H)
{
    CPanZoomState state;
    state.m_nFrameWidth = W;
    state.m_nFrameHeight = H;
    state.m_slide = MakeRenderImage(W, H);
    return state;
}

struct EffectCase
{
    const char* name;
    int effect;
    QSize file;
    QSize preScaled;
    QRectF start; // x, y, width, height
    QRectF end;   // after N steps
};

constexpr int kN = 100;

class EffectTest : public testing::TestWithParam<EffectCase>
{
};

void ExpectRect(const CPanZoomState& s, const QRectF& r, const char* when)
{
    EXPECT_NEAR(s.m_fX, r.x(), 0.05) << when;
    EXPECT_NEAR(s.m_fY, r.y(), 0.05) << when;
    EXPECT_NEAR(s.m_fWidth, r.width(), 0.05) << when;
    EXPECT_NEAR(s.m_fHeight, r.height(), 0.05) << when;
}

TEST_P(EffectTest, SizeStartAndEndState)
{
    const EffectCase& c = GetParam();
    CPanZoomState s = MakeState(720, 480);
    SetupPanZoom(c.effect, &s, kN, c.file);
    EXPECT_EQ(s.m_nPictureWidth, c.preScaled.width());
    EXPECT_EQ(s.m_nPictureHeight, c.preScaled.height());
    ExpectRect(s, c.start, "start");
    for (int i = 0; i < kN; ++i)
        StepPanZoom(&s, i, c.effect, 0xff000000u);
    ExpectRect(s, c.end, "after N steps");
    // PanZoomAtFrame jumps the same way.
    CPanZoomState jump = MakeState(720, 480);
    SetupPanZoom(c.effect, &jump, kN, c.file);
    PanZoomAtFrame(&jump, kN, c.effect, 0xff000000u);
    ExpectRect(jump, c.end, "PanZoomAtFrame");
}

// 720 x 480 frames; 1440 x 960 has the frame's aspect, 480 x 960 is tall, 300 x 200 small.
INSTANTIATE_TEST_SUITE_P(
    Effects, EffectTest,
    testing::Values(
        EffectCase{"PanLeftToRight", 0, {1440, 960}, {755, 503}, {0, -11, 755, 503}, {-35, -11, 755, 503}},
        EffectCase{"PanRightToLeft", 1, {1440, 960}, {755, 503}, {-35, -11, 755, 503}, {0, -11, 755, 503}},
        EffectCase{
            "PanLeftDownToRightUp", 2, {1440, 960}, {755, 503}, {0, -23, 755, 503}, {-35, 0, 755, 503}},
        EffectCase{
            "PanRightUpToLeftDown", 3, {1440, 960}, {755, 503}, {-35, 0, 755, 503}, {0, -23, 755, 503}},
        EffectCase{
            "PanLeftUpToRightDown", 4, {1440, 960}, {755, 503}, {0, 0, 755, 503}, {-35, -23, 755, 503}},
        EffectCase{
            "PanRightDownToLeftUp", 5, {1440, 960}, {755, 503}, {-35, -23, 755, 503}, {0, 0, 755, 503}},
        EffectCase{"PanUpToDown", 6, {1440, 960}, {755, 503}, {-17, 0, 755, 503}, {-17, -23, 755, 503}},
        EffectCase{"PanDownToUp", 7, {1440, 960}, {755, 503}, {-17, -23, 755, 503}, {-17, 0, 755, 503}},
        // A tall picture gets the fit size and travels from one side of the frame to the other.
        EffectCase{"PanTallPicture", 0, {480, 960}, {240, 480}, {480, 0, 240, 480}, {0, 0, 240, 480}},
        EffectCase{"PanSmallPictureKeepsItsSize",
                   1,
                   {300, 200},
                   {300, 200},
                   {0, 140, 300, 200},
                   {420, 140, 300, 200}},
        EffectCase{"ZoomCenterIn", 8, {1440, 960}, {720, 480}, {0, 0, 720, 480}, {-90, -60, 900, 600}},
        EffectCase{"ZoomLeftUpIn", 9, {1440, 960}, {720, 480}, {0, 0, 720, 480}, {0, 0, 900, 600}},
        EffectCase{"ZoomRightUpIn", 10, {1440, 960}, {720, 480}, {0, 0, 720, 480}, {-180, 0, 900, 600}},
        EffectCase{"ZoomLeftDownIn", 11, {1440, 960}, {720, 480}, {0, 0, 720, 480}, {0, -120, 900, 600}},
        EffectCase{"ZoomRightDownIn", 12, {1440, 960}, {720, 480}, {0, 0, 720, 480}, {-180, -120, 900, 600}},
        EffectCase{"ZoomCenterOut", 13, {1440, 960}, {900, 600}, {-90, -60, 900, 600}, {0, 0, 720, 480}},
        EffectCase{"ZoomLeftUpOut", 14, {1440, 960}, {900, 600}, {0, 0, 900, 600}, {0, 0, 720, 480}},
        EffectCase{"ZoomRightUpOut", 15, {1440, 960}, {900, 600}, {-180, 0, 900, 600}, {0, 0, 720, 480}},
        EffectCase{"ZoomLeftDownOut", 16, {1440, 960}, {900, 600}, {0, -120, 900, 600}, {0, 0, 720, 480}},
        EffectCase{"ZoomRightDownOut", 17, {1440, 960}, {900, 600}, {-180, -120, 900, 600}, {0, 0, 720, 480}},
        // The rotating effects are set up centred but grow or shrink about their bottom-right corner.
        EffectCase{"ZoomInAndRotate", 18, {1440, 960}, {720, 480}, {0, 0, 720, 480}, {-180, -120, 900, 600}},
        EffectCase{"ZoomOutAndRotate", 19, {1440, 960}, {900, 600}, {-90, -60, 900, 600}, {90, 60, 720, 480}},
        EffectCase{"ZoomSmallPictureFromItsOwnSize",
                   8,
                   {300, 200},
                   {300, 200},
                   {210, 140, 300, 200},
                   {172.5, 115, 375, 250}},
        EffectCase{"NoneCentredWithIntegerOffsets",
                   20,
                   {1000, 480},
                   {720, 345},
                   {0, 67, 720, 345},
                   {0, 67, 720, 345}},
        EffectCase{
            "IdAbove21RendersAsNone", 57, {1440, 960}, {720, 480}, {0, 0, 720, 480}, {0, 0, 720, 480}}),
    [](const testing::TestParamInfo<EffectCase>& info) { return std::string(info.param.name); });

TEST(Effects, RenderableIdsHoldToNone)
{
    EXPECT_EQ(RenderableEffectId(0), 0);
    EXPECT_EQ(RenderableEffectId(19), 19);
    EXPECT_EQ(RenderableEffectId(kImageEffectRandom), kImageEffectNone);
    EXPECT_EQ(RenderableEffectId(22), kImageEffectNone);
    EXPECT_EQ(RenderableEffectId(-3), kImageEffectNone);
}

// Every row of the effect table moves as its group says, so a new effect cannot render as another
// group's.
TEST(Effects, EveryEffectMovesAsItsGroup)
{
    for (const CImageEffect& effect : ImageEffectTable) {
        CPanZoomState s = MakeState(720, 480);
        SetupPanZoom(effect.m_nId, &s, kN, QSize(1440, 960));
        const QRectF start(s.m_fX, s.m_fY, s.m_fWidth, s.m_fHeight);
        const float rate = s.m_fDegreesPerFrame;
        PanZoomAtFrame(&s, kN, effect.m_nId, 0xff000000u);
        const QRectF end(s.m_fX, s.m_fY, s.m_fWidth, s.m_fHeight);
        const bool moved = std::abs(end.x() - start.x()) + std::abs(end.y() - start.y()) > 1;
        const bool resized = std::abs(end.width() - start.width()) > 1;
        switch (effect.m_group) {
        case ImageEffectGroup::Pan:
            EXPECT_TRUE(moved && !resized && rate == 0) << effect.m_pszName;
            break;
        case ImageEffectGroup::Zoom:
            EXPECT_TRUE(resized && rate == 0) << effect.m_pszName;
            break;
        case ImageEffectGroup::ZoomRotate:
            EXPECT_TRUE(resized && std::abs(std::abs(rate * kN) - 30) < 0.01f) << effect.m_pszName;
            break;
        case ImageEffectGroup::Still:
        case ImageEffectGroup::Random:
            EXPECT_TRUE(!moved && !resized && rate == 0) << effect.m_pszName;
            break;
        }
    }
}

// The way the picture moves under a pan, read from its name: the view goes the named way, so the
// picture goes the other ("left to right" moves it left, "down to up" moves it down).
struct PanWay
{
    int x, y;
};
PanWay PanDirection(int id)
{
    constexpr PanWay Directions[] = {{-1, 0}, {1, 0}, {-1, 1}, {1, -1}, {-1, -1}, {1, 1}, {0, -1}, {0, 1}};
    return Directions[id];
}

struct NarrowPanCase
{
    const char* name;
    QSize frame;
    float pixelAspect;
    QSize file;
};

void PrintTo(const NarrowPanCase& c, std::ostream* os)
{
    *os << c.name;
}

class NarrowPanTest : public testing::TestWithParam<NarrowPanCase>
{
};

// A picture narrower than the frame stays whole inside it at every step of every pan, and travels
// from one side to the other in the pan's direction; a pan across it moves by the room it leaves.
TEST_P(NarrowPanTest, PictureStaysInsideTheFrameAndCrossesIt)
{
    const NarrowPanCase& c = GetParam();
    const int W = c.frame.width(), H = c.frame.height();
    for (const CImageEffect& effect : ImageEffectTable) {
        if (effect.m_group != ImageEffectGroup::Pan) continue;
        SCOPED_TRACE(effect.m_pszName);
        CPanZoomState s = MakeState(W, H);
        s.m_fPixelAspect = c.pixelAspect;
        SetupPanZoom(effect.m_nId, &s, kN, c.file);
        ASSERT_LT(s.m_nPictureWidth, W);
        ASSERT_LE(s.m_nPictureHeight, H);
        const float startX = s.m_fX, startY = s.m_fY;
        for (int i = 1; i <= kN; ++i) {
            StepPanZoom(&s, i, effect.m_nId, 0xff000000u);
            ASSERT_GE(s.m_fX, -0.05f) << "step " << i;
            ASSERT_GE(s.m_fY, -0.05f) << "step " << i;
            ASSERT_LE(s.m_fX + s.m_fWidth, float(W) + 0.05f) << "step " << i;
            ASSERT_LE(s.m_fY + s.m_fHeight, float(H) + 0.05f) << "step " << i;
        }
        const PanWay dir = PanDirection(effect.m_nId);
        EXPECT_NEAR(s.m_fX - startX, float(dir.x * (W - s.m_nPictureWidth)), 0.1f);
        EXPECT_NEAR(s.m_fY - startY, float(dir.y * (H - s.m_nPictureHeight)), 0.1f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Effects, NarrowPanTest,
    testing::Values(NarrowPanCase{"PortraitIn43", {640, 480}, 1, {600, 900}},
                    NarrowPanCase{"PortraitIn169", {640, 360}, 1, {600, 900}},
                    NarrowPanCase{"PortraitInWidePalPixels", {720, 576}, 64.0f / 45, {1200, 1600}},
                    NarrowPanCase{"SquareIn169", {640, 360}, 1, {1000, 1000}},
                    NarrowPanCase{"SmallPictureIn43", {640, 480}, 1, {300, 100}}),
    [](const testing::TestParamInfo<NarrowPanCase>& info) { return std::string(info.param.name); });

TEST(Effects, ZeroFramesKeepTheStateFinite)
{
    CPanZoomState s = MakeState(720, 480);
    SetupPanZoom(8, &s, 0, QSize(1440, 960));
    StepPanZoom(&s, 0, 8, 0xff000000u);
    EXPECT_TRUE(std::isfinite(s.m_fX + s.m_fWidth + s.m_fStepX));
}

// A black picture with a red bar from its centre to its right edge.
QImage BarPicture(int W, int H)
{
    QImage image = Solid(W, H, kBlack);
    QPainter p(&image);
    p.fillRect(QRect(W / 2, H / 2 - 12, W / 2, 24), QColor(255, 0, 0));
    return image;
}

// The turn is frame number x rate, clockwise for 18 and anticlockwise for 19: with N = 3 the rate is
// 10 degrees, so frame number 9 turns the bar by a quarter.
TEST(Effects, RotatingEffectsTurnByFrameNumberTimesRate)
{
    const int W = 160, H = 120;
    const QImage bar = BarPicture(W, H);
    for (int effect : {18, 19}) {
        CPanZoomState s = MakeState(W, H);
        SetupPanZoom(effect, &s, 3, bar.size());
        s.m_picture = bar;
        EXPECT_FLOAT_EQ(s.m_fDegreesPerFrame, effect == 18 ? 10.0f : -10.0f);
        StepPanZoom(&s, 9, effect, 0xff000000u);
        const bool down = effect == 18; // east turns south when clockwise on screen
        EXPECT_TRUE(IsOld(Px(s.m_slide, W / 2 + 2, down ? H - 20 : 20))) << effect;
        EXPECT_TRUE(IsBackground(Px(s.m_slide, W / 2 + 2, down ? 20 : H - 20))) << effect;
        EXPECT_TRUE(IsBackground(Px(s.m_slide, W - 20, H / 2))) << effect;
        // Frame number 0 draws it unturned.
        StepPanZoom(&s, 0, effect, 0xff000000u);
        EXPECT_TRUE(IsOld(Px(s.m_slide, W - 30, H / 2))) << effect;
    }
}

// In a slideshow the first motion step of picture i has frame number i.
TEST(Effects, SlideshowStepsStartAtThePictureIndex)
{
    const int W = 160, H = 120;
    CRenderSlideshow show;
    show.m_pictures.resize(4);
    for (auto& p : show.m_pictures) {
        p.m_strTempFile = WritePicture("bar", BarPicture(W, H));
        p.m_nSingleEffect = 18;
        p.m_nStillTime = 0;
        p.m_nTransitionTime = 0;
    }
    // Picture 3 cuts in (transition time 0) with 3 still frames at 3 fps: rate 10 degrees, first
    // frame number 3, so its frames turn by 30, 40 and 50 degrees.
    show.m_pictures[3].m_nStillTime = 1;
    CRecordingSink sink(true);
    CRenderSession session(kRenderEncode, W, H, &sink, nullptr);
    session.Context().m_pSlideshow = &show;
    ASSERT_EQ(RenderSlideshow(session.Context(), 3), 0);
    ASSERT_EQ(sink.Count(), 3 + 3);
    // At 50 degrees the bar's far end lies well below the centre line, at 30 degrees less so.
    auto lowestRed = [&](const QImage& f) {
        int lowest = -1;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (IsOld(Px(f, x, y))) lowest = y;
        return lowest;
    };
    const int at30 = lowestRed(sink.Frames()[3]), at50 = lowestRed(sink.Frames()[5]);
    EXPECT_GT(at30, H / 2 + 30);
    EXPECT_GT(at50, at30);
}

// Slides are decoded once, straight at the pre-scaled size.
TEST(Effects, SlideIsDecodedAtThePreScaledSize)
{
    QImage big(1440, 960, QImage::Format_RGB32);
    big.fill(QColor(10, 200, 30));
    const QString jpeg = QDir(TestFolder()).filePath("big.jpg");
    ASSERT_TRUE(big.save(jpeg, "JPG", 90));
    CRenderSlideshow show;
    show.m_pictures.resize(1);
    show.m_pictures[0].m_strTempFile = jpeg;
    show.m_pictures[0].m_nSingleEffect = 0;
    CRecordingSink sink;
    CRenderSession session(kRenderEncode, 720, 480, &sink, nullptr);
    session.Context().m_pSlideshow = &show;
    session.Context().m_nSlideFrames = 50;
    LoadNextSlide(session.Context());
    const QImage& picture = session.Context().m_pPanZoom->m_picture;
    EXPECT_EQ(picture.size(), QSize(755, 503));
    EXPECT_EQ(picture.format(), QImage::Format_RGB32);
    EXPECT_LT(MaxChannelDifference(Px(picture, 300, 200), 0xff0ac81eu), 6);
}

// On television frames a pixel is shown wider or narrower than high: a round disc in the photo is
// round on the display all through its motion, turning ones included.
struct EffectShapeCase
{
    const char* name;
    QSize frame;
    double pixelAspect;
    int effect;
};

class EffectShapeTest : public testing::TestWithParam<EffectShapeCase>
{
};

TEST_P(EffectShapeTest, DiscStaysRoundOnTheDisplay)
{
    const EffectShapeCase& c = GetParam();
    const QString path = WritePicture("disc_1200x900", DiscPicture(1200, 900, 1, 200, kWhite, kBlack));
    CRenderSlideshow show;
    show.m_pictures.resize(1);
    show.m_pictures[0].m_strTempFile = path;
    show.m_pictures[0].m_nSingleEffect = c.effect;
    CRecordingSink sink;
    CRenderSession session(kRenderEncode, c.frame.width(), c.frame.height(), &sink, nullptr, 0xFF000000,
                           float(c.pixelAspect));
    CRenderContext& ctx = session.Context();
    ctx.m_pSlideshow = &show;
    ctx.m_nSlideFrames = 60;
    LoadNextSlide(ctx);
    auto bright = [](uint32_t p) { return G(p) > 128; };
    for (int frame = 0; frame < 60; ++frame) {
        StepPanZoom(ctx.m_pPanZoom, frame, c.effect, kBlack);
        if (frame % 20 != 0 && frame != 59) continue;
        const QImage& slide = ctx.m_pPanZoom->m_slide;
        const QSizeF extent = Extent(slide, bright);
        ASSERT_GT(extent.height(), 100) << "frame " << frame;
        ASSERT_LT(extent.height(), c.frame.height() - 2) << "frame " << frame;
        // A pixel either way of each side is the measure's own error.
        EXPECT_NEAR(ShownShape(slide, c.pixelAspect, bright), 1.0, std::max(0.01, 2.0 / extent.height()))
            << "frame " << frame << ": " << extent.width() << " x " << extent.height() << " pixels";
    }
}

INSTANTIATE_TEST_SUITE_P(TelevisionFrames, EffectShapeTest,
                         testing::Values(EffectShapeCase{"NtscStill", {720, 480}, 8.0 / 9, kImageEffectNone},
                                         EffectShapeCase{"NtscWidePan", {720, 480}, 32.0 / 27, 0},
                                         EffectShapeCase{"PalZoomIn", {720, 576}, 16.0 / 15, 8},
                                         EffectShapeCase{"PalWideZoomOut", {720, 576}, 64.0 / 45, 13},
                                         EffectShapeCase{"NtscTurning", {720, 480}, 8.0 / 9, 18},
                                         EffectShapeCase{"VcdWideTurning", {352, 240}, 10000.0 / 8437, 19},
                                         EffectShapeCase{"SvcdZoomCorner", {480, 480}, 4.0 / 3, 12},
                                         EffectShapeCase{"SquareTurning", {640, 480}, 1, 18}),
                         [](const testing::TestParamInfo<EffectShapeCase>& info) {
                             return std::string(info.param.name);
                         });

// A picture smaller than the frame is not enlarged, but still widened or narrowed to its shape.
TEST(Effects, SmallPictureKeepsItsShapeInWidePixels)
{
    CPanZoomState s = MakeState(720, 480);
    s.m_fPixelAspect = 32.0f / 27.0f;
    SetupPanZoom(kImageEffectNone, &s, 10, QSize(320, 240));
    EXPECT_EQ(s.m_nPictureHeight, 240);
    EXPECT_EQ(s.m_nPictureWidth, 270); // 320 shown as wide
    s.m_fPixelAspect = 8.0f / 9.0f;
    SetupPanZoom(kImageEffectNone, &s, 10, QSize(320, 240));
    EXPECT_EQ(s.m_nPictureWidth, 360);
}

} // namespace
