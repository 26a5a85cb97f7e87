#include "render/renderimage.h"
#include "render/strips.h"
#include "rendertestkit.h"

#include <gtest/gtest.h>

#include <QImage>

using rendertest::Noise;

namespace {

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
    const QImage picture = Noise(157, 5, 99, QImage::Format_RGB32);
    const struct
    {
        double start, length;
    } spans[] = {{10.3, 157}, {0, 157},    {-20.6, 157}, {60.25, 157},  {3.7, 100.2}, {-40.1, 260.9},
                 {5.5, 52.1}, {1.2, 33.3}, {150.4, 90},  {-300, 290.2}, {0.45, 0.3},  {30, 211}};
    for (const auto& s : spans) {
        for (const bool simd : {true, false}) {
            SCOPED_TRACE(testing::Message() << s.start << " " << s.length << (simd ? " vector" : " plain"));
            QImage rows = Noise(201, 5, 7, QImage::Format_RGB32);
            QImage columns = Transposed(rows);
            const QImage turned = Transposed(picture);
            {
                const rendertest::RowLoops loops(simd);
                for (int j = 0; j < picture.height(); ++j) {
                    DrawRowStrip(rows, j, s.start, s.length, picture, j);
                    DrawColumnStrip(columns, j, s.start, s.length, turned, j);
                }
            }
            ASSERT_EQ(rows, Transposed(columns));
        }
    }
}
