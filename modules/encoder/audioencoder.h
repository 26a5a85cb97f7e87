#pragma once

#include "../common/audioframes.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>
#include <string>

// One audio encoder behind the track: FFmpeg's, or AMR-NB through libopencore-amrnb.
class IAudioEncoder
{
public:
    virtual ~IAudioEncoder() = default;
    virtual int SampleRate() const = 0;
    virtual const AVChannelLayout& Layout() const = 0;
    virtual AVSampleFormat SampleFormat() const = 0;
    virtual int FrameSize() const = 0;
    virtual bool TakesShortLastFrame() const = 0;
    virtual AVRational TimeBase() const = 0;
    // Encodes a frame of `samples` samples: at most `take` from the FIFO, the rest silence.
    virtual int EncodeFrame(AVAudioFifo* fifo, int samples, int take, const PacketSink& sink) = 0;
    virtual int Flush(const PacketSink& sink) = 0;
    virtual int FillParameters(AVCodecParameters* par) const = 0;
};

struct AudioSettings
{
    int64_t bitRate;
    int sampleRate;
    int channels;
};

// Opens the FFmpeg encoder `name` (AVERROR_ENCODER_NOT_FOUND when there is none) with the
// settings; globalHeader for containers that keep codec headers apart.
int OpenFFmpegAudioEncoder(const std::string& name, const AudioSettings& settings, bool globalHeader,
                           std::unique_ptr<IAudioEncoder>& encoder);
// AMR-NB: always 8000 Hz mono; the bit rate picks the nearest mode not above it (12.2k = MR122).
int OpenAmrNbEncoder(const AudioSettings& settings, std::unique_ptr<IAudioEncoder>& encoder);
