#include "render/renderimage.h"
#include "render/strips.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

QImage Noise(int w, int h, uint32_t seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = seed | 0xff000000u;
        }
    }
    return image;
}

QImage Transposed(const QImage& image)
{
    QImage out(image.height(), image.width(), image.format());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.setPixel(y, x, image.pixel(x, y));
    return out;
}

} // namespace

// A row strip draws what the column strip draws into the transposed frame from the transposed
// picture, the vector loops on or off: one length, shrunk, stretched, at both edges and beyond them.
TEST(Strips, RowStripDrawsWhatTheColumnStripDrawsTransposed)
{
    const QImage picture = Noise(157, 5, 99);
    const struct
    {
        double start, length;
    } spans[] = {{10.3, 157}, {0, 157},    {-20.6, 157}, {60.25, 157},  {3.7, 100.2}, {-40.1, 260.9},
                 {5.5, 52.1}, {1.2, 33.3}, {150.4, 90},  {-300, 290.2}, {0.45, 0.3},  {30, 211}};
    for (const auto& s : spans) {
        for (const bool simd : {true, false}) {
            SCOPED_TRACE(testing::Message() << s.start << " " << s.length << (simd ? " vector" : " plain"));
            UseSimdRows(simd);
            QImage rows = Noise(201, 5, 7);
            QImage columns = Transposed(rows);
            const QImage turned = Transposed(picture);
            for (int j = 0; j < picture.height(); ++j) {
                DrawRowStrip(rows, j, s.start, s.length, picture, j);
                DrawColumnStrip(columns, j, s.start, s.length, turned, j);
            }
            UseSimdRows(true);
            ASSERT_EQ(rows, Transposed(columns));
        }
    }
}
