// A slideshow's frame counts and length at the project's frame rate.
#include "model/slideshow.h"

#include "model/framecount.h"
#include "model/projectdocument.h"

#include <climits>

namespace {

// One picture's part of the count: its start where the video shows it begin (after the opening's
// shift, picture 0 at 0), then its own frames.
int CountPicture(CSlideImageItem& image, double fps, int frames, int shift, int rateIndex, bool first)
{
    image.SetStartTime(first ? 0 : VideoSeconds((long long)frames + shift, rateIndex));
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

int CSlideshow::StartShift() const
{
    return OpeningShift(FrameRate(), m_images[0]->m_setting.m_effect.m_nTransitionTime);
}

int CSlideshow::RecalcFrames()
{
    m_nTotalFrames = m_nFramesBeforeOpening = 0;
    if (m_images.empty()) return 0;
    const double fps = FrameRate();
    const int shift = StartShift(), rate = m_document.m_defaultSetting.m_nFrameRateIndex;
    int frames = 0;
    for (auto& image : m_images)
        frames = CountPicture(*image, fps, frames, shift, rate, image == m_images.front());
    m_nFramesBeforeOpening = frames;
    m_nTotalFrames = CountOpening(frames);
    return m_nTotalFrames;
}

// The same figures as RecalcFrames, when only a picture was appended since the last count.
void CSlideshow::CountOnLastImage()
{
    m_nFramesBeforeOpening =
        CountPicture(*m_images.back(), FrameRate(), m_nFramesBeforeOpening, StartShift(),
                     m_document.m_defaultSetting.m_nFrameRateIndex, m_images.size() == 1);
    m_nTotalFrames = CountOpening(m_nFramesBeforeOpening);
}

// As long as the video lasts at the rate it is written at.
double CSlideshow::GetDurationSeconds() const
{
    if (m_images.empty()) return 0;
    return VideoSecondsExact(m_nTotalFrames, m_document.m_defaultSetting.m_nFrameRateIndex);
}
