#pragma once

#include <QString>

// One output frame size: the text a profile's video size parameter carries, and what it means.
struct FrameSizeEntry
{
    int index;
    int width;
    int height;
    const char* name;
    bool television; // shown at 4:3 or 16:9 whatever its own shape: its pixels are not square
};

constexpr int kFrameSizeCount = 23;
extern const FrameSizeEntry FrameSizeTable[kFrameSizeCount];

// The first entry whose name equals the text exactly, or null. Entry 21 repeats entry 8 and is
// therefore never found.
const FrameSizeEntry* FindFrameSize(const QString& name);

// The shape of one stored pixel on the display: its width over its height.
struct CSampleAspect
{
    int num = 1;
    int den = 1;
    float Value() const { return float(num) / float(den); }
    bool operator==(const CSampleAspect&) const = default;
};

// The pixel shape of a frame of size shown at the aspect setting (0 = 4:3, 1 = 16:9), as the video
// codec text can carry it: exact for television sizes except in MPEG-1, whose pel aspect codes give
// the nearest standard one; square for every other size.
CSampleAspect FrameSampleAspect(const FrameSizeEntry& size, int aspectSetting, const QString& videoCodec);
