/*
 * Turns picture times in seconds into frame counts, and frame counts back into video seconds. The
 * running count is truncated after every picture, so results depend on adding pictures in show
 * order; the opening's correction comes last, on the finished count.
 */
#include "model/framecount.h"

#include "tmmodules/framerates.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// trunc toward zero, held inside int so no frame count can wrap.
int TruncFrames(double value)
{
    // The negated test also catches NaN, which then fails the second comparison and gives INT_MIN.
    if (!(value > 0)) return value > INT_MIN ? int(value) : INT_MIN;
    return value >= double(INT_MAX) ? INT_MAX : int(value);
}

} // namespace

int FramesAfterPicture(double fps, int framesBefore, int still, int transition)
{
    // At 29.97 fps, two pictures of 3 + 2 seconds give 149.85, cut to 149, then 298.85, cut to
    // 298; truncating once at the end would give 299.
    return TruncFrames(double(still + transition) * fps + framesBefore);
}

int FramesWithOpening(double fps, int frames, int firstTransition)
{
    // With a first transition of 2 seconds, 298 frames become 298 - 29.97 = 268.03, so 268. A
    // count of zero stays zero.
    if (frames != 0) frames = TruncFrames(double(1 - firstTransition) * fps + frames);
    return std::max(frames, 0);
}

int OpeningShift(double fps, int firstTransition)
{
    // For a positive count trunc((1 - t) x fps + frames) is frames + floor((1 - t) x fps).
    const double shift = std::floor(double(1 - firstTransition) * fps);
    return int(std::clamp(shift, double(INT_MIN), double(INT_MAX)));
}

int VideoSeconds(long long frames, int frameRateIndex)
{
    const FrameRateEntry& rate = FrameRateRow(frameRateIndex);
    if (frames <= 0 || rate.num <= 0) return 0;
    // Multiplies before dividing to keep precision: 300 frames at 30000/1001 are 300300 / 30000,
    // so 10 seconds.
    return int(std::min<long long>(frames * rate.den / rate.num, INT_MAX));
}

double VideoSecondsExact(long long frames, int frameRateIndex)
{
    const FrameRateEntry& rate = FrameRateRow(frameRateIndex);
    if (frames <= 0 || rate.num <= 0) return 0;
    return double(frames) * rate.den / rate.num;
}

std::vector<int> PictureFrameCounts(double fps, const std::vector<std::pair<int, int>>& times)
{
    std::vector<int> counts;
    if (times.empty()) return counts;
    counts.reserve(times.size());
    int frames = 0;
    for (const auto& [still, transition] : times) {
        const int after = FramesAfterPicture(fps, frames, still, transition);
        counts.push_back(int(std::clamp<long long>((long long)after - frames, 0, INT_MAX)));
        frames = after;
    }
    const long long opening = (long long)FramesWithOpening(fps, frames, times[0].second) - frames;
    // In the example above, counts of 149 and 149 with an opening of -30 become 119 and 149,
    // together 268.
    counts[0] = int(std::clamp<long long>(counts[0] + opening, 0, INT_MAX));
    return counts;
}
