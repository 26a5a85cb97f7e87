/*
 * Puts two audio encoders behind one interface: FFmpeg's, which works through the shared FIFO
 * helpers, and the AMR narrow band library, whose packets are built by hand. The two functions at
 * the end open an encoder and hand it over only when that worked, so the other methods can rely on
 * an open state. Each object counts its own timestamps in samples, so frames must be encoded in
 * playing order, with the flush last.
 */
#include "audioencoder.h"

extern "C" {
#include <opencore-amrnb/interf_enc.h>
}

#include <cstring>

namespace {

class CFFmpegAudioEncoder : public IAudioEncoder
{
public:
    ~CFFmpegAudioEncoder() override
    {
        av_frame_free(&m_pFrame);
        avcodec_free_context(&m_pContext);
    }

    int Open(const AVCodec* codec, const AudioSettings& settings, bool globalHeader)
    {
        if (!(m_pContext = avcodec_alloc_context3(codec)) || !(m_pFrame = av_frame_alloc()))
            return AVERROR(ENOMEM);
        // Format, rate and layout must be set before avcodec_open2, which checks them and sets
        // frame_size.
        m_pContext->sample_fmt = PickFormat(codec);
        m_pContext->sample_rate = settings.sampleRate;
        m_pContext->bit_rate = settings.bitRate;
        av_channel_layout_default(&m_pContext->ch_layout, settings.channels);
        m_pContext->time_base = AVRational{1, settings.sampleRate};
        if (globalHeader) m_pContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        return avcodec_open2(m_pContext, codec, nullptr);
    }

    int SampleRate() const override { return m_pContext->sample_rate; }
    const AVChannelLayout& Layout() const override { return m_pContext->ch_layout; }
    AVSampleFormat SampleFormat() const override { return m_pContext->sample_fmt; }
    // Encoders without a fixed frame size report 0; callers then work in frames of 1024 samples.
    int FrameSize() const override { return m_pContext->frame_size > 0 ? m_pContext->frame_size : 1024; }
    bool TakesShortLastFrame() const override { return ::TakesShortLastFrame(m_pContext); }
    AVRational TimeBase() const override { return m_pContext->time_base; }
    int EncodeFrame(AVAudioFifo* fifo, int samples, int take, const PacketSink& sink) override
    {
        return EncodeFrameFromFifo(m_pContext, fifo, m_pFrame, samples, take, m_nNextPts, sink);
    }
    int Flush(const PacketSink& sink) override { return FlushAudioEncoder(m_pContext, sink); }
    int FillParameters(AVCodecParameters* par) const override
    {
        return avcodec_parameters_from_context(par, m_pContext);
    }

private:
    // The encoder's own list decides: the first entry that is S16 or FLTP wins, so S16P, FLTP, S16
    // gives FLTP. A list with neither gives its first entry, and no list at all gives S16.
    static AVSampleFormat PickFormat(const AVCodec* codec)
    {
        if (!codec->sample_fmts) return AV_SAMPLE_FMT_S16;
        for (const AVSampleFormat* f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
            if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_FLTP) return *f;
        }
        return codec->sample_fmts[0];
    }

    AVCodecContext* m_pContext = nullptr;
    AVFrame* m_pFrame = nullptr;
    int64_t m_nNextPts = 0;
};

// AMR narrow band: 20 ms frames of 160 samples at 8000 Hz, mono, written in the storage format
// (one header byte per frame) that 3GP's AMR track carries.
class CAmrNbEncoder : public IAudioEncoder
{
public:
    static constexpr int kRate = 8000;
    static constexpr int kFrame = 160;

    ~CAmrNbEncoder() override
    {
        if (m_pState) Encoder_Interface_exit(m_pState);
        av_channel_layout_uninit(&m_layout);
    }

    int Open(int64_t bitRate)
    {
        struct ModeRate
        {
            Mode mode;
            int rate;
        };
        static const ModeRate modes[] = {{MR475, 4750}, {MR515, 5150}, {MR59, 5900},   {MR67, 6700},
                                         {MR74, 7400},  {MR795, 7950}, {MR102, 10200}, {MR122, 12200}};
        m_mode = MR475;
        m_nBitRate = 4750;
        // The rates rise, so the last one that fits wins: 8000 ends at MR795, and anything below
        // 4750 keeps MR475. A table out of order would pick the wrong mode.
        for (const ModeRate& m : modes) {
            if (m.rate <= bitRate) {
                m_mode = m.mode;
                m_nBitRate = m.rate;
            }
        }
        av_channel_layout_default(&m_layout, 1);
        m_pState = Encoder_Interface_init(0);
        return m_pState ? 0 : AVERROR(ENOMEM);
    }

    int SampleRate() const override { return kRate; }
    const AVChannelLayout& Layout() const override { return m_layout; }
    AVSampleFormat SampleFormat() const override { return AV_SAMPLE_FMT_S16; }
    int FrameSize() const override { return kFrame; }
    bool TakesShortLastFrame() const override { return false; }
    AVRational TimeBase() const override { return AVRational{1, kRate}; }

    int EncodeFrame(AVAudioFifo* fifo, int samples, int take, const PacketSink& sink) override
    {
        // Zeroed, so samples the FIFO does not supply stay silent: with take at 100, the last 60
        // of the 160 are silence. The encoder is given the whole frame either way.
        short pcm[kFrame] = {};
        void* planes[1] = {pcm};
        const int limit = samples < kFrame ? samples : kFrame;
        const int want = take < limit ? take : limit;
        if (av_audio_fifo_read(fifo, planes, want) < 0) return AVERROR(EINVAL);
        // The largest mode, 12200 bit/s, makes 244 bits in 20 ms, so 31 bytes plus the header
        // byte: 32 in all, well within 64.
        unsigned char out[64];
        const int size = Encoder_Interface_Encode(m_pState, m_mode, pcm, out, 0);
        if (size <= 0) return AVERROR_EXTERNAL;
        AVPacket* packet = av_packet_alloc();
        if (!packet || av_new_packet(packet, size) < 0) {
            av_packet_free(&packet);
            return AVERROR(ENOMEM);
        }
        std::memcpy(packet->data, out, size);
        packet->pts = packet->dts = m_nNextPts;
        packet->duration = kFrame;
        m_nNextPts += kFrame;
        const int r = sink(packet);
        av_packet_free(&packet);
        return r;
    }

    // EncodeFrame hands its packet to the sink before it returns, so nothing is left to drain.
    int Flush(const PacketSink&) override { return 0; }

    // There is no codec context to copy from here, so the stream's parameters are written one by
    // one.
    int FillParameters(AVCodecParameters* par) const override
    {
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->codec_id = AV_CODEC_ID_AMR_NB;
        par->sample_rate = kRate;
        par->frame_size = kFrame;
        par->bit_rate = m_nBitRate;
        par->format = AV_SAMPLE_FMT_S16;
        return av_channel_layout_copy(&par->ch_layout, &m_layout);
    }

private:
    void* m_pState = nullptr;
    Mode m_mode = MR122;
    int m_nBitRate = 12200;
    AVChannelLayout m_layout{};
    int64_t m_nNextPts = 0;
};

} // namespace

int OpenFFmpegAudioEncoder(const std::string& name, const AudioSettings& settings, bool globalHeader,
                           std::unique_ptr<IAudioEncoder>& encoder)
{
    const AVCodec* codec = avcodec_find_encoder_by_name(name.c_str());
    // A name can also belong to a video encoder, so the type is checked before audio settings are
    // applied.
    if (!codec || codec->type != AVMEDIA_TYPE_AUDIO) return AVERROR_ENCODER_NOT_FOUND;
    auto ffmpeg = std::make_unique<CFFmpegAudioEncoder>();
    const int r = ffmpeg->Open(codec, settings, globalHeader);
    if (r >= 0) encoder = std::move(ffmpeg);
    return r;
}

int OpenAmrNbEncoder(const AudioSettings& settings, std::unique_ptr<IAudioEncoder>& encoder)
{
    // Only the bit rate is read from the settings; the caller must take the rate and the layout
    // from the opened encoder.
    auto amr = std::make_unique<CAmrNbEncoder>();
    const int r = amr->Open(settings.bitRate);
    if (r >= 0) encoder = std::move(amr);
    return r;
}
