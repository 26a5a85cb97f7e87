#pragma once

#include "imagekit/ximage.h"

#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>

// Writes a w x h picture of one colour through the image kit, its format by the extension (bmp,
// png, anything else JPEG), making its folder first. Returns the path.
inline QString WriteColourPicture(const QString& path, QColor colour, int w, int h)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    CxImage kit;
    EXPECT_TRUE(kit.CreateFromQImage(image));
    const QString ext = QFileInfo(path).suffix().toLower();
    const int format = ext == "bmp" ? IMAGE_FORMAT_BMP : ext == "png" ? IMAGE_FORMAT_PNG : IMAGE_FORMAT_JPEG;
    EXPECT_TRUE(kit.Save(path, format)) << path.toStdString();
    return path;
}
