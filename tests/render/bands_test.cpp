#include "render/bandpool.h"
#include "rendertestkit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace rendertest;

namespace {

// A picture whose every pixel differs from its neighbours, so that a band drawn from the wrong rows
// or with the wrong sampling shows.
QImage Pattern(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            reinterpret_cast<uint32_t*>(image.scanLine(y))[x] =
                0xff000000u | uint32_t((x * 7 + y * 3) & 0xff) << 16 | uint32_t((x * y) & 0xff) << 8 |
                uint32_t((x ^ y) & 0xff);
    return image;
}

// Restores the pool's band limit when a test ends.
class BandLimit
{
public:
    explicit BandLimit(int bands) : m_saved(CBandPool::Instance().MaxBands())
    {
        CBandPool::Instance().SetMaxBands(bands);
    }
    ~BandLimit() { CBandPool::Instance().SetMaxBands(m_saved); }

private:
    int m_saved;
};

std::vector<QImage> RenderWithBands(int bands, int type, int effect)
{
    static const QString path = WritePicture("bands_pattern", Pattern(300, 200));
    const QImage old = Pattern(224, 168).mirrored(true, false);
    BandLimit limit(bands);
    CRenderTransition transition{type, 3, 1};
    return RenderPair(old, path, transition, 6, 9, effect).frames;
}

} // namespace

// Every transition, under a turning zoom and a pan, gives the same bytes in bands as in one pass.
TEST(Bands, BandedFramesEqualSingleBandFrames)
{
    if (CBandPool::Instance().MaxBands() < 2) GTEST_SKIP() << "one hardware thread: nothing runs in bands";
    for (int effect : {18, 3}) {
        for (int type = 0; type < kTransitionRendererCount; ++type) {
            SCOPED_TRACE(testing::Message() << "type " << type << " effect " << effect);
            const std::vector<QImage> one = RenderWithBands(1, type, effect);
            const std::vector<QImage> many = RenderWithBands(CBandPool::Instance().MaxBands(), type, effect);
            ASSERT_EQ(one.size(), 9u);
            ASSERT_EQ(many.size(), one.size());
            for (size_t i = 0; i < one.size(); ++i)
                EXPECT_TRUE(one[i] == many[i]) << "frame " << i;
        }
    }
}

// Every row is handed out exactly once, also when several threads use the pool at the same time.
TEST(Bands, EveryRowOnceUnderConcurrentCallers)
{
    const int kRows = 997;
    std::vector<std::thread> callers;
    std::atomic<int> bad{0};
    for (int t = 0; t < 3; ++t) {
        callers.emplace_back([&] {
            for (int round = 0; round < 200; ++round) {
                std::vector<std::atomic<int>> hits(kRows);
                CBandPool::Instance().Run(kRows, 1 + round % 40, [&](int first, int last) {
                    for (int y = first; y < last; ++y)
                        hits[size_t(y)].fetch_add(1);
                });
                for (const auto& h : hits)
                    if (h.load() != 1) bad.fetch_add(1);
            }
        });
    }
    for (std::thread& t : callers)
        t.join();
    EXPECT_EQ(bad.load(), 0);
}

// A thread's own limit holds its calls to one pass on itself, and leaves the other threads' calls
// to the pool's limit.
TEST(Bands, AThreadsOwnLimitHoldsOnlyItsCalls)
{
    if (CBandPool::Instance().MaxBands() < 2) GTEST_SKIP() << "one hardware thread: nothing runs in bands";
    auto bandsOf = [](int threadLimit) {
        int bands = 0;
        std::thread caller([&] {
            CBandPool::SetThreadMaxBands(threadLimit);
            std::atomic<int> calls{0};
            CBandPool::Instance().Run(400, 16, [&](int, int) { ++calls; });
            bands = calls;
        });
        caller.join();
        return bands;
    };
    EXPECT_EQ(bandsOf(1), 1);
    EXPECT_EQ(bandsOf(0), CBandPool::Instance().MaxBands());
    EXPECT_EQ(bandsOf(2), 2);
}
