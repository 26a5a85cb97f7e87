#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/audio_fifo.h>
}

#include <functional>

// Feeds an FFmpeg audio encoder from a sample FIFO in frames of its own size.
// Every packet produced goes to the sink; a negative sink result stops with that error.
using PacketSink = std::function<int(AVPacket*)>;

// Encodes one frame of `samples` samples: at most `take` come from the FIFO, the rest is silence.
// 0 or a negative AVERROR.
int EncodeFrameFromFifo(AVCodecContext* encoder, AVAudioFifo* fifo, AVFrame* frame, int samples, int take,
                        int64_t& nextPts, const PacketSink& sink);
// Drains the encoder at the end.
int FlushAudioEncoder(AVCodecContext* encoder, const PacketSink& sink);
// True when the encoder takes a last frame shorter than its frame size.
bool TakesShortLastFrame(const AVCodecContext* encoder);

// Encodes whole frames while the FIFO holds at least one; 0 or a negative AVERROR.
int EncodeWholeFrames(AVCodecContext* encoder, AVAudioFifo* fifo, AVFrame* frame, int64_t& nextPts,
                      const PacketSink& sink);
// Encodes what is left (the last frame padded with silence unless the encoder takes a short last
// frame), then drains the encoder.
int EncodeRestAndFlush(AVCodecContext* encoder, AVAudioFifo* fifo, AVFrame* frame, int64_t& nextPts,
                       const PacketSink& sink);
