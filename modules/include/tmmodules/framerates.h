// The output frame rates, one row each: what the program counts and previews with, and the exact
// rate the encoder module writes for the text a profile carries. C++ only; the program and the
// module both read it, so the two can never disagree on what "29.97" means.
#pragma once

#include "tmmodules/tablerows.h"

#include <iterator>
#include <string_view>

struct FrameRateEntry
{
    int index;        // the frame-rate index a project stores
    const char* text; // the profile's frame-rate text, handed to the encoder as it is
    float fps;        // every frame count is made with this 32-bit value (29.97 is slightly below)
    int num, den;     // the rate written into the video
    int previewFps;   // the previews' pace
};

inline constexpr FrameRateEntry FrameRateTable[] = {
    {0, "29.97", 29.97f, 30000, 1001, 30},
    {1, "25", 25.0f, 25, 1, 25},
};
inline constexpr int kFrameRateCount = int(std::size(FrameRateTable));

// The row of a frame-rate index; an index outside the table counts as 0.
constexpr const FrameRateEntry& FrameRateRow(int index)
{
    return index > 0 && index < kFrameRateCount ? FrameRateTable[index] : FrameRateTable[0];
}

// The row whose text equals the given one exactly, or null.
constexpr const FrameRateEntry* FindFrameRate(std::string_view text)
{
    for (const FrameRateEntry& row : FrameRateTable) {
        if (text == row.text) return &row;
    }
    return nullptr;
}

static_assert(KeysAreRowNumbers(FrameRateTable, &FrameRateEntry::index), "a row's index is its position");
