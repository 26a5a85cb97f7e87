// TavinEncoder.so: the program's raw frames and music track to one video file.
#include "tmmodules/tavinencoder.h"
#include "encodersession.h"

#include <mutex>

#define TE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One video at a time, as the program's single worker guarantees; the lock keeps it so.
std::mutex g_EncoderMutex;
std::unique_ptr<CEncoderSession> g_pSession;
int g_nInitResult = TE_ERR_NOT_OPEN; // what EncOneFrame answers without a session

} // namespace

TE_EXPORT int initEncoder(int width, int height, const char* outputFile, const char* /*yuvPath*/,
                          const char* audioPath, const char* audioCodec, const char* audioBitRate,
                          const char* sampleRate, const char* channels, const char* videoCodec,
                          const char* videoBitRate, const char* /*frameSize*/, const char* frameRate)
{
    std::lock_guard<std::mutex> lock(g_EncoderMutex);
    if (g_pSession) g_pSession->Close();
    g_pSession.reset();
    av_log_set_level(AV_LOG_ERROR);
    const EncoderRequest request{width,      height,   outputFile, audioPath,    audioCodec, audioBitRate,
                                 sampleRate, channels, videoCodec, videoBitRate, frameRate};
    auto session = std::make_unique<CEncoderSession>();
    g_nInitResult = session->Open(request);
    if (g_nInitResult == TE_OK) g_pSession = std::move(session);
    return g_nInitResult;
}

TE_EXPORT int EncOneFrame(const unsigned char* frame)
{
    std::lock_guard<std::mutex> lock(g_EncoderMutex);
    return g_pSession ? g_pSession->EncodeFrame(frame) : g_nInitResult;
}

TE_EXPORT void closeEncoder(void)
{
    std::lock_guard<std::mutex> lock(g_EncoderMutex);
    if (g_pSession) g_pSession->Close();
    g_pSession.reset();
    g_nInitResult = TE_ERR_NOT_OPEN;
}
