#pragma once

// A small asymmetric picture stored as a camera stores it under each of the eight orientation tags,
// and the check that a view shows it upright.

#include "imagekit/ximage.h"
#include "support/exifsegment.h"

#include <QFile>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace oriented {

// The upright picture: 3 x 2 flat blocks, each colour once, wider than high. Blocks of 16 pixels
// fill whole JPEG blocks at every DCT scale down to 1/2.
constexpr int kColumns = 3, kRows = 2;

inline QRgb BlockColour(int column, int row)
{
    static const QRgb colours[kRows][kColumns] = {
        {qRgb(220, 40, 40), qRgb(40, 200, 60), qRgb(40, 60, 220)},
        {qRgb(230, 220, 50), qRgb(20, 20, 20), qRgb(240, 240, 240)},
    };
    return colours[row][column];
}

// Where the pixel in stored column x of stored row y shows in the upright picture of w x h, as the
// tag's values say: 1 row 0 at the top, column 0 at the left; 2 top, right; 3 bottom, right;
// 4 bottom, left; 5 left, top; 6 right, top; 7 right, bottom; 8 left, bottom.
inline QPoint UprightPointOf(int orientation, int x, int y, int w, int h)
{
    switch (orientation) {
    case 2:
        return {w - 1 - x, y};
    case 3:
        return {w - 1 - x, h - 1 - y};
    case 4:
        return {x, h - 1 - y};
    case 5:
        return {y, x};
    case 6:
        return {w - 1 - y, x};
    case 7:
        return {w - 1 - y, h - 1 - x};
    case 8:
        return {y, h - 1 - x};
    default:
        return {x, y};
    }
}

// The pixels a camera stores for the upright picture of blocks `side` pixels wide.
inline QImage StoredPicture(int orientation, int side)
{
    const int w = kColumns * side, h = kRows * side;
    const bool swapped = orientation >= 5;
    QImage stored(swapped ? h : w, swapped ? w : h, QImage::Format_RGB32);
    for (int y = 0; y < stored.height(); ++y)
        for (int x = 0; x < stored.width(); ++x) {
            const QPoint p = UprightPointOf(orientation, x, y, w, h);
            stored.setPixel(x, y, BlockColour(p.x() / side, p.y() / side));
        }
    return stored;
}

// A JPEG of the stored pixels with an Exif block carrying the tag.
inline QString WriteOrientedJpeg(const QString& path, int orientation, int side = 16)
{
    CxImage kit;
    EXPECT_TRUE(kit.CreateFromQImage(StoredPicture(orientation, side)));
    kit.SetJpegQuality(95);
    QByteArray jpeg;
    EXPECT_TRUE(kit.Encode(jpeg, IMAGE_FORMAT_JPEG));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(JpegWithApp1(jpeg, MinimalExifBlock(orientation)));
    return path;
}

// The upright picture, drawn into `area` of the image, shows each block's colour at the block's
// centre (within the tolerance, for lossy files and scaling).
inline void ExpectUpright(const QImage& image, QRect area, int tolerance, const std::string& what)
{
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const int x = area.x() + (2 * column + 1) * area.width() / (2 * kColumns);
            const int y = area.y() + (2 * row + 1) * area.height() / (2 * kRows);
            const QRgb got = image.pixel(x, y), want = BlockColour(column, row);
            EXPECT_TRUE(std::abs(qRed(got) - qRed(want)) <= tolerance &&
                        std::abs(qGreen(got) - qGreen(want)) <= tolerance &&
                        std::abs(qBlue(got) - qBlue(want)) <= tolerance)
                << what << ": block " << column << "," << row << " at " << x << "," << y << " is " << std::hex
                << got << ", not " << want;
        }
}

} // namespace oriented
