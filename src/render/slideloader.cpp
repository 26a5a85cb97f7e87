#include "render/slideloader.h"

#include <QImageReader>

namespace {

QImage Finish(QImage image, QSize size)
{
    if (image.isNull())
        return {};
    if (image.size() != size)
        image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

bool LoadSlidePicture(const QString& path, const std::function<QSize(QSize)>& sizeFor, QImage& picture,
                      QSize& filePixels)
{
    picture = {};
    filePixels = {};
    QImageReader reader(path);
    reader.setAutoTransform(false);
    QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) {
        // No header size: decode once at full size and scale that.
        QImage whole = reader.read();
        if (whole.isNull())
            return false;
        filePixels = whole.size();
        picture = Finish(whole, sizeFor(filePixels));
        return !picture.isNull();
    }
    filePixels = size;
    const QSize target = sizeFor(size);
    if (!target.isValid() || target.isEmpty())
        return false;
    reader.setQuality(100);
    reader.setScaledSize(target);
    picture = Finish(reader.read(), target);
    return !picture.isNull();
}

QImage LoadWholePicture(const QString& path)
{
    QImageReader reader(path);
    reader.setAutoTransform(false);
    return reader.read();
}
