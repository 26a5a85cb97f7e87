#include "render/fadelayer.h"
#include "render/renderimage.h"
#include "rendertestkit.h"

#include <gtest/gtest.h>

#include <QImage>

using rendertest::Noise;

// The vector loop composes what the plain loop composes: pixels not yet inside, inside for a few
// sub-steps, faded out, and never reached, for decays that end in the table, stay opaque, or fade
// slower than the table reaches, and for sub-step counts up to and past 32 bits.
TEST(FadeLayer, VectorComposeEqualsThePlainLoop)
{
    const int W = 53, H = 7;
    const QImage oldPicture = Noise(W, H, 3, QImage::Format_RGB32),
                 newPicture = Noise(W, H, 11, QImage::Format_RGB32);
    CFadeLayer layer(W, H);
    layer.SetEntries([&](double x, double y) {
        const int k = int(x) + W * int(y);
        return k % 13 == 0 ? CFadeLayer::kNever : 1 + (k * 37) % 300;
    });
    for (const double decay : {0.0, 0.5, 0.97, 1.0, 0.9999999}) {
        layer.SetDecay(decay);
        for (const long long done :
             {0LL, 1LL, 5LL, 150LL, 299LL, 4000LL, 2147483646LL, 2147483647LL, 5000000000LL}) {
            SCOPED_TRACE(testing::Message() << "decay " << decay << " done " << done);
            QImage composed[2];
            for (const bool simd : {true, false}) {
                const rendertest::RowLoops loops(simd);
                composed[simd] = QImage(W, H, QImage::Format_RGB32);
                composed[simd].fill(0u);
                layer.Compose(composed[simd], oldPicture, newPicture, done);
            }
            ASSERT_EQ(composed[1], composed[0]);
        }
    }
}
