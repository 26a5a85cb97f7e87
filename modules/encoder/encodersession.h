#pragma once

#include "audiotrack.h"
#include "videotrack.h"

#include <memory>
#include <string>
#include <vector>

// The texts of one initEncoder call.
struct EncoderRequest
{
    int width;
    int height;
    const char* outputFile;
    const char* audioPath;
    const char* audioCodec;
    const char* audioBitRate;
    const char* sampleRate;
    const char* channels;
    const char* videoCodec;
    const char* videoBitRate;
    const char* frameRate;
    int aspectNum = 1; // a frame pixel's width over its height on the display
    int aspectDen = 1;
};

// One video file being written: the container, the video track and the music track.
class CEncoderSession
{
public:
    ~CEncoderSession();
    // A TavinEncoderResult; on failure nothing is left at the output path. With musicLater the
    // music file is read from MusicReady on, and what the video writes until then is held.
    int Open(const EncoderRequest& request, bool musicLater = false);
    // Reads the music and writes what was held, in the order it would have been written.
    int MusicReady();
    int EncodeFrame(const unsigned char* i420);
    // A frame in the video track's held layout, read in place; release runs once whatever the result.
    int EncodeHeldFrame(unsigned char* frame, void (*release)(void*, uint8_t*), void* opaque);
    bool HeldLayout(int& frameBytes, int offsets[3], int lines[3]) const
    {
        return m_video.HeldLayout(frameBytes, offsets, lines);
    }
    // Flushes, cuts the music at the video's end and closes the file.
    int Close();

private:
    int ReadSettings(const EncoderRequest& request, VideoSettings& video, AudioSettings& audio,
                     EncoderChoice& videoCodec, EncoderChoice& audioCodec) const;
    int OpenContainer(const EncoderRequest& request, const EncoderChoice& videoCodec);
    int OpenOutput(const char* path);
    int CloseOutput();
    int WritePacket(AVPacket* packet, AVStream* stream, AVRational codecTimeBase);
    int WriteAudioPacket(AVPacket* packet);
    int WriteVideoPacket(AVPacket* packet);
    int64_t AudioSamplesAt(int64_t frames) const;
    // After a video frame: the music up to it, and the first error kept.
    int FollowFrame(int videoResult);
    int KeepError(int r);

    // One step held until the music is there: a video packet, or the music up to a frame count.
    struct CHeldStep
    {
        AVPacket* packet;
        int64_t frames;
    };

    AVFormatContext* m_pFormat = nullptr;
    CVideoTrack m_video;
    std::unique_ptr<CAudioTrack> m_pAudio;
    std::string m_strPath;
    int m_nFd = -1;             // the output file
    int64_t m_nAudioShift = -1; // decided at the first music packet
    std::vector<CHeldStep> m_held;
    bool m_bMusicHeld = false;
    bool m_bHeaderWritten = false;
    bool m_bOpen = false;
    int m_nError = 0;
};
