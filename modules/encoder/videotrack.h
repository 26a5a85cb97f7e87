#pragma once

#include "../common/audioframes.h"
#include "settingstext.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <vector>

struct VideoSettings
{
    int width;
    int height;
    int64_t bitRate;
    AVRational frameRate;
    AVRational sampleAspect; // a frame pixel's width over its height on the display
};

// The video stream: I420 frames from the program, encoded in the profile's codec.
class CVideoTrack
{
public:
    ~CVideoTrack();
    // A TavinEncoderResult.
    int Open(AVFormatContext* format, const EncoderChoice& choice, const VideoSettings& settings);
    AVStream* Stream() const { return m_pStream; }
    AVRational TimeBase() const { return m_pContext->time_base; }
    int64_t FrameCount() const { return m_nFrames; }
    // 0 or a negative AVERROR.
    int Encode(const unsigned char* i420, const PacketSink& sink);
    int Flush(const PacketSink& sink);
    // Where the planes of a frame the encoder reads in place lie (EncodeHeld); false without one.
    bool HeldLayout(int& frameBytes, int offsets[3], int lines[3]) const;
    // A frame in the held layout, referenced instead of copied: release(opaque, frame) runs once,
    // when the encoder lets the frame go (or at once when it is refused). 0 or a negative AVERROR.
    int EncodeHeld(unsigned char* frame, void (*release)(void*, uint8_t*), void* opaque,
                   const PacketSink& sink);

private:
    const AVCodec* FindFittingEncoder(const AVOutputFormat* format, const EncoderChoice& choice,
                                      const VideoSettings& settings) const;
    void ApplyCodecDefaults(const VideoSettings& settings);
    int Receive(const PacketSink& sink);
    AVFrame* WritableFrame();

    AVCodecContext* m_pContext = nullptr;
    // Lines of the encoder's own width and alignment: the encoder then keeps a reference to the
    // frame (until B-frame reordering lets it go) instead of copying it.
    static constexpr int kFrameAlign = 64;
    std::vector<AVFrame*> m_frames; // ours; the encoder holds references to some
    int m_nLineWidth = 0;
    int m_nHeldBytes = 0, m_heldOffsets[3] = {}, m_heldLines[3] = {};
    AVPacket* m_pPacket = nullptr;
    AVStream* m_pStream = nullptr;
    int64_t m_nFrames = 0;
    int64_t m_nPackets = 0;
};
