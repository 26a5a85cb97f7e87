// A stand-in encoder module for the driver tests: records what the driver passes, built as
// TavinEncoder.so into a folder of its own. The test keeps it loaded and reads the record. Built
// with TM_RECORDER_MUSIC_LATER it also has the session calls of a video started before its music.
#include "recordingencoder.h"

#include <cstring>

#define RE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
RecorderState g_State;

void Copy(char (&to)[RecorderState::kTextSize], const char* from)
{
    std::strncpy(to, from ? from : "(null)", sizeof to - 1);
    to[sizeof to - 1] = 0;
}

void Note(char step)
{
    RecorderState& s = g_State;
    if (s.orderLength < sizeof s.order - 1) s.order[s.orderLength++] = step;
}
} // namespace

RE_EXPORT RecorderState* RecorderGetState()
{
    return &g_State;
}

RE_EXPORT int initEncoder(int width, int height, const char* outputFile, const char* yuvPath,
                          const char* audioPath, const char* audioCodec, const char* audioBitRate,
                          const char* sampleRate, const char* channels, const char* videoCodec,
                          const char* videoBitRate, const char* frameSize, const char* frameRate)
{
    RecorderState& s = g_State;
    Note('i');
    s.width = width;
    s.height = height;
    const char* in[RecorderState::kTextCount] = {outputFile,   yuvPath,    audioPath, audioCodec,
                                                 audioBitRate, sampleRate, channels,  videoCodec,
                                                 videoBitRate, frameSize,  frameRate};
    for (int i = 0; i < RecorderState::kTextCount; ++i)
        Copy(s.texts[i], in[i]);
    __atomic_store_n(&s.frames, 0, __ATOMIC_RELEASE); // a test's thread may be reading
    return s.initResult;
}

RE_EXPORT int EncOneFrame(const unsigned char* frame)
{
    RecorderState& s = g_State;
    if (s.orderLength == 0 || s.order[s.orderLength - 1] != 'f') Note('f');
    // Read by a test's thread while the encode goes on.
    __atomic_add_fetch(&s.frames, 1, __ATOMIC_RELEASE);
    const size_t bytes = size_t(s.width) * s.height * 3 / 2;
    if (s.keepFrame == s.frames && bytes <= sizeof s.frame) std::memcpy(s.frame, frame, bytes);
    return s.frames == s.failAt ? s.failValue : 0;
}

RE_EXPORT void closeEncoder(void)
{
    Note('c');
}

#ifdef TM_RECORDER_MUSIC_LATER
// The session calls with a video started before its music, over the one recorded video.
struct TavinEncoderSession
{
};

namespace {
TavinEncoderSession g_Session;
}

RE_EXPORT TavinEncoderSession* initEncoderSession(int width, int height, const char* outputFile,
                                                  const char* yuvPath, const char* audioPath,
                                                  const char* audioCodec, const char* audioBitRate,
                                                  const char* sampleRate, const char* channels,
                                                  const char* videoCodec, const char* videoBitRate,
                                                  const char* frameSize, const char* frameRate)
{
    return initEncoder(width, height, outputFile, yuvPath, audioPath, audioCodec, audioBitRate, sampleRate,
                       channels, videoCodec, videoBitRate, frameSize, frameRate) == 0
               ? &g_Session
               : nullptr;
}

RE_EXPORT TavinEncoderSession*
initEncoderSessionMusicLater(int width, int height, int, int, const char* outputFile, const char* yuvPath,
                             const char* audioPath, const char* audioCodec, const char* audioBitRate,
                             const char* sampleRate, const char* channels, const char* videoCodec,
                             const char* videoBitRate, const char* frameSize, const char* frameRate)
{
    return initEncoderSession(width, height, outputFile, yuvPath, audioPath, audioCodec, audioBitRate,
                              sampleRate, channels, videoCodec, videoBitRate, frameSize, frameRate);
}

RE_EXPORT int EncOneFrameSession(TavinEncoderSession*, const unsigned char* frame)
{
    return EncOneFrame(frame);
}

RE_EXPORT int EncoderSessionMusicReady(TavinEncoderSession*)
{
    Note('m');
    g_State.framesAtMusic = g_State.frames;
    return 0;
}

RE_EXPORT int closeEncoderSession(TavinEncoderSession*)
{
    closeEncoder();
    return 0;
}
#endif
