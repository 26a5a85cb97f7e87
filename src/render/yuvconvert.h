#pragma once

#include <cstddef>
#include <cstdint>

// Where the planes of a YUV 4:2:0 frame lie in its buffer: the first byte of Y, U and V (from the
// buffer's start) and the bytes from one line of each to the next. Packed is I420 as EncOneFrame
// takes it: Y (w x h), then U, then V, each line as long as its plane is wide.
struct CYuvLayout
{
    size_t offset[3] = {};
    int line[3] = {};
    size_t bytes = 0;

    static CYuvLayout Packed(int width, int height);
    // Every plane of a width x height frame lies inside the bytes, on lines at least as long as it is wide.
    bool Fits(int width, int height) const;
    bool operator==(const CYuvLayout&) const = default;
};

// Copies height rows of width x 3 bytes from src (first row first) into dst from its last row upwards.
void CopyRowsBottomUp(uint8_t* dst, const uint8_t* src, int width, int height);

// xvidcore's packed 24-bit BGR to planar YUV 4:2:0 converter (BT.601 integer coefficients). The source
// rows are bottom row first; the output is upright: Y (w x h), then U, then V (each w/2 x h/2).
// Width and height are even (every output frame size is); the source buffer must hold at least one
// byte more than w x h x 3, because the converter reads whole 32-bit words.
void ConvertBottomUpBgrToYv12(const uint8_t* src, int width, int height, uint8_t* yuv);

// The same conversion for rows [first, last) (both even) of a top-row-first BGR picture: the bytes
// equal those of the bottom-up form, whose flip the converter undoes, so bands of rows can be
// converted side by side without the flipped copy. src holds width x 3 bytes a row, and one byte
// more after the last row.
void ConvertBgrRowsToYv12(const uint8_t* src, int width, int height, int first, int last, uint8_t* yuv);

// The same for a 32-bit picture (B, G, R, then an ignored byte, as RGB32 lies in memory) whose rows are
// stride bytes apart, into a frame laid out as layout says: with CYuvLayout::Packed the bytes equal
// those of its 24-bit BGR copy, without making the copy (our own vector loops over xvidcore's
// arithmetic, see bgrayuv.h).
void ConvertBgraRowsToYuv(const uint8_t* src, int stride, int width, int height, int first, int last,
                          const CYuvLayout& layout, uint8_t* yuv);

// A packed I420 frame into a frame laid out as layout says.
void CopyPackedYuv(const uint8_t* packed, int width, int height, const CYuvLayout& layout, uint8_t* yuv);
