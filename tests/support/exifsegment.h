#pragma once

// JPEG files with an Exif block, as cameras write them: for the orientation tests and the decode
// benchmark.

#include <QByteArray>
#include <cstdint>

// The Exif block of an APP1 segment ("Exif\0\0" and a little-endian TIFF structure) whose first
// directory holds the Orientation tag (1..8) and nothing else. Built by hand, so the reader is
// checked against the layout itself and not against the library that reads it.
inline QByteArray MinimalExifBlock(int orientation)
{
    QByteArray b("Exif\0\0", 6);
    auto u16 = [&b](unsigned v) {
        b.append(char(v & 0xFF));
        b.append(char(v >> 8 & 0xFF));
    };
    auto u32 = [&](uint32_t v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    };
    b.append("II", 2);
    u16(42);
    u32(8);      // first directory right after the header
    u16(1);      // one entry
    u16(0x0112); // Orientation
    u16(3);      // SHORT
    u32(1);
    u16(unsigned(orientation));
    u16(0);
    u32(0); // no next directory
    return b;
}

// The JPEG with an APP1 segment of the block put right after its start-of-image marker, where
// cameras put it. The block must fit one segment (65533 bytes).
inline QByteArray JpegWithApp1(const QByteArray& jpeg, const QByteArray& block)
{
    const int length = int(block.size()) + 2;
    QByteArray segment;
    segment.append(char(0xFF));
    segment.append(char(0xE1));
    segment.append(char(length >> 8 & 0xFF));
    segment.append(char(length & 0xFF));
    segment.append(block);
    QByteArray out = jpeg;
    out.insert(2, segment);
    return out;
}
