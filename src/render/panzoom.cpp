#include "render/panzoom.h"

#include "render/renderimage.h"

#include <cmath>
#include <iterator>

namespace {

enum class Motion : uint8_t
{
    Pan,
    ZoomIn,
    ZoomOut,
    Still,
};
enum Anchor : uint8_t
{
    kCentre,
    kTopLeft,
    kTopRight,
    kBottomLeft,
    kBottomRight,
};

// A pan's wide start x and y as multiples of (W - pw, H - ph), wideX 2 meaning cx always; the step
// signs, 0 for a side that does not move; centreY: y is cy always.
struct PanStart
{
    int wideX, wideY, signX, signY;
    bool centreY;
};

// How one effect moves the picture over its slide.
struct CPanZoomMotion
{
    Motion m_motion;
    PanStart m_pan;       // pans
    Anchor m_start;       // zooms: where the picture starts
    Anchor m_fixed;       // zooms: the point that stays put while the picture grows or shrinks
    float m_fTurnDegrees; // zooms: the turn over the slide, clockwise positive; 0 for none
};

constexpr CPanZoomMotion Pan(int wideX, int wideY, int signX, int signY, bool centreY)
{
    return {Motion::Pan, {wideX, wideY, signX, signY, centreY}, kCentre, kCentre, 0};
}
constexpr CPanZoomMotion Zoom(Motion inOut, Anchor at)
{
    return {inOut, {}, at, at, 0};
}
// Set up centred, but grows or shrinks about its bottom-right corner.
constexpr CPanZoomMotion ZoomTurn(Motion inOut, float degrees)
{
    return {inOut, {}, kCentre, kBottomRight, degrees};
}
constexpr CPanZoomMotion kStill{Motion::Still, {}, kCentre, kCentre, 0};

// By the ids of ImageEffectTable.
constexpr CPanZoomMotion PanZoomMotionTable[] = {
    Pan(0, 0, -1, 0, true),
    Pan(1, 0, 1, 0, true),
    Pan(0, 1, -1, 1, false),
    Pan(1, 0, 1, -1, false),
    Pan(0, 0, -1, -1, false),
    Pan(1, 1, 1, 1, false),
    Pan(2, 0, 0, -1, false),
    Pan(2, 1, 0, 1, false),
    Zoom(Motion::ZoomIn, kCentre),
    Zoom(Motion::ZoomIn, kTopLeft),
    Zoom(Motion::ZoomIn, kTopRight),
    Zoom(Motion::ZoomIn, kBottomLeft),
    Zoom(Motion::ZoomIn, kBottomRight),
    Zoom(Motion::ZoomOut, kCentre),
    Zoom(Motion::ZoomOut, kTopLeft),
    Zoom(Motion::ZoomOut, kTopRight),
    Zoom(Motion::ZoomOut, kBottomLeft),
    Zoom(Motion::ZoomOut, kBottomRight),
    ZoomTurn(Motion::ZoomIn, 30),
    ZoomTurn(Motion::ZoomOut, -30),
    kStill,
    kStill, // random: resolved before rendering
};
static_assert(std::size(PanZoomMotionTable) == std::size(ImageEffectTable));

constexpr bool MotionFitsGroup(const CPanZoomMotion& m, ImageEffectGroup group)
{
    const bool zoom = m.m_motion == Motion::ZoomIn || m.m_motion == Motion::ZoomOut;
    switch (group) {
    case ImageEffectGroup::Pan:
        return m.m_motion == Motion::Pan;
    case ImageEffectGroup::Zoom:
        return zoom && m.m_fTurnDegrees == 0;
    case ImageEffectGroup::ZoomRotate:
        return zoom && m.m_fTurnDegrees != 0;
    case ImageEffectGroup::Still:
    case ImageEffectGroup::Random:
        return m.m_motion == Motion::Still;
    }
    return false;
}
constexpr bool EveryMotionFitsItsGroup()
{
    for (const CImageEffect& effect : ImageEffectTable)
        if (!MotionFitsGroup(PanZoomMotionTable[effect.m_nId], effect.m_group)) return false;
    return true;
}
static_assert(EveryMotionFitsItsGroup());

// Pans get the picture 5 % larger than the frame; the single-precision factor is part of the sizes
// (720 gives 755, 480 gives 503). fit: the size that fits the frame, as the other effects get it.
void PreScaledSize(bool enlarged, CPanZoomState* s, QSize file)
{
    const int W = s->m_nFrameWidth, H = s->m_nFrameHeight;
    // The picture's shape in frame pixels: where they are wide, it takes fewer of them across.
    const float par = s->m_fPixelAspect;
    const float a = float(file.height()) / float(file.width()) * par;
    const int fileWidth =
        par == 1.0f ? file.width() : std::max(1, int(std::lround(float(file.width()) / par)));
    const float frameAspect = float(H) / float(W);
    int pw, ph;
    if (enlarged) {
        if (frameAspect < a) {
            ph = int(float(H) * 1.05f);
            pw = int(float(ph) / a);
        } else {
            pw = int(float(W) * 1.05f);
            ph = int(a * float(pw));
        }
    } else if (frameAspect < a) {
        ph = H;
        pw = int(float(H) / a);
    } else {
        pw = W;
        ph = int(a * float(W));
    }
    if (file.height() < ph || fileWidth < pw) {
        pw = fileWidth;
        ph = file.height();
    }
    s->m_nPictureWidth = std::max(pw, 1);
    s->m_nPictureHeight = std::max(ph, 1);
}

// A pan's picture narrower than the frame at the enlarged size: it gets the fit size instead, so
// that it can travel whole inside the frame.
bool PansNarrow(const CPanZoomState* s)
{
    return s->m_nFrameWidth - s->m_nPictureWidth > 0;
}

// Where a narrow picture starts on one side: it moves by sign over the room the frame leaves it,
// from one end of that room to the other, so it never leaves the frame.
float NarrowStart(int sign, int room)
{
    if (sign == 0) return float(room / 2);
    return float(sign < 0 ? std::max(room, 0) : std::min(room, 0));
}

void SetupPan(const PanStart& p, CPanZoomState* s, float frames)
{
    const int W = s->m_nFrameWidth, H = s->m_nFrameHeight;
    const int pw = s->m_nPictureWidth, ph = s->m_nPictureHeight;
    const bool narrow = W - pw > 0;
    const int cx = (W - pw) / 2, cy = (H - ph) / 2;
    const float d = float(std::abs(W - pw)) / frames, e = float(std::abs(H - ph)) / frames;
    if (narrow) {
        s->m_fX = NarrowStart(p.signX, W - pw);
        s->m_fY = NarrowStart(p.signY, H - ph);
    } else {
        s->m_fX = float(p.wideX == 2 ? cx : p.wideX * (W - pw));
        s->m_fY = float(p.centreY ? cy : p.wideY * (H - ph));
    }
    s->m_fStepX = float(p.signX) * d;
    s->m_fStepY = float(p.signY) * e;
}

void SetupZoom(const CPanZoomMotion& m, CPanZoomState* s, float frames)
{
    const int W = s->m_nFrameWidth, H = s->m_nFrameHeight;
    s->m_fStepX = float(s->m_nPictureWidth) * 0.25f / frames;
    s->m_fStepY = float(s->m_nPictureHeight) * 0.25f / frames;
    if (m.m_motion == Motion::ZoomOut) {
        s->m_fStepX = -s->m_fStepX;
        s->m_fStepY = -s->m_fStepY;
        s->m_nPictureWidth = int(float(s->m_nPictureWidth) * 1.25f);
        s->m_nPictureHeight = int(float(s->m_nPictureHeight) * 1.25f);
    }
    const float w = float(s->m_nPictureWidth), h = float(s->m_nPictureHeight);
    s->m_fWidth = w;
    s->m_fHeight = h;
    const float right = float(W) - w, bottom = float(H) - h;
    const float xs[5] = {right * 0.5f, 0, right, 0, right};
    const float ys[5] = {bottom * 0.5f, 0, 0, bottom, bottom};
    s->m_fX = xs[m.m_start];
    s->m_fY = ys[m.m_start];
    if (m.m_fTurnDegrees != 0) s->m_fDegreesPerFrame = m.m_fTurnDegrees / frames;
}

// The rectangle change of n steps.
void Advance(CPanZoomState* s, const CPanZoomMotion& m, float n)
{
    const float dx = n * s->m_fStepX, dy = n * s->m_fStepY;
    if (m.m_motion == Motion::Pan) {
        if (m.m_pan.signX != 0) s->m_fX += dx;
        if (m.m_pan.signY != 0) s->m_fY += dy;
        return;
    }
    if (m.m_motion == Motion::Still) return;
    s->m_fWidth += dx;
    s->m_fHeight += dy;
    if (m.m_fixed == kCentre) {
        s->m_fX -= dx / 2;
        s->m_fY -= dy / 2;
    }
    if (m.m_fixed == kTopRight || m.m_fixed == kBottomRight) s->m_fX -= dx;
    if (m.m_fixed == kBottomLeft || m.m_fixed == kBottomRight) s->m_fY -= dy;
}

void DrawSlide(CPanZoomState* s, const CPanZoomMotion& m, float angle, uint32_t bg)
{
    const bool turns = m.m_fTurnDegrees != 0;
    const CPanZoomState::DrawnKey key{s->m_picture.isNull() ? 0 : s->m_picture.cacheKey(),
                                      s->m_fX,
                                      s->m_fY,
                                      s->m_fWidth,
                                      s->m_fHeight,
                                      turns ? angle : 0.0f,
                                      bg};
    if (key == s->m_drawn && !s->m_slide.isNull()) return;
    if (s->m_picture.isNull()) {
        FillImage(s->m_slide, bg | 0xff000000u);
    } else {
        QTransform t = RectTransform(QRectF(s->m_fX, s->m_fY, s->m_fWidth, s->m_fHeight),
                                     s->m_picture.width(), s->m_picture.height());
        if (turns) {
            const double cx = s->m_nFrameWidth / 2, cy = s->m_nFrameHeight / 2;
            t = t * TurnAbout(cx, cy, key.angle, s->m_fPixelAspect);
        }
        FillAndDrawTransformed(s->m_slide, bg | 0xff000000u, s->m_picture, t);
    }
    s->m_drawn = key;
}

const CPanZoomMotion& MotionOf(int effect)
{
    return PanZoomMotionTable[RenderableEffectId(effect)];
}

} // namespace

int RenderableEffectId(int id)
{
    const bool known = id >= 0 && id < kImageEffectCount;
    return known && ImageEffectTable[id].m_group != ImageEffectGroup::Random ? id : kImageEffectNone;
}

void SetupPanZoom(int effect, CPanZoomState* s, int frames, QSize file)
{
    s->m_fStepX = s->m_fStepY = s->m_fDegreesPerFrame = 0;
    const CPanZoomMotion& m = MotionOf(effect);
    if (file.width() <= 0 || file.height() <= 0) file = QSize(s->m_nFrameWidth, s->m_nFrameHeight);
    PreScaledSize(m.m_motion == Motion::Pan, s, file);
    if (m.m_motion == Motion::Pan && PansNarrow(s)) PreScaledSize(false, s, file);
    s->m_nPictureX = s->m_nPictureY = 0;
    s->m_fWidth = float(s->m_nPictureWidth);
    s->m_fHeight = float(s->m_nPictureHeight);
    // With no frames nothing is drawn; zero steps keep the state finite.
    const float n = frames > 0 ? float(frames) : INFINITY;
    switch (m.m_motion) {
    case Motion::Pan:
        SetupPan(m.m_pan, s, n);
        break;
    case Motion::ZoomIn:
    case Motion::ZoomOut:
        SetupZoom(m, s, n);
        break;
    case Motion::Still:
        s->m_fX = float((s->m_nFrameWidth - s->m_nPictureWidth) / 2);
        s->m_fY = float((s->m_nFrameHeight - s->m_nPictureHeight) / 2);
        break;
    }
    s->m_drawn = {};
}

void StepPanZoom(CPanZoomState* s, int frame, int effect, uint32_t background)
{
    const CPanZoomMotion& m = MotionOf(effect);
    Advance(s, m, 1.0f);
    DrawSlide(s, m, float(frame) * s->m_fDegreesPerFrame, background);
}

void PanZoomAtFrame(CPanZoomState* s, int n, int effect, uint32_t background)
{
    const CPanZoomMotion& m = MotionOf(effect);
    Advance(s, m, float(n));
    DrawSlide(s, m, float(n) * s->m_fDegreesPerFrame, background);
}
