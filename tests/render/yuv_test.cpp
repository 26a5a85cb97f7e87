// The encode path's colour conversion: xvidcore's converter against the BT.601 integer formula, and
// the row order of the locked frame.
#include "rendertestkit.h"

#include "render/bgrayuv.h"
#include "render/encodesink.h"
#include "render/yuvconvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace rendertest;

namespace {

std::vector<uint8_t> g_captured;

int CaptureFrame(unsigned char* yuv)
{
    std::memcpy(g_captured.data(), yuv, g_captured.size());
    return 0;
}

int Clamp8(int v)
{
    return std::clamp(v, 0, 255);
}

// BT.601 studio range, integer form.
int Luma(int r, int g, int b)
{
    return Clamp8(((66 * r + 129 * g + 25 * b + 128) >> 8) + 16);
}
int ChromaU(double r, double g, double b)
{
    return Clamp8(int(std::floor((-38 * r - 74 * g + 112 * b + 128) / 256)) + 128);
}
int ChromaV(double r, double g, double b)
{
    return Clamp8(int(std::floor((112 * r - 94 * g - 18 * b + 128) / 256)) + 128);
}

// Gradients across and down, and saturated blocks, so that rows and channels cannot be mixed up.
QImage TestFrame(int W, int H)
{
    QImage f(W, H, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            int r = x * 255 / (W - 1), g = y * 255 / (H - 1), b = (x * 7 + y * 13) % 256;
            if (x < 8 && y < 8) r = 255, g = 0, b = 0;
            if (x >= W - 8 && y >= H - 8) r = 0, g = 0, b = 255;
            reinterpret_cast<uint32_t*>(f.scanLine(y))[x] =
                0xff000000u | uint32_t(r) << 16 | uint32_t(g) << 8 | uint32_t(b);
        }
    return f;
}

class YuvTest : public testing::TestWithParam<QSize>
{
};

TEST_P(YuvTest, AgreesWithBt601WithinOne)
{
    const int W = GetParam().width(), H = GetParam().height();
    const QImage frame = TestFrame(W, H);
    g_captured.assign(size_t(W) * H * 3 / 2, 0);
    CEncodeSink sink(W, H, CaptureFrame, nullptr, nullptr, 1);
    ASSERT_EQ(sink.Emit(frame), 0);
    const uint8_t* Y = g_captured.data();
    const uint8_t* U = Y + W * H;
    const uint8_t* V = Y + W * H * 5 / 4;
    int worstY = 0, worstC = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t p = Px(frame, x, y);
            worstY = std::max(worstY, std::abs(Y[y * W + x] - Luma(R(p), G(p), B(p))));
        }
    for (int y = 0; y < H / 2; ++y)
        for (int x = 0; x < W / 2; ++x) {
            double r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                const uint32_t p = Px(frame, 2 * x + k % 2, 2 * y + k / 2);
                r += R(p) / 4.0, g += G(p) / 4.0, b += B(p) / 4.0;
            }
            worstC = std::max(worstC, std::abs(U[y * W / 2 + x] - ChromaU(r, g, b)));
            worstC = std::max(worstC, std::abs(V[y * W / 2 + x] - ChromaV(r, g, b)));
        }
    EXPECT_LE(worstY, 1);
    EXPECT_LE(worstC, 1);
    // Upright: the red block at the top left, the blue one at the bottom right.
    EXPECT_EQ(Y[0], Luma(255, 0, 0));
    EXPECT_GT(V[0], 200);
    EXPECT_GT(U[(H / 2 - 1) * W / 2 + W / 2 - 1], 200);
}

// The sink converts top-down rows in bands; the bytes equal the whole frame flipped bottom-up and
// converted in one go.
TEST_P(YuvTest, BandedSinkEqualsTheBottomUpConversion)
{
    const int W = GetParam().width(), H = GetParam().height();
    const QImage frame = TestFrame(W, H);
    std::vector<uint8_t> rgb(size_t(W) * H * 3 + 16), flipped(rgb.size());
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t p = Px(frame, x, y);
            uint8_t* d = rgb.data() + (size_t(y) * W + x) * 3;
            d[0] = uint8_t(B(p)), d[1] = uint8_t(G(p)), d[2] = uint8_t(R(p));
        }
    CopyRowsBottomUp(flipped.data(), rgb.data(), W, H);
    std::vector<uint8_t> expected(size_t(W) * H * 3 / 2, 0);
    ConvertBottomUpBgrToYv12(flipped.data(), W, H, expected.data());
    g_captured.assign(expected.size(), 0);
    CEncodeSink sink(W, H, CaptureFrame, nullptr, nullptr, 1);
    ASSERT_EQ(sink.Emit(frame), 0);
    EXPECT_TRUE(g_captured == expected);
    // Row bands converted one by one land in the same places.
    std::vector<uint8_t> bands(expected.size(), 0);
    for (int first = 0; first < H; first += 4)
        ConvertBgrRowsToYv12(rgb.data(), W, H, first, std::min(first + 4, H), bands.data());
    EXPECT_TRUE(bands == expected);
    // Straight from 32-bit rows with padding after each and any fourth byte: the same bytes.
    const int stride = W * 4 + 20;
    std::vector<uint8_t> bgra(size_t(stride) * H, 0x5a);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint32_t p = Px(frame, x, y);
            uint8_t* d = bgra.data() + size_t(y) * stride + size_t(x) * 4;
            d[0] = uint8_t(B(p)), d[1] = uint8_t(G(p)), d[2] = uint8_t(R(p)), d[3] = uint8_t(x * 31 + y);
        }
    std::vector<uint8_t> direct(expected.size(), 0);
    for (int first = 0; first < H; first += 4)
        ConvertBgraRowsToYuv(bgra.data(), stride, W, H, first, std::min(first + 4, H),
                             CYuvLayout::Packed(W, H), direct.data());
    EXPECT_TRUE(direct == expected);

    // Laid out as an encoder's own frame (longer lines, gaps, the planes in another order): the same
    // bytes in each plane, from the frame's rows and through the banded copy of a wider frame, and
    // nothing written outside the planes.
    CYuvLayout layout;
    layout.line[0] = W + 40;
    layout.line[1] = layout.line[2] = W / 2 + 24;
    layout.offset[2] = 16;
    layout.offset[1] = layout.offset[2] + size_t(layout.line[2]) * (H / 2) + 8;
    layout.offset[0] = layout.offset[1] + size_t(layout.line[1]) * (H / 2) + 8;
    layout.bytes = layout.offset[0] + size_t(layout.line[0]) * H + 8;
    ASSERT_TRUE(layout.Fits(W, H));
    CEncodeSink inPlace(W, H, CaptureFrame, nullptr, nullptr, 1);
    inPlace.EncodeInPlace([](unsigned char*, FrameReleaseFn, void*) { return 0; }, layout);
    ASSERT_EQ(inPlace.PreparedSize(), layout.bytes);
    QImage wider(W + 6, H, QImage::Format_RGB32);
    wider.fill(Qt::red);
    for (int y = 0; y < H; ++y)
        std::memcpy(wider.scanLine(y), frame.constScanLine(y), size_t(W) * 4);
    for (const QImage& source : {frame, wider}) {
        std::vector<uint8_t> laid(layout.bytes, 0x77), unpacked;
        std::vector<bool> inPlane(layout.bytes, false);
        inPlace.Prepare(source, laid.data());
        for (int p = 0; p < 3; ++p) {
            const int w = p ? W / 2 : W, h = p ? H / 2 : H;
            for (int r = 0; r < h; ++r) {
                const size_t at = layout.offset[p] + size_t(r) * layout.line[p];
                unpacked.insert(unpacked.end(), laid.begin() + long(at), laid.begin() + long(at + w));
                std::fill(inPlane.begin() + long(at), inPlane.begin() + long(at + w), true);
            }
        }
        EXPECT_TRUE(unpacked == expected) << source.width();
        for (size_t i = 0; i < laid.size(); ++i)
            ASSERT_TRUE(inPlane[i] || laid[i] == 0x77) << "byte " << i << " outside the planes written";
    }
    // Layouts that leave a plane outside the bytes, or lines shorter than the plane, are refused.
    CYuvLayout shortLines = CYuvLayout::Packed(W, H), tooFew = shortLines;
    EXPECT_TRUE(shortLines.Fits(W, H));
    shortLines.line[1] = W / 2 - 1;
    tooFew.bytes -= 1;
    EXPECT_FALSE(shortLines.Fits(W, H));
    EXPECT_FALSE(tooFew.Fits(W, H));
}

// The preview and output frame sizes, and a width that is not a multiple of 16.
INSTANTIATE_TEST_SUITE_P(Sizes, YuvTest,
                         testing::Values(QSize(224, 168), QSize(720, 480), QSize(960, 540), QSize(352, 240),
                                         QSize(38, 6)));

// Our vector loops of the 32-bit conversion give xvidcore's bytes at every level the processor has:
// random pixels (every lane and tail column), the extremes, and widths around the vector steps.
struct LevelCase
{
    int level, width;
};

class BgraLevelTest : public testing::TestWithParam<LevelCase>
{
protected:
    void TearDown() override { SetBgraConverterLevel(3); }
};

TEST_P(BgraLevelTest, GivesXvidcoresBytes)
{
    const int W = GetParam().width, H = 6;
    SetBgraConverterLevel(GetParam().level);
    std::mt19937 rng(uint32_t(W * 7 + GetParam().level));
    for (int pattern = 0; pattern < 4; ++pattern) {
        const int stride = W * 4 + 8;
        std::vector<uint8_t> bgra(size_t(stride) * H), bgr(size_t(W) * H * 3 + 1);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                for (int c = 0; c < 4; ++c) {
                    const uint8_t value = pattern == 0   ? 0
                                          : pattern == 1 ? 255
                                          : pattern == 2 ? uint8_t(((x + y + c) & 1) * 255)
                                                         : uint8_t(rng());
                    bgra[size_t(y) * stride + size_t(x) * 4 + size_t(c)] = value;
                    if (c < 3) bgr[(size_t(y) * W + size_t(x)) * 3 + size_t(c)] = value;
                }
        std::vector<uint8_t> expected(size_t(W) * H * 3 / 2), ours(expected.size());
        ConvertBgrRowsToYv12(bgr.data(), W, H, 0, H, expected.data());
        ConvertBgraRowsToYuv(bgra.data(), stride, W, H, 0, H, CYuvLayout::Packed(W, H), ours.data());
        EXPECT_TRUE(ours == expected) << "pattern " << pattern;
    }
    EXPECT_EQ(BgraConverterLevel(), std::min(GetParam().level, BgraConverterLevel()));
}

// Levels above what the processor has fall back to the best it has; 0 is the plain loop.
INSTANTIATE_TEST_SUITE_P(LevelsAndWidths, BgraLevelTest,
                         testing::Values(LevelCase{0, 720}, LevelCase{1, 720}, LevelCase{2, 720},
                                         LevelCase{1, 2}, LevelCase{1, 14}, LevelCase{1, 30},
                                         LevelCase{2, 16}, LevelCase{2, 46}, LevelCase{2, 1038}));

// Every colour's luma, and chroma blocks over the whole range, at the best level against xvidcore.
TEST(Yuv, EveryColourGivesXvidcoresLuma)
{
    const int W = 4096, H = 2; // one row pair: 4096 colours a row, 2048 row pairs in turn
    std::vector<uint8_t> bgra(size_t(W) * 4 * H), bgr(size_t(W) * H * 3 + 1);
    std::vector<uint8_t> expected(size_t(W) * H * 3 / 2), ours(expected.size());
    bool same = true;
    for (uint32_t base = 0; base < (1u << 24) && same; base += 2 * W) {
        for (int i = 0; i < 2 * W; ++i) {
            const uint32_t c = base + uint32_t(i);
            const uint8_t px[3] = {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
            std::memcpy(bgra.data() + size_t(i) * 4, px, 3);
            std::memcpy(bgr.data() + size_t(i) * 3, px, 3);
        }
        ConvertBgrRowsToYv12(bgr.data(), W, H, 0, H, expected.data());
        ConvertBgraRowsToYuv(bgra.data(), W * 4, W, H, 0, H, CYuvLayout::Packed(W, H), ours.data());
        same = ours == expected;
    }
    EXPECT_TRUE(same);
}

TEST(Yuv, RowsCopiedBottomUp)
{
    const uint8_t src[2 * 3 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    uint8_t dst[sizeof(src)] = {};
    CopyRowsBottomUp(dst, src, 2, 3);
    const uint8_t expected[sizeof(src)] = {13, 14, 15, 16, 17, 18, 7, 8, 9, 10, 11, 12, 1, 2, 3, 4, 5, 6};
    EXPECT_EQ(0, std::memcmp(dst, expected, sizeof(dst)));
}

} // namespace
