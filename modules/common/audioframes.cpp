/*
 * Moves samples from a FIFO through an FFmpeg audio encoder and hands the finished packets to the
 * caller's sink. The encoder is emptied after each frame, so it is ready to take the next one. The
 * caller keeps the running timestamp in nextPts from call to call, and flushing comes last,
 * because a flushed encoder takes no more frames.
 */
#include "audioframes.h"

extern "C" {
#include <libavutil/samplefmt.h>
}

namespace {

int ReceivePackets(AVCodecContext* encoder, const PacketSink& sink)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet) return AVERROR(ENOMEM);
    int r;
    while ((r = avcodec_receive_packet(encoder, packet)) >= 0) {
        // The packet is unreferenced right after the sink returns, so a sink that keeps it needs
        // its own reference.
        r = sink(packet);
        av_packet_unref(packet);
        if (r < 0) break;
    }
    av_packet_free(&packet);
    // EAGAIN (the encoder wants more input) and EOF (it is fully drained) are the normal ends of
    // the loop, hence 0.
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
}

} // namespace

int EncodeFrameFromFifo(AVCodecContext* encoder, AVAudioFifo* fifo, AVFrame* frame, int samples, int take,
                        int64_t& nextPts, const PacketSink& sink)
{
    // The encoder may still hold the previous buffer, so each frame gets a fresh one.
    av_frame_unref(frame);
    frame->nb_samples = samples;
    frame->format = encoder->sample_fmt;
    frame->sample_rate = encoder->sample_rate;
    int r = av_channel_layout_copy(&frame->ch_layout, &encoder->ch_layout);
    if (r < 0 || (r = av_frame_get_buffer(frame, 0)) < 0) return r;
    const int got = av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data),
                                       take < samples ? take : samples);
    if (got < 0) return got;
    if (got < samples)
        av_samples_set_silence(frame->extended_data, got, samples - got, encoder->ch_layout.nb_channels,
                               encoder->sample_fmt);
    frame->pts = nextPts;
    nextPts += samples;
    if ((r = avcodec_send_frame(encoder, frame)) < 0) return r;
    return ReceivePackets(encoder, sink);
}

int FlushAudioEncoder(AVCodecContext* encoder, const PacketSink& sink)
{
    int r = avcodec_send_frame(encoder, nullptr);
    return r < 0 ? r : ReceivePackets(encoder, sink);
}

bool TakesShortLastFrame(const AVCodecContext* encoder)
{
    return encoder->frame_size <= 0 || (encoder->codec->capabilities &
                                        (AV_CODEC_CAP_SMALL_LAST_FRAME | AV_CODEC_CAP_VARIABLE_FRAME_SIZE));
}

int EncodeWholeFrames(AVCodecContext* encoder, AVAudioFifo* fifo, AVFrame* frame, int64_t& nextPts,
                      const PacketSink& sink)
{
    const int size = encoder->frame_size > 0 ? encoder->frame_size : 1024;
    while (av_audio_fifo_size(fifo) >= size) {
        int r = EncodeFrameFromFifo(encoder, fifo, frame, size, size, nextPts, sink);
        if (r < 0) return r;
    }
    return 0;
}

int EncodeRestAndFlush(AVCodecContext* encoder, AVAudioFifo* fifo, AVFrame* frame, int64_t& nextPts,
                       const PacketSink& sink)
{
    int r = EncodeWholeFrames(encoder, fifo, frame, nextPts, sink);
    if (r < 0) return r;
    const int rest = av_audio_fifo_size(fifo);
    if (rest > 0) {
        // Less than a whole frame is left here. With 300 samples and a frame size of 1024, an
        // encoder that takes a short last frame gets 300; another gets 1024, of which the FIFO
        // fills 300 and silence 724.
        const int size = TakesShortLastFrame(encoder) ? rest : encoder->frame_size;
        if ((r = EncodeFrameFromFifo(encoder, fifo, frame, size, size, nextPts, sink)) < 0) return r;
    }
    return FlushAudioEncoder(encoder, sink);
}
