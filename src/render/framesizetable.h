#pragma once

#include <QString>

// One output frame size: the text a profile's video size parameter carries, and what it means.
struct FrameSizeEntry
{
    int index;
    int width;
    int height;
    const char* name;
};

constexpr int kFrameSizeCount = 23;
extern const FrameSizeEntry FrameSizeTable[kFrameSizeCount];

// The first entry whose name equals the text exactly, or null. Entry 21 repeats entry 8 and is
// therefore never found.
const FrameSizeEntry* FindFrameSize(const QString& name);
