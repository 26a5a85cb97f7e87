#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <functional>

// The one place slides are decoded: once per picture, straight at the size the motion effect wants
// (JPEG files decode with DCT scaling), never per frame. sizeFor maps the file's pixel size to that
// size. Returns false, with a null picture, when the file cannot be opened or decoded.
bool LoadSlidePicture(const QString& path, const std::function<QSize(QSize)>& sizeFor, QImage& picture,
                      QSize& filePixels);
