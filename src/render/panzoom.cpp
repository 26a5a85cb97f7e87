#include "render/panzoom.h"

#include "render/renderimage.h"

#include <cmath>

namespace {

bool IsPan(int id)
{
    return id >= 0 && id <= 7;
}

// Pans get the picture 5 % larger than the frame; the single-precision factor is part of the sizes
// (720 gives 755, 480 gives 503).
void PreScaledSize(int effect, CPanZoomState* s, QSize file)
{
    const int W = s->m_nFrameWidth, H = s->m_nFrameHeight;
    // The picture's shape in frame pixels: where they are wide, it takes fewer of them across.
    const float par = s->m_fPixelAspect;
    const float a = float(file.height()) / float(file.width()) * par;
    const int fileWidth =
        par == 1.0f ? file.width() : std::max(1, int(std::lround(float(file.width()) / par)));
    const float frameAspect = float(H) / float(W);
    int pw, ph;
    if (IsPan(effect)) {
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

void SetupPan(int id, CPanZoomState* s, float frames)
{
    const int W = s->m_nFrameWidth, H = s->m_nFrameHeight;
    const int pw = s->m_nPictureWidth, ph = s->m_nPictureHeight;
    const bool narrow = W - pw > 0;
    const int cx = (W - pw) / 2, cy = (H - ph) / 2;
    const float d = float(std::abs(W - pw)) / frames, e = float(std::abs(H - ph)) / frames;
    struct PanStart
    {
        int wideX, wideY, signX, signY;
        bool centreY;
    };
    // Wide start x and y as multiples of (W - pw, H - ph), wideX 2 meaning cx always; the step signs;
    // centreY: y is cy always. A narrow picture starts centred.
    static const PanStart table[8] = {{0, 0, -1, 0, true},  {1, 0, 1, 0, true},    {0, 1, -1, 1, false},
                                      {1, 0, 1, -1, false}, {0, 0, -1, -1, false}, {1, 1, 1, 1, false},
                                      {2, 0, 0, -1, false}, {2, 1, 0, 1, false}};
    const PanStart& p = table[id];
    s->m_fX = float(p.wideX == 2 || narrow ? cx : p.wideX * (W - pw));
    s->m_fY = float(p.centreY || narrow ? cy : p.wideY * (H - ph));
    s->m_fStepX = float(p.signX) * d;
    s->m_fStepY = float(p.signY) * e;
}

void SetupZoom(int id, CPanZoomState* s, float frames)
{
    const int W = s->m_nFrameWidth, H = s->m_nFrameHeight;
    const bool out = (id >= 13 && id <= 17) || id == 19;
    s->m_fStepX = float(s->m_nPictureWidth) * 0.25f / frames;
    s->m_fStepY = float(s->m_nPictureHeight) * 0.25f / frames;
    if (out) {
        s->m_fStepX = -s->m_fStepX;
        s->m_fStepY = -s->m_fStepY;
        s->m_nPictureWidth = int(float(s->m_nPictureWidth) * 1.25f);
        s->m_nPictureHeight = int(float(s->m_nPictureHeight) * 1.25f);
    }
    const float w = float(s->m_nPictureWidth), h = float(s->m_nPictureHeight);
    s->m_fWidth = w;
    s->m_fHeight = h;
    const int anchor = id >= 18 ? 0 : (id - 8) % 5;
    const float right = float(W) - w, bottom = float(H) - h;
    const float xs[5] = {right * 0.5f, 0, right, 0, right};
    const float ys[5] = {bottom * 0.5f, 0, 0, bottom, bottom};
    s->m_fX = xs[anchor];
    s->m_fY = ys[anchor];
    if (id == 18) s->m_fDegreesPerFrame = 30.0f / frames;
    if (id == 19) s->m_fDegreesPerFrame = -30.0f / frames;
}

// The rectangle change of n steps.
void Advance(CPanZoomState* s, int id, float n)
{
    const float dx = n * s->m_fStepX, dy = n * s->m_fStepY;
    if (id <= 7) {
        if (id <= 5) s->m_fX += dx;
        if (id >= 2) s->m_fY += dy;
        return;
    }
    if (id >= 20) return;
    s->m_fWidth += dx;
    s->m_fHeight += dy;
    const int anchor = id >= 18 ? 4 : (id - 8) % 5;
    if (anchor == 0) {
        s->m_fX -= dx / 2;
        s->m_fY -= dy / 2;
    }
    if (anchor == 2 || anchor == 4) s->m_fX -= dx;
    if (anchor == 3 || anchor == 4) s->m_fY -= dy;
}

void DrawSlide(CPanZoomState* s, int id, float angle, uint32_t bg)
{
    const CPanZoomState::DrawnKey key{s->m_picture.isNull() ? 0 : s->m_picture.cacheKey(),
                                      s->m_fX,
                                      s->m_fY,
                                      s->m_fWidth,
                                      s->m_fHeight,
                                      (id == 18 || id == 19) ? angle : 0.0f,
                                      bg};
    if (key == s->m_drawn && !s->m_slide.isNull()) return;
    if (s->m_picture.isNull()) {
        FillImage(s->m_slide, bg | 0xff000000u);
    } else {
        QTransform t = RectTransform(QRectF(s->m_fX, s->m_fY, s->m_fWidth, s->m_fHeight),
                                     s->m_picture.width(), s->m_picture.height());
        if (id == 18 || id == 19) {
            const double cx = s->m_nFrameWidth / 2, cy = s->m_nFrameHeight / 2;
            t = t * TurnAbout(cx, cy, key.angle, s->m_fPixelAspect);
        }
        FillAndDrawTransformed(s->m_slide, bg | 0xff000000u, s->m_picture, t);
    }
    s->m_drawn = key;
}

} // namespace

int RenderableEffectId(int id)
{
    return id >= 0 && id <= kEffectNone ? id : kEffectNone;
}

void SetupPanZoom(int effect, CPanZoomState* s, int frames, QSize file)
{
    s->m_fStepX = s->m_fStepY = s->m_fDegreesPerFrame = 0;
    effect = RenderableEffectId(effect);
    if (file.width() <= 0 || file.height() <= 0) file = QSize(s->m_nFrameWidth, s->m_nFrameHeight);
    PreScaledSize(effect, s, file);
    s->m_nPictureX = s->m_nPictureY = 0;
    s->m_fWidth = float(s->m_nPictureWidth);
    s->m_fHeight = float(s->m_nPictureHeight);
    // With no frames nothing is drawn; zero steps keep the state finite.
    const float n = frames > 0 ? float(frames) : INFINITY;
    if (IsPan(effect)) {
        SetupPan(effect, s, n);
    } else if (effect < kEffectNone) {
        SetupZoom(effect, s, n);
    } else {
        s->m_fX = float((s->m_nFrameWidth - s->m_nPictureWidth) / 2);
        s->m_fY = float((s->m_nFrameHeight - s->m_nPictureHeight) / 2);
    }
    s->m_drawn = {};
}

void StepPanZoom(CPanZoomState* s, int frame, int effect, uint32_t background)
{
    effect = RenderableEffectId(effect);
    Advance(s, effect, 1.0f);
    DrawSlide(s, effect, float(frame) * s->m_fDegreesPerFrame, background);
}

void PanZoomAtFrame(CPanZoomState* s, int n, int effect, uint32_t background)
{
    effect = RenderableEffectId(effect);
    Advance(s, effect, float(n));
    DrawSlide(s, effect, float(n) * s->m_fDegreesPerFrame, background);
}
