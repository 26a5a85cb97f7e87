#include "render/framesizetable.h"

namespace {

// MPEG-1 pel aspect codes of the CCIR 601 sizes as the decoders read them (pixel height over width
// 0.9157, 1.0950, 0.7031, 0.8437): rows of 625 and 525 lines, 4:3 then 16:9.
constexpr CSampleAspect kMpeg1Aspect[2][2] = {{{10000, 9157}, {10000, 7031}}, {{200, 219}, {10000, 8437}}};

int Gcd(int a, int b)
{
    return b == 0 ? a : Gcd(b, a % b);
}

} // namespace

CSampleAspect FrameSampleAspect(const FrameSizeEntry& size, int aspectSetting, const QString& videoCodec)
{
    if (!size.television || size.width <= 0 || size.height <= 0) return {};
    const bool wide = aspectSetting == 1;
    if (videoCodec == QLatin1String("mpeg1video")) {
        const bool lines525 = size.height % 240 == 0;
        return kMpeg1Aspect[lines525][wide];
    }
    // Display width over height divided by the frame's: 720x480 at 4:3 gives 8:9.
    const int num = (wide ? 16 : 4) * size.height, den = (wide ? 9 : 3) * size.width;
    const int g = Gcd(num, den);
    return {num / g, den / g};
}
