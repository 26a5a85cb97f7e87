// A slideshow's frame counts and length at the project's frame rate.
#include "model/slideshow.h"

#include "model/framecount.h"
#include "model/projectdocument.h"

#include <climits>

namespace {

// trunc toward zero, held inside int so no frame count can wrap.
int TruncFrames(double value)
{
    if (!(value > 0)) return value > INT_MIN ? int(value) : INT_MIN;
    return value >= double(INT_MAX) ? INT_MAX : int(value);
}

} // namespace
namespace {

// One picture's part of the count: its start from the frames before it, then its own frames.
int CountPicture(CSlideImageItem& image, double fps, int frames)
{
    image.SetStartTime(TruncFrames(frames / fps));
    const CSlideEffect& effect = image.m_setting.m_effect;
    return FramesAfterPicture(fps, frames, effect.m_nStillTime, effect.m_nTransitionTime);
}

} // namespace

// The video is encoded at the project's rate (the output profile's), whatever rate index a picture
// was stored with.
double CSlideshow::FrameRate() const
{
    return m_document.GetFrameRate();
}

int CSlideshow::CountOpening(int frames) const
{
    return FramesWithOpening(FrameRate(), frames, m_images[0]->m_setting.m_effect.m_nTransitionTime);
}

int CSlideshow::RecalcFrames()
{
    m_nTotalFrames = m_nFramesBeforeOpening = 0;
    if (m_images.empty()) return 0;
    const double fps = FrameRate();
    int frames = 0;
    for (auto& image : m_images)
        frames = CountPicture(*image, fps, frames);
    m_nFramesBeforeOpening = frames;
    m_nTotalFrames = CountOpening(frames);
    return m_nTotalFrames;
}

// The same figures as RecalcFrames, when only a picture was appended since the last count.
void CSlideshow::CountOnLastImage()
{
    m_nFramesBeforeOpening = CountPicture(*m_images.back(), FrameRate(), m_nFramesBeforeOpening);
    m_nTotalFrames = CountOpening(m_nFramesBeforeOpening);
}

double CSlideshow::GetDurationSeconds() const
{
    if (m_images.empty()) return 0;
    return m_nTotalFrames / FrameRate();
}
