#include "render/slideloader.h"

#include "imagekit/ximage.h"

namespace {

// Slides are drawn as opaque 24-bit pictures; a picture with alpha is laid on black first.
QImage Opaque(const CxImage& image)
{
    QImage pixels = image.ToQImage();
    if (pixels.format() == QImage::Format_RGB32) return pixels;
    QImage out(pixels.size(), QImage::Format_RGB32);
    out.fill(0xff000000u);
    const QImage drawable = image.ToDrawableImage();
    for (int y = 0; y < out.height(); ++y) {
        const uint32_t* s = reinterpret_cast<const uint32_t*>(drawable.constScanLine(y));
        uint32_t* d = reinterpret_cast<uint32_t*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            d[x] = s[x] | 0xff000000u; // premultiplied over black
    }
    return out;
}

} // namespace

bool LoadSlidePicture(const QString& path, const std::function<QSize(QSize)>& sizeFor, QImage& picture,
                      QSize& filePixels)
{
    picture = {};
    filePixels = {};
    CImageInfo info;
    if (path.isEmpty() || !CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info)) return false;
    filePixels = QSize(info.width, info.height);
    const QSize target = sizeFor(filePixels);
    if (!target.isValid() || target.isEmpty()) return false;
    // One decode, straight at the target size (JPEG with DCT scaling).
    CxImage image;
    if (!image.LoadWithMaxSize(path, IMAGE_FORMAT_UNKNOWN, target, ImageFit::Exact)) return false;
    picture = Opaque(image);
    return !picture.isNull();
}
