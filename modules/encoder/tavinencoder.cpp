// TavinEncoder.so: the program's raw frames and music track to one video file.
#include "tmmodules/tavinencoder.h"
#include "encodersession.h"
#include "failurenote.h"

#include <algorithm>
#include <cstring>

#include <mutex>
#include <new>

// C linkage keeps the plain function names for lookup in the library, and default visibility
// exports them even when the build hides symbols.
#define TE_EXPORT extern "C" __attribute__((visibility("default")))

// One video of the session interface: everything it needs is here, nothing is shared with another.
struct TavinEncoderSession
{
    // Deleting the session destroys this too, which removes the output file if the start failed
    // after creating it.
    CEncoderSession encoder;
    int nInitResult = TE_ERR_NOT_OPEN; // what every frame answers after a failed start
};

namespace {

// Null comes back only when memory runs out. A failed start still returns a session, which carries
// its error in nInitResult, so the caller has to close that one as well.
TavinEncoderSession* OpenSession(const EncoderRequest& request, bool musicLater = false)
{
    ClearFailureNote();
    auto* session = new (std::nothrow) TavinEncoderSession;
    if (!session) return nullptr;
    // The level is the library's only global we set; every session sets the same value.
    av_log_set_level(AV_LOG_ERROR);
    session->nInitResult = session->encoder.Open(request, musicLater);
    return session;
}

// After a failed start each frame gets the start's own error again and the encoder is not touched.
int EncodeSessionFrame(TavinEncoderSession* session, const unsigned char* frame)
{
    ClearFailureNote();
    if (!session) return TE_ERR_NOT_OPEN;
    return session->nInitResult == TE_OK ? session->encoder.EncodeFrame(frame) : session->nInitResult;
}

int CloseSession(TavinEncoderSession* session)
{
    ClearFailureNote();
    if (!session) return TE_ERR_NOT_OPEN;
    // Close has to run before the delete: it flushes the encoders and writes the trailer, which
    // the destructor does not do. After a failed start there is nothing to finish, and the start's
    // error is returned.
    const int r = session->nInitResult == TE_OK ? session->encoder.Close() : session->nInitResult;
    delete session;
    return r;
}

// Asks the opened video track, so the answer exists only after a successful start. The failure
// note is left as it was.
int HeldFrameLayout(TavinEncoderSession* session, int* frameBytes, int offsets[3], int lines[3])
{
    if (!session || !frameBytes || !offsets || !lines) return TE_ERR_NOT_OPEN;
    if (session->nInitResult != TE_OK) return session->nInitResult;
    return session->encoder.HeldLayout(*frameBytes, offsets, lines) ? TE_OK : TE_ERR_VIDEO_CODEC;
}

// Once release is given, the frame is handed back exactly once on every path, so the caller must
// not free it after an error either.
int EncodeHeldSessionFrame(TavinEncoderSession* session, unsigned char* frame, TavinFrameRelease release,
                           void* opaque)
{
    if (!release) return TE_ERR_FRAME;
    if (!session || session->nInitResult != TE_OK) {
        // The encoder is not reached here, so the frame is released on the spot; past this point
        // EncodeHeldFrame sees to it.
        release(opaque, frame);
        return session ? session->nInitResult : TE_ERR_NOT_OPEN;
    }
    // Cleared only after the early return, so the note of a failed start can still be read on the
    // same thread.
    ClearFailureNote();
    return session->encoder.EncodeHeldFrame(frame, release, opaque);
}

// The module's own session behind the three single-video calls.
std::mutex g_DefaultMutex;
// Guarded by g_DefaultMutex. A session whose start failed stays here too, so that later frames
// answer with its error.
TavinEncoderSession* g_pDefaultSession = nullptr;

} // namespace

TE_EXPORT TavinEncoderSession* initEncoderSessionAspect(int width, int height, int aspectNum, int aspectDen,
                                                        const char* outputFile, const char* /*yuvPath*/,
                                                        const char* audioPath, const char* audioCodec,
                                                        const char* audioBitRate, const char* sampleRate,
                                                        const char* channels, const char* videoCodec,
                                                        const char* videoBitRate, const char* /*frameSize*/,
                                                        const char* frameRate)
{
    // The values follow the field order of EncoderRequest, not the parameter order: the aspect
    // comes last. Most are plain char pointers, so the compiler would not notice two that changed
    // places.
    const EncoderRequest request{width,        height,     outputFile, audioPath,  audioCodec,
                                 audioBitRate, sampleRate, channels,   videoCodec, videoBitRate,
                                 frameRate,    aspectNum,  aspectDen};
    return OpenSession(request);
}

// Frames can be encoded at once; their video packets stay in memory until
// EncoderSessionMusicReady, or until closing, which reads the music itself if that call never
// came.
TE_EXPORT TavinEncoderSession* initEncoderSessionMusicLater(int width, int height, int aspectNum,
                                                            int aspectDen, const char* outputFile,
                                                            const char* /*yuvPath*/, const char* audioPath,
                                                            const char* audioCodec, const char* audioBitRate,
                                                            const char* sampleRate, const char* channels,
                                                            const char* videoCodec, const char* videoBitRate,
                                                            const char* /*frameSize*/, const char* frameRate)
{
    const EncoderRequest request{width,        height,     outputFile, audioPath,  audioCodec,
                                 audioBitRate, sampleRate, channels,   videoCodec, videoBitRate,
                                 frameRate,    aspectNum,  aspectDen};
    return OpenSession(request, true);
}

// Call it when the music file is ready to be read. If the music cannot be opened, that error is
// kept and later frames return it. A repeated call writes nothing more and returns the kept
// result.
TE_EXPORT int EncoderSessionMusicReady(TavinEncoderSession* session)
{
    ClearFailureNote();
    if (!session) return TE_ERR_NOT_OPEN;
    return session->nInitResult == TE_OK ? session->encoder.MusicReady() : session->nInitResult;
}

TE_EXPORT TavinEncoderSession* initEncoderSession(int width, int height, const char* outputFile,
                                                  const char* yuvPath, const char* audioPath,
                                                  const char* audioCodec, const char* audioBitRate,
                                                  const char* sampleRate, const char* channels,
                                                  const char* videoCodec, const char* videoBitRate,
                                                  const char* frameSize, const char* frameRate)
{
    // An aspect of 1:1 means square pixels.
    return initEncoderSessionAspect(width, height, 1, 1, outputFile, yuvPath, audioPath, audioCodec,
                                    audioBitRate, sampleRate, channels, videoCodec, videoBitRate, frameSize,
                                    frameRate);
}

TE_EXPORT int EncOneFrameSession(TavinEncoderSession* session, const unsigned char* frame)
{
    return EncodeSessionFrame(session, frame);
}

// The session is freed even when the result is an error, so the pointer must not be used again.
TE_EXPORT int closeEncoderSession(TavinEncoderSession* session)
{
    return CloseSession(session);
}

TE_EXPORT int EncoderSessionFrameLayout(TavinEncoderSession* session, int* frameBytes, int planeOffsets[3],
                                        int lineBytes[3])
{
    return HeldFrameLayout(session, frameBytes, planeOffsets, lineBytes);
}

TE_EXPORT int EncHeldFrameSession(TavinEncoderSession* session, unsigned char* frame,
                                  TavinFrameRelease release, void* opaque)
{
    return EncodeHeldSessionFrame(session, frame, release, opaque);
}

// Has to be called on the thread of the failed call, as each thread keeps its own note. The result
// is the full length, not the copied one: a note of 25 characters with size 10 copies 9 and the
// terminator and returns 25. A null text just asks for the length.
TE_EXPORT int EncoderFailureText(char* text, int size)
{
    const std::string& note = FailureNote();
    if (text && size > 0) {
        const size_t n = std::min(note.size(), size_t(size - 1));
        std::memcpy(text, note.data(), n);
        text[n] = '\0';
    }
    return int(note.size());
}

TE_EXPORT int initEncoder(int width, int height, const char* outputFile, const char* yuvPath,
                          const char* audioPath, const char* audioCodec, const char* audioBitRate,
                          const char* sampleRate, const char* channels, const char* videoCodec,
                          const char* videoBitRate, const char* frameSize, const char* frameRate)
{
    std::lock_guard<std::mutex> lock(g_DefaultMutex);
    // The earlier video is finished first: should both use one path, its end is written before the
    // new start empties the file. Its result is dropped, and with no earlier session this does
    // nothing.
    CloseSession(g_pDefaultSession);
    g_pDefaultSession =
        initEncoderSession(width, height, outputFile, yuvPath, audioPath, audioCodec, audioBitRate,
                           sampleRate, channels, videoCodec, videoBitRate, frameSize, frameRate);
    // Null here means that the session could not be allocated.
    return g_pDefaultSession ? g_pDefaultSession->nInitResult : TE_ERR_OUTPUT;
}

TE_EXPORT int EncOneFrame(const unsigned char* frame)
{
    // Held for the whole encode, so another thread cannot close or replace the session in the
    // middle of a frame.
    std::lock_guard<std::mutex> lock(g_DefaultMutex);
    return EncodeSessionFrame(g_pDefaultSession, frame);
}

TE_EXPORT void closeEncoder(void)
{
    std::lock_guard<std::mutex> lock(g_DefaultMutex);
    CloseSession(g_pDefaultSession);
    // Reset so that a later frame gets TE_ERR_NOT_OPEN and a second close finds no freed session.
    // The result of closing is not returned, but its failure note can still be read on this
    // thread.
    g_pDefaultSession = nullptr;
}
