#include "render/encodepipeline.h"
#include "render/encodesink.h"
#include "render/framesink.h"
#include "support/recordingsink.h"

#include <QImage>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

namespace {

std::vector<uint64_t> g_encoded;

int HashEncoded(unsigned char* yuv)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size_t(64) * 48 * 3 / 2; ++i)
        h = (h ^ yuv[i]) * 1099511628211ull;
    g_encoded.push_back(h);
    return 0;
}

QImage Numbered(int n)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor(n % 256, (n * 7) % 256, (n * 13) % 256));
    return image;
}

// An encoder slower than the render.
class CSlowSink : public CRecordingSink
{
public:
    int Emit(const QImage& frame) override
    {
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        return CRecordingSink::Emit(frame);
    }
};

TEST(EncodePipeline, DeliversEveryFrameInOrder)
{
    CRecordingSink target;
    std::vector<uint64_t> sent;
    {
        CEncodePipeline pipeline(target, 64, 48, QImage::Format_RGB32, 2);
        QImage frame(64, 48, QImage::Format_RGB32);
        for (int i = 0; i < 200; ++i) {
            frame = Numbered(i); // the render reuses its frame: the pipeline must have copied it
            sent.push_back(HashFrame(frame));
            ASSERT_EQ(pipeline.Emit(frame), 0);
        }
        EXPECT_EQ(pipeline.Finish(), 0);
    }
    EXPECT_EQ(target.Hashes(), sent);
}

// The encode sink converts on the render's side and encodes on the pipeline's: the frames encoded
// are those the sink encodes by itself, in order, and the progress reaches the top.
TEST(EncodePipeline, SplitEncodeSinkEncodesWhatTheSinkAloneEncodes)
{
    g_encoded.clear();
    CEncodeSink alone(64, 48, HashEncoded, nullptr, nullptr, 100);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(alone.Emit(Numbered(i)), 0);
    const std::vector<uint64_t> expected = g_encoded;
    g_encoded.clear();
    CEncodeSink target(64, 48, HashEncoded, nullptr, nullptr, 100);
    {
        CEncodePipeline pipeline(target, 64, 48, QImage::Format_RGB32, 3);
        QImage frame;
        for (int i = 0; i < 100; ++i) {
            frame = Numbered(i);
            ASSERT_EQ(pipeline.Emit(frame), 0);
        }
        EXPECT_EQ(pipeline.Finish(), 0);
    }
    EXPECT_EQ(g_encoded, expected);
    EXPECT_NEAR(target.Progress(), 65535.0, 1e-6);
}

// The default depth: slots within the memory bound, made only as the render gets ahead of a slow
// target; every frame still arrives in order.
TEST(EncodePipeline, DeepQueueStaysWithinItsBoundAndDeliversInOrder)
{
    CEncodeSink target(720, 480, HashEncoded, nullptr, nullptr, 300);
    const int dvd = CEncodePipeline(target, 720, 480, QImage::Format_RGB32).Depth();
    EXPECT_GE(dvd, 32); // carries a second of still frames
    EXPECT_LE(size_t(dvd) * target.PreparedSize(), CEncodePipeline::kQueueBytes);
    // Four encodes at once share one queue's memory.
    const int quarter =
        CEncodePipeline(target, 720, 480, QImage::Format_RGB32, 0, CEncodePipeline::kQueueBytes / 4).Depth();
    EXPECT_LE(size_t(quarter) * target.PreparedSize(), CEncodePipeline::kQueueBytes / 4);
    EXPECT_GE(quarter, 8);
    CRecordingSink big;
    CEncodePipeline huge(big, 4000, 3000, QImage::Format_RGB32);
    EXPECT_EQ(huge.Depth(), 3); // 48 MB a frame: the floor
    EXPECT_EQ(huge.SlotsMade(), 0);

    CSlowSink slow;
    std::vector<uint64_t> sent;
    {
        CEncodePipeline pipeline(slow, 64, 48, QImage::Format_RGB32);
        ASSERT_GE(pipeline.Depth(), 8);
        for (int i = 0; i < 150; ++i) {
            const QImage frame = Numbered(i);
            sent.push_back(HashFrame(frame));
            ASSERT_EQ(pipeline.Emit(frame), 0);
        }
        EXPECT_LE(pipeline.SlotsMade(), pipeline.Depth());
        EXPECT_GT(pipeline.SlotsMade(), 3); // the render got ahead
        EXPECT_EQ(pipeline.Finish(), 0);
    }
    EXPECT_EQ(slow.Hashes(), sent);
}

TEST(EncodePipeline, NothingReachesTheTargetAfterItsFirstError)
{
    CRecordingSink target;
    target.SetFailAt(10, 77);
    CEncodePipeline pipeline(target, 64, 48, QImage::Format_RGB32, 3);
    int emitted = 0, r = 0;
    while (r == 0 && emitted < 1000) {
        r = pipeline.Emit(Numbered(emitted));
        ++emitted;
    }
    EXPECT_EQ(r, 77);
    EXPECT_LE(emitted, 10 + 3 + 1); // the render stops within the pipeline's depth
    EXPECT_EQ(pipeline.Finish(), 77);
    EXPECT_EQ(target.Count(), 10);
}

TEST(EncodePipeline, ErrorOnTheLastFrameIsReportedByFinish)
{
    CRecordingSink target;
    target.SetFailAt(5, 33);
    CEncodePipeline pipeline(target, 64, 48, QImage::Format_RGB32, 3);
    for (int i = 0; i < 5; ++i)
        pipeline.Emit(Numbered(i));
    EXPECT_EQ(pipeline.Finish(), 33);
    EXPECT_EQ(pipeline.Finish(), 33); // and again, harmlessly
}

} // namespace

namespace {

// A cancelled render: the frames still queued never reach the target.
TEST(EncodePipeline, CancelDropsTheQueuedFrames)
{
    CSlowSink slow;
    CEncodePipeline pipeline(slow, 64, 48, QImage::Format_RGB32);
    for (int i = 0; i < 40; ++i)
        ASSERT_EQ(pipeline.Emit(Numbered(i)), 0);
    EXPECT_EQ(pipeline.Cancel(), 0);
    EXPECT_LT(slow.Count(), 40);
    EXPECT_EQ(pipeline.Finish(), 0); // and the end again, harmlessly
}

} // namespace
