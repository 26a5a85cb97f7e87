/* The encoder module TavinEncoder.so: C interface, loaded at run time by full path. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* Results of initEncoder and EncOneFrame besides 0 (accepted). Never 1 or 2: the program reads
   those as "failed" and "cancelled". After a failed initEncoder every EncOneFrame returns the
   same code, until the next initEncoder. */
enum TavinEncoderResult
{
    TE_OK = 0,
    TE_ERR_ARGUMENT = 20,    /* bad size, rate or bit-rate text */
    TE_ERR_CONTAINER = 21,   /* no container for the output file's extension */
    TE_ERR_VIDEO_CODEC = 22, /* video codec text unknown, missing, or refused by the container */
    TE_ERR_AUDIO_CODEC = 23, /* audio codec text unknown, missing, or refused by the container */
    TE_ERR_AUDIO_INPUT = 24, /* the music track cannot be opened or decoded */
    TE_ERR_OUTPUT = 25,      /* the output file cannot be created or written */
    TE_ERR_ENCODE = 26,      /* an encoder failed on a frame */
    TE_ERR_NOT_OPEN = 27,    /* EncOneFrame without a successful initEncoder, or after closeEncoder */
    TE_ERR_FRAME = 28        /* null frame buffer */
};

/* Starts a video file. width and height are the frame size (even, > 0); the texts are:
   outputFile (container chosen from its extension), yuvPath (not used), audioPath (an MP2 or any
   decodable music track, cut or padded with silence to the video's length), audioCodec ("mp2",
   "libmp3lame", "libfaac"/"aac", "libamr_nb", ...), audioBitRate ("224kb", "12.2k", "224000"),
   sampleRate ("48000"), channels ("2"), videoCodec ("mpeg2video", "mpeg1video", "mpeg4",
   "libxvid", "h263", "h263p", "libx264"/"h264"), videoBitRate ("1500kb"), frameSize ("720x480",
   informative), frameRate ("29.97", "25"). Returns 0 or a TavinEncoderResult. */
typedef int (*PFN_initEncoder)(int width, int height, const char* outputFile, const char* yuvPath,
                               const char* audioPath, const char* audioCodec, const char* audioBitRate,
                               const char* sampleRate, const char* channels, const char* videoCodec,
                               const char* videoBitRate, const char* frameSize, const char* frameRate);

/* Encodes one planar YUV 4:2:0 (I420) frame of width * height * 3 / 2 bytes: Y, then U, then V.
   0 = accepted; anything else aborts the video. */
typedef int (*PFN_EncOneFrame)(const unsigned char* frame);

/* Flushes the encoders, cuts the music at the video's end and closes the file. Safe to call
   after a failed initEncoder or twice. */
typedef void (*PFN_closeEncoder)(void);

/* Several videos at once. initEncoderSession takes initEncoder's arguments and returns the handle
   of one video, which every later call takes; it is null only when memory runs out. A failed start
   is kept in the handle: every EncOneFrameSession answers with its code. closeEncoderSession
   finishes the video as closeEncoder does, frees the handle and returns 0, TE_ERR_OUTPUT when the
   end of the file could not be written, or the code of a failed start. One thread uses a session
   at a time; different sessions may be used on different threads at the same time. The three calls
   above work on one session of the module's own, one video at a time. */
typedef struct TavinEncoderSession TavinEncoderSession;
typedef TavinEncoderSession* (*PFN_initEncoderSession)(int width, int height, const char* outputFile,
                                                       const char* yuvPath, const char* audioPath,
                                                       const char* audioCodec, const char* audioBitRate,
                                                       const char* sampleRate, const char* channels,
                                                       const char* videoCodec, const char* videoBitRate,
                                                       const char* frameSize, const char* frameRate);
/* initEncoderSession for pixels that are not square on the display: aspectNum / aspectDen is the
   width of one frame pixel over its height there (720x480 shown at 4:3 is 8/9, at 16:9 32/27). The
   video stream (an MPEG-2 sequence header's display aspect, MPEG-4 and H.264 pixel aspect) and the
   container carry it; MPEG-1 takes its nearest pel aspect code. initEncoderSession is this call with
   1/1; a value that is not positive also means square pixels. */
typedef TavinEncoderSession* (*PFN_initEncoderSessionAspect)(int width, int height, int aspectNum,
                                                             int aspectDen, const char* outputFile,
                                                             const char* yuvPath, const char* audioPath,
                                                             const char* audioCodec, const char* audioBitRate,
                                                             const char* sampleRate, const char* channels,
                                                             const char* videoCodec, const char* videoBitRate,
                                                             const char* frameSize, const char* frameRate);
typedef int (*PFN_EncOneFrameSession)(TavinEncoderSession* session, const unsigned char* frame);
typedef int (*PFN_closeEncoderSession)(TavinEncoderSession* session);

/* Frames the encoder reads in place instead of copying them. EncoderSessionFrameLayout gives the
   bytes of one frame buffer and, for Y, U and V, where the plane starts in it and how many bytes
   lie from one of its lines to the next: the layout the video encoder works in. EncHeldFrameSession
   encodes a frame so laid out (the buffer 64-byte aligned) and may go on reading it after it
   returns; it calls release(opaque, frame) once for every frame it was given, whatever its result:
   before it returns, during a later call of the session, or in closeEncoderSession, on the thread
   making that call. The buffer must stay unchanged until then. Both answer 0, or the code of a
   failed start (TE_ERR_NOT_OPEN for a null session). */
typedef void (*TavinFrameRelease)(void* opaque, unsigned char* frame);
typedef int (*PFN_EncoderSessionFrameLayout)(TavinEncoderSession* session, int* frameBytes,
                                             int planeOffsets[3], int lineBytes[3]);
typedef int (*PFN_EncHeldFrameSession)(TavinEncoderSession* session, unsigned char* frame,
                                       TavinFrameRelease release, void* opaque);

/* A video that starts before its music track is made. initEncoderSessionMusicLater is
   initEncoderSessionAspect but for the music file, which it does not read yet: the video is encoded
   meanwhile and its packets are held. EncoderSessionMusicReady, once the file at audioPath is
   complete, reads it and writes what was held with the music, so the file is byte for byte the one
   initEncoderSessionAspect would have written; it answers 0, TE_ERR_AUDIO_INPUT when the music
   cannot be read, or the code of a failed start. Later frames are written as they come.
   closeEncoderSession on a session still held calls it first. Called on the session's thread, like
   every call of the session. */
typedef TavinEncoderSession* (*PFN_initEncoderSessionMusicLater)(
    int width, int height, int aspectNum, int aspectDen, const char* outputFile, const char* yuvPath,
    const char* audioPath, const char* audioCodec, const char* audioBitRate, const char* sampleRate,
    const char* channels, const char* videoCodec, const char* videoBitRate, const char* frameSize,
    const char* frameRate);
typedef int (*PFN_EncoderSessionMusicReady)(TavinEncoderSession* session);

/* Why the last call on the calling thread that did not answer 0 failed, in words for the user
   ("the video frame rate \"0\" is not one the encoder can use"); empty when it did not say. Each
   call above starts with none. Copies at most size - 1 bytes and a NUL into text and returns the
   whole text's length. */
typedef int (*PFN_EncoderFailureText)(char* text, int size);

int initEncoder(int width, int height, const char* outputFile, const char* yuvPath, const char* audioPath,
                const char* audioCodec, const char* audioBitRate, const char* sampleRate,
                const char* channels, const char* videoCodec, const char* videoBitRate, const char* frameSize,
                const char* frameRate);
int EncOneFrame(const unsigned char* frame);
void closeEncoder(void);
TavinEncoderSession* initEncoderSession(int width, int height, const char* outputFile, const char* yuvPath,
                                        const char* audioPath, const char* audioCodec,
                                        const char* audioBitRate, const char* sampleRate,
                                        const char* channels, const char* videoCodec,
                                        const char* videoBitRate, const char* frameSize,
                                        const char* frameRate);
TavinEncoderSession* initEncoderSessionAspect(int width, int height, int aspectNum, int aspectDen,
                                              const char* outputFile, const char* yuvPath,
                                              const char* audioPath, const char* audioCodec,
                                              const char* audioBitRate, const char* sampleRate,
                                              const char* channels, const char* videoCodec,
                                              const char* videoBitRate, const char* frameSize,
                                              const char* frameRate);
int EncOneFrameSession(TavinEncoderSession* session, const unsigned char* frame);
int closeEncoderSession(TavinEncoderSession* session);
int EncoderSessionFrameLayout(TavinEncoderSession* session, int* frameBytes, int planeOffsets[3],
                              int lineBytes[3]);
int EncHeldFrameSession(TavinEncoderSession* session, unsigned char* frame, TavinFrameRelease release,
                        void* opaque);
TavinEncoderSession* initEncoderSessionMusicLater(int width, int height, int aspectNum, int aspectDen,
                                                  const char* outputFile, const char* yuvPath,
                                                  const char* audioPath, const char* audioCodec,
                                                  const char* audioBitRate, const char* sampleRate,
                                                  const char* channels, const char* videoCodec,
                                                  const char* videoBitRate, const char* frameSize,
                                                  const char* frameRate);
int EncoderSessionMusicReady(TavinEncoderSession* session);
int EncoderFailureText(char* text, int size);

#ifdef __cplusplus
}
#endif
