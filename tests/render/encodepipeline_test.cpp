#include "render/encodepipeline.h"
#include "render/encodesink.h"
#include "render/framesink.h"
#include "support/recordingsink.h"

#include <QImage>
#include <chrono>
#include <deque>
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

uint64_t HashPacked(const std::vector<uint8_t>& yuv)
{
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : yuv)
        h = (h ^ b) * 1099511628211ull;
    return h;
}

// An encoder reading frames in place: it lets each go only `hold` frames later (as B-frame
// reordering does), the rest when it closes; a frame's bytes are hashed when it is taken and again
// when it is let go, so a slot reused while held shows.
class CHoldingEncoder
{
public:
    CHoldingEncoder(const CYuvLayout& layout, size_t hold, int failAt = -1)
        : m_layout(layout), m_nHold(hold), m_nFailAt(failAt)
    {
    }

    int Encode(unsigned char* yuv, FrameReleaseFn release, void* opaque)
    {
        if (m_nFrames++ == m_nFailAt) {
            release(opaque, yuv);
            return 26;
        }
        m_taken.push_back(Hash(yuv));
        m_held.push_back({yuv, release, opaque});
        while (m_held.size() > m_nHold)
            LetGo();
        return 0;
    }
    void Close()
    {
        while (!m_held.empty())
            LetGo();
    }

    std::vector<uint64_t> m_taken, m_released;

private:
    struct CHeld
    {
        unsigned char* yuv;
        FrameReleaseFn release;
        void* opaque;
    };

    uint64_t Hash(const unsigned char* yuv) const
    {
        // As the packed frame's bytes, so that it matches what the copying sink hashes.
        std::vector<uint8_t> packed;
        for (int p = 0; p < 3; ++p) {
            const int w = p ? 32 : 64, h = p ? 24 : 48;
            for (int r = 0; r < h; ++r) {
                const unsigned char* row = yuv + m_layout.offset[p] + size_t(r) * m_layout.line[p];
                packed.insert(packed.end(), row, row + w);
            }
        }
        return HashPacked(packed);
    }
    void LetGo()
    {
        const CHeld h = m_held.front();
        m_held.pop_front();
        m_released.push_back(Hash(h.yuv));
        h.release(h.opaque, h.yuv);
    }

    CYuvLayout m_layout;
    size_t m_nHold;
    int m_nFailAt;
    int m_nFrames = 0;
    std::deque<CHeld> m_held;
};

// 64 x 48 with longer lines and gaps between the planes, as an encoder's own layout has.
CYuvLayout PaddedLayout()
{
    CYuvLayout layout;
    layout.line[0] = 128;
    layout.line[1] = layout.line[2] = 64;
    layout.offset[0] = 64;
    layout.offset[1] = layout.offset[0] + 128 * 48 + 192;
    layout.offset[2] = layout.offset[1] + 64 * 24 + 64;
    layout.bytes = layout.offset[2] + 64 * 24;
    return layout;
}

// Frames read in place stay the target's until it lets them go: whatever the depth and however many
// frames the encoder holds (more than the depth, too), it takes what the copying sink encodes, in
// order, no slot is reused while held, and the slots made stay within the depth plus what is held.
TEST(EncodePipeline, FramesReadInPlaceAreNotReusedWhileHeld)
{
    const struct
    {
        int depth;
        size_t hold;
    } cases[] = {{3, 0}, {3, 2}, {3, 7}, {0, 4}, {8, 1}, {12, 11}};
    std::vector<uint64_t> expected;
    {
        CEncodeSink alone(
            64, 48,
            [&](unsigned char* yuv) {
                expected.push_back(HashPacked(std::vector<uint8_t>(yuv, yuv + 64 * 48 * 3 / 2)));
                return 0;
            },
            nullptr, nullptr, 120);
        for (int i = 0; i < 120; ++i)
            ASSERT_EQ(alone.Emit(Numbered(i)), 0);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", holding " << c.hold);
        CHoldingEncoder encoder(PaddedLayout(), c.hold);
        CEncodeSink sink(64, 48, HashEncoded, nullptr, nullptr, 120);
        sink.EncodeInPlace([&](unsigned char* yuv, FrameReleaseFn release,
                               void* opaque) { return encoder.Encode(yuv, release, opaque); },
                           PaddedLayout());
        ASSERT_TRUE(sink.HoldsPrepared());
        ASSERT_EQ(sink.PreparedSize(), PaddedLayout().bytes);
        CEncodePipeline pipeline(sink, 64, 48, QImage::Format_RGB32, c.depth);
        for (int i = 0; i < 120; ++i)
            ASSERT_EQ(pipeline.Emit(Numbered(i)), 0);
        EXPECT_EQ(pipeline.Finish(), 0);
        EXPECT_LE(pipeline.SlotsMade(), pipeline.Depth() + int(c.hold));
        encoder.Close(); // while the pipeline that owns the frames is alive
        EXPECT_EQ(encoder.m_taken, expected);
        EXPECT_EQ(encoder.m_released, encoder.m_taken);
        EXPECT_NEAR(sink.Progress(), 65535.0, 1e-6);
    }
}

// A held-frame encoder that fails: the render stops, the failure is the result, and every frame
// taken is still let go; a cancel with held frames ends too.
TEST(EncodePipeline, HeldFramesEndWithAFailureOrACancel)
{
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "cancel" : "failure");
        CHoldingEncoder encoder(PaddedLayout(), 3, cancel ? -1 : 20);
        CEncodeSink sink(64, 48, HashEncoded, nullptr, nullptr, 500);
        sink.EncodeInPlace([&](unsigned char* yuv, FrameReleaseFn release,
                               void* opaque) { return encoder.Encode(yuv, release, opaque); },
                           PaddedLayout());
        CEncodePipeline pipeline(sink, 64, 48, QImage::Format_RGB32, 4);
        int emitted = 0, r = 0;
        while (r == 0 && emitted < (cancel ? 40 : 500))
            r = pipeline.Emit(Numbered(emitted++));
        EXPECT_EQ(cancel ? pipeline.Cancel() : pipeline.Finish(), cancel ? 0 : 26);
        if (!cancel) {
            EXPECT_LE(emitted, 20 + 4 + 3 + 1);
        }
        encoder.Close();
        EXPECT_EQ(encoder.m_released, encoder.m_taken);
    }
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
