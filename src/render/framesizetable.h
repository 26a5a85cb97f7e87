#pragma once

#include "tmmodules/tablerows.h"

#include <QString>
#include <iterator>

// One output frame size: the text a profile's video size parameter carries, and what it means.
struct FrameSizeEntry
{
    int index;
    int width;
    int height;
    const char* name;
    bool television; // shown at 4:3 or 16:9 whatever its own shape: its pixels are not square
};

// Every size a profile may name; a new size is one more row here.
inline constexpr FrameSizeEntry FrameSizeTable[] = {
    {0, 720, 480, "720x480", true},   {1, 720, 576, "720x576", true},   {2, 480, 480, "480x480", true},
    {3, 480, 576, "480x576", true},   {4, 352, 240, "352x240", true},   {5, 352, 288, "352x288", true},
    {6, 160, 120, "160x120", false},  {7, 240, 180, "240x180", false},  {8, 320, 240, "320x240", false},
    {9, 400, 300, "400x300", false},  {10, 480, 360, "480x360", false}, {11, 512, 384, "512x384", false},
    {12, 640, 480, "640x480", false}, {13, 720, 540, "720x540", false}, {14, 768, 576, "768x576", false},
    {15, 800, 600, "800x600", false}, {16, 320, 180, "320x180", false}, {17, 640, 360, "640x360", false},
    {18, 960, 540, "960x540", false}, {19, 176, 144, "176x144", false}, {20, 368, 208, "368x208", false},
    {21, 320, 240, "320x240", false}, {22, 160, 112, "160x112", false},
};
inline constexpr int kFrameSizeCount = int(std::size(FrameSizeTable));

static_assert(KeysAreRowNumbers(FrameSizeTable, &FrameSizeEntry::index), "a row's index is its position");

// The first entry whose name equals the text exactly, or null. Entry 21 repeats entry 8 and is
// therefore never found. Inline, so that code without the render can look sizes up too.
inline const FrameSizeEntry* FindFrameSize(const QString& name)
{
    for (const FrameSizeEntry& entry : FrameSizeTable) {
        if (name == QLatin1String(entry.name)) return &entry;
    }
    return nullptr;
}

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
