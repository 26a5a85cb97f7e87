#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libswresample/swresample.h>
}

// Decodes the best audio stream of a file and resamples it to one fixed output format.
class CAudioSource
{
public:
    CAudioSource() = default;
    ~CAudioSource();
    CAudioSource(const CAudioSource&) = delete;
    CAudioSource& operator=(const CAudioSource&) = delete;

    // 0, or a negative AVERROR. outLayout is copied.
    int Open(const char* path, int outRate, const AVChannelLayout& outLayout, AVSampleFormat outFmt);
    // Decodes the next packet into fifo: > 0 samples appended (or 0 for a packet without output,
    // e.g. a skipped stream's), AVERROR_EOF once everything (the resampler's tail too) is out,
    // another negative AVERROR on a decode failure.
    int ReadInto(AVAudioFifo* fifo);
    bool AtEnd() const { return m_bEnd; }

private:
    int DecodeAvailable(AVAudioFifo* fifo);
    int Convert(AVAudioFifo* fifo, const uint8_t** in, int inSamples);

    AVFormatContext* m_pFormat = nullptr;
    AVCodecContext* m_pDecoder = nullptr;
    SwrContext* m_pResampler = nullptr;
    AVPacket* m_pPacket = nullptr;
    AVFrame* m_pFrame = nullptr;
    int m_nStream = -1;
    int m_nOutRate = 0;
    AVChannelLayout m_outLayout{};
    AVSampleFormat m_outFmt = AV_SAMPLE_FMT_NONE;
    bool m_bDrained = false;
    bool m_bEnd = false;
};

// The length of the best audio stream in seconds (container duration, else the sum of packet
// durations); negative when the file cannot be read or holds no decodable audio.
double AudioFileSeconds(const char* path);
