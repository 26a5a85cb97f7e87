#pragma once

#include <cstddef>

// What the recording encoder module saw. Order: 'i' init, 'f' a run of frames, 'm' music ready,
// 'c' close.
struct RecorderState
{
    static constexpr int kTextCount = 11;
    static constexpr int kTextSize = 512;
    int width = 0;
    int height = 0;
    char texts[kTextCount][kTextSize] = {}; // initEncoder's eleven texts in argument order
    int frames = 0;
    char order[64] = {};
    size_t orderLength = 0;
    int initResult = 0;
    int failAt = -1; // frame number (1-based) that returns failValue
    int failValue = 0;
    int keepFrame = -1;     // frame number (1-based) copied into frame
    int framesAtMusic = -1; // frames encoded when told the music is ready ('m' in order)
    unsigned char frame[720 * 576 * 3 / 2] = {};
};
using PFN_RecorderGetState = RecorderState* (*)();
