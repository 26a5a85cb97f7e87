#include "render/framesizetable.h"

const FrameSizeEntry FrameSizeTable[kFrameSizeCount] = {
    {0, 720, 480, "720x480", true},   {1, 720, 576, "720x576", true},   {2, 480, 480, "480x480", true},
    {3, 480, 576, "480x576", true},   {4, 352, 240, "352x240", true},   {5, 352, 288, "352x288", true},
    {6, 160, 120, "160x120", false},  {7, 240, 180, "240x180", false},  {8, 320, 240, "320x240", false},
    {9, 400, 300, "400x300", false},  {10, 480, 360, "480x360", false}, {11, 512, 384, "512x384", false},
    {12, 640, 480, "640x480", false}, {13, 720, 540, "720x540", false}, {14, 768, 576, "768x576", false},
    {15, 800, 600, "800x600", false}, {16, 320, 180, "320x180", false}, {17, 640, 360, "640x360", false},
    {18, 960, 540, "960x540", false}, {19, 176, 144, "176x144", false}, {20, 368, 208, "368x208", false},
    {21, 320, 240, "320x240", false}, {22, 160, 112, "160x112", false},
};

const FrameSizeEntry* FindFrameSize(const QString& name)
{
    for (const FrameSizeEntry& entry : FrameSizeTable) {
        if (name == QLatin1String(entry.name)) return &entry;
    }
    return nullptr;
}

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
