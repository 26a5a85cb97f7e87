/* The audio converter module libSonrel.so: C interface, loaded at run time by full path. */
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

/* The stop argument of Sonrel. Sonrel polls pfnStopRequested(pUser) on its own (the calling)
   thread before it starts and after every decoded packet, i.e. at least every few tens of
   milliseconds of work. A nonzero answer ends the conversion: the partial output is removed and
   Sonrel returns SONREL_STOPPED. The callback should only look (not consume): the program answers
   from a flag that stays set once its auto-reset stop event was seen, so the caller still sees the
   cancel after Sonrel returns. The callback must be safe to call while another thread requests the
   stop. A null SonrelStop, or a null pfnStopRequested, means "never stop". */
typedef struct SonrelStop
{
    int (*pfnStopRequested)(void* pUser);
    void* pUser;
} SonrelStop;

/* The converter's output format, shared by every converted file and the silent pad, so that the
   program may join them byte by byte: raw MPEG-1 Layer II frames, no tags. */
#define SONREL_SAMPLE_RATE 48000
#define SONREL_CHANNELS 2
#define SONREL_BIT_RATE 224000

/* Results of Sonrel besides 0. Never 1, so a module failure is never mistaken for the program's own. */
enum SonrelResult
{
    SONREL_OK = 0,
    SONREL_STOPPED = 2,       /* the stop argument asked to stop: the same value as a cancelled run */
    SONREL_ERR_ARGUMENT = 30, /* null or empty path */
    SONREL_ERR_INPUT = 31,    /* the source cannot be opened, has no audio, or cannot be decoded */
    SONREL_ERR_OUTPUT = 32,   /* the MP2 file cannot be written; errno then holds the system's reason */
    SONREL_ERR_ENCODE = 33    /* resampling or MP2 encoding failed */
};

/* Converts sourcePath (any file FFmpeg decodes: MP3, WAV, OGG, FLAC, ...) to an MP2 file at mp2Path,
   written beside it under a temporary name and renamed when complete. 0 = the file exists. */
typedef int (*PFN_Sonrel)(const char* sourcePath, const char* mp2Path, const SonrelStop* stop);

/* The length of a music file in whole seconds (cut), 0 for a file that cannot be read or holds no audio. */
typedef int (*PFN_GetFileTimeLength)(const char* path);

int Sonrel(const char* sourcePath, const char* mp2Path, const SonrelStop* stop);
int GetFileTimeLength(const char* path);

#ifdef __cplusplus
}
#endif
