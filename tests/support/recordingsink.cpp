/*
 * Records frames for tests: an emitted frame is counted and hashed first, and the new count then
 * decides whether a stop is requested or a failure value returned. Presented frames have their own
 * count.
 */
#include "support/recordingsink.h"

#include "platform/stoptoken.h"

uint64_t HashFrame(const QImage& frame)
{
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < frame.height(); ++y) {
        // Pixels are read as 32-bit words, so frames need a 32-bit format.
        const uint32_t* row = reinterpret_cast<const uint32_t*>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            h ^= row[x] & 0xffffffu;
            h *= 1099511628211ull;
        }
    }
    return h;
}

int CRecordingSink::Emit(const QImage& frame)
{
    ++m_nCount;
    m_hashes.push_back(HashFrame(frame));
    if (m_bKeepFrames) m_frames.push_back(frame.copy());
    if (m_nCount == m_nStopAt && m_pStop) m_pStop->RequestStop();
    return m_nCount == m_nFailAt ? m_nFailValue : 0;
}

void CRecordingSink::Present(const QImage& frame)
{
    ++m_nPresented;
    m_presented = frame.copy();
}

void CRecordingSink::SetStopAfter(int count, CStopToken* stop)
{
    m_nStopAt = count;
    m_pStop = stop;
}

void CRecordingSink::SetFailAt(int count, int value)
{
    m_nFailAt = count;
    m_nFailValue = value;
}
