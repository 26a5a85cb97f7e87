#pragma once

#include "imagekit/ximage.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

// Writes the picture through the image kit, its format by the extension (bmp, png, anything else
// JPEG), making its folder first.
inline bool WritePicture(const QString& path, const QImage& image)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    CxImage kit;
    if (!kit.CreateFromQImage(image)) return false;
    const QString ext = QFileInfo(path).suffix().toLower();
    const int format = ext == "bmp" ? IMAGE_FORMAT_BMP : ext == "png" ? IMAGE_FORMAT_PNG : IMAGE_FORMAT_JPEG;
    return kit.Save(path, format);
}

// A w x h picture of one colour. Returns the path.
inline QString WriteColourPicture(const QString& path, QColor colour, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    EXPECT_TRUE(WritePicture(path, image)) << path.toStdString();
    return path;
}

// A w x h picture of noise, the same for the same seed: it keeps a JPEG from compressing to
// nothing. Returns the path.
inline QString WriteNoisyPicture(const QString& path, int seed, int w = 96, int h = 64)
{
    QImage image(w, h, QImage::Format_RGB32);
    unsigned v = unsigned(seed) * 2654435761u;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            v = v * 1103515245u + 12345u;
            image.setPixel(x, y, qRgb(int(v >> 24), (x * 4 + seed * 40) & 255, (y * 4) & 255));
        }
    }
    EXPECT_TRUE(WritePicture(path, image)) << path.toStdString();
    return path;
}
