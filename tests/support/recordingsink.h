#pragma once

#include "render/framesink.h"

#include <QImage>
#include <cstdint>
#include <vector>

class CStopToken;

// Keeps what it is given, for tests: the count, a hash of every frame and, when asked, the frames.
// It can also ask a stop or fail like an encoder after a given number of frames.
class CRecordingSink : public CFrameSink
{
public:
    explicit CRecordingSink(bool keepFrames = false) : m_bKeepFrames(keepFrames) {}
    int Emit(const QImage& frame) override;
    void Present(const QImage& frame) override;

    // After frame number count (1-based) has been emitted, a stop is asked of the token.
    void SetStopAfter(int count, CStopToken* stop);
    // Frame number count (1-based) returns value instead of 0.
    void SetFailAt(int count, int value);

    int Count() const { return m_nCount; }
    int PresentCount() const { return m_nPresented; }
    const std::vector<QImage>& Frames() const { return m_frames; }
    const std::vector<uint64_t>& Hashes() const { return m_hashes; }
    const QImage& LastPresented() const { return m_presented; }

private:
    bool m_bKeepFrames;
    int m_nCount = 0;
    int m_nPresented = 0;
    int m_nStopAt = -1;
    CStopToken* m_pStop = nullptr;
    int m_nFailAt = -1;
    int m_nFailValue = 0;
    std::vector<QImage> m_frames;
    std::vector<uint64_t> m_hashes;
    QImage m_presented;
};

// 64-bit FNV-1a over the visible pixels (alpha ignored), to compare frames cheaply.
uint64_t HashFrame(const QImage& frame);
