// A stand-in encoder module that writes, instead of a video, one line per frame: the frame's
// 64-bit FNV-1a hash in hex. With the session calls, so that the driver encodes several at once.
// Built as TavinEncoder.so into a folder of its own; put into a copy of the program folder it
// also shows by hand that a build renders the same frames as another (compare the files).
// A test can make the session whose file name contains a text fail at a frame.
#include "tmmodules/tavinencoder.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#define HE_EXPORT extern "C" __attribute__((visibility("default")))

struct TavinEncoderSession
{
    FILE* file = nullptr;
    size_t bytes = 0;
    int frames = 0;
    int failAt = -1;
    int failValue = 0;
};

namespace {

std::mutex g_RuleMutex;
std::string g_strFailName;
int g_nFailAt = -1;
int g_nFailValue = 0;

uint64_t Fnv1a(const unsigned char* data, size_t size)
{
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return h;
}

std::mutex g_DefaultMutex;
TavinEncoderSession* g_pDefault = nullptr;

} // namespace

// The next sessions whose output file name contains `name` answer `value` at frame `frame`
// (1-based); an empty name clears the rule.
HE_EXPORT void HashEncoderFailAt(const char* name, int frame, int value)
{
    std::lock_guard<std::mutex> lock(g_RuleMutex);
    g_strFailName = name ? name : "";
    g_nFailAt = frame;
    g_nFailValue = value;
}

HE_EXPORT TavinEncoderSession* initEncoderSession(int width, int height, const char* outputFile, const char*,
                                                  const char*, const char*, const char*, const char*,
                                                  const char*, const char*, const char*, const char*,
                                                  const char*)
{
    auto* s = new (std::nothrow) TavinEncoderSession;
    if (!s) return nullptr;
    s->bytes = size_t(width) * size_t(height) * 3 / 2;
    s->file = outputFile ? std::fopen(outputFile, "w") : nullptr;
    std::lock_guard<std::mutex> lock(g_RuleMutex);
    if (!g_strFailName.empty() && outputFile && std::strstr(outputFile, g_strFailName.c_str())) {
        s->failAt = g_nFailAt;
        s->failValue = g_nFailValue;
    }
    return s;
}

HE_EXPORT int EncOneFrameSession(TavinEncoderSession* s, const unsigned char* frame)
{
    if (!s || !s->file) return TE_ERR_OUTPUT;
    if (!frame) return TE_ERR_FRAME;
    if (++s->frames == s->failAt) return s->failValue;
    std::fprintf(s->file, "%016" PRIx64 "\n", Fnv1a(frame, s->bytes));
    return TE_OK;
}

HE_EXPORT int closeEncoderSession(TavinEncoderSession* s)
{
    if (!s) return TE_ERR_NOT_OPEN;
    const int r = s->file && std::fclose(s->file) == 0 ? TE_OK : TE_ERR_OUTPUT;
    delete s;
    return r;
}

HE_EXPORT int initEncoder(int width, int height, const char* outputFile, const char* yuvPath,
                          const char* audioPath, const char* audioCodec, const char* audioBitRate,
                          const char* sampleRate, const char* channels, const char* videoCodec,
                          const char* videoBitRate, const char* frameSize, const char* frameRate)
{
    std::lock_guard<std::mutex> lock(g_DefaultMutex);
    closeEncoderSession(g_pDefault);
    g_pDefault = initEncoderSession(width, height, outputFile, yuvPath, audioPath, audioCodec, audioBitRate,
                                    sampleRate, channels, videoCodec, videoBitRate, frameSize, frameRate);
    return g_pDefault && g_pDefault->file ? TE_OK : TE_ERR_OUTPUT;
}

HE_EXPORT int EncOneFrame(const unsigned char* frame)
{
    std::lock_guard<std::mutex> lock(g_DefaultMutex);
    return EncOneFrameSession(g_pDefault, frame);
}

HE_EXPORT void closeEncoder(void)
{
    std::lock_guard<std::mutex> lock(g_DefaultMutex);
    closeEncoderSession(g_pDefault);
    g_pDefault = nullptr;
}
