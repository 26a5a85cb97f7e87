/*
 * Turns a local audio file into samples of one fixed rate, layout and format, and measures the
 * length of such a file. Open sets up the demuxer, decoder and resampler and must succeed before
 * ReadInto is called. Each ReadInto takes up to one packet through the decoder and the resampler
 * into the caller's FIFO. At the end of the file the decoder and then the resampler are emptied,
 * which m_bDrained and m_bEnd keep track of.
 */
#include "audiosource.h"
#include "localfile.h"

#include <sys/stat.h>

namespace {

// Only regular files are decoded: a FIFO would block the open for ever.
bool IsRegularFilePath(const char* path)
{
    struct stat status;
    return path && ::stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

// The free calls accept null members, so this also cleans up after an Open that stopped halfway;
// Open itself frees nothing on its error returns.
CAudioSource::~CAudioSource()
{
    av_frame_free(&m_pFrame);
    av_packet_free(&m_pPacket);
    swr_free(&m_pResampler);
    avcodec_free_context(&m_pDecoder);
    avformat_close_input(&m_pFormat);
    av_channel_layout_uninit(&m_outLayout);
}

int CAudioSource::Open(const char* path, int outRate, const AVChannelLayout& outLayout, AVSampleFormat outFmt)
{
    if (!IsRegularFilePath(path)) return AVERROR(EINVAL);
    int r = OpenLocalInput(&m_pFormat, path);
    if (r < 0) return r;
    if ((r = avformat_find_stream_info(m_pFormat, nullptr)) < 0) return r;
    const AVCodec* codec = nullptr;
    m_nStream = av_find_best_stream(m_pFormat, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (m_nStream < 0) return m_nStream;
    m_pDecoder = avcodec_alloc_context3(codec);
    if (!m_pDecoder) return AVERROR(ENOMEM);
    if ((r = avcodec_parameters_to_context(m_pDecoder, m_pFormat->streams[m_nStream]->codecpar)) < 0)
        return r;
    if ((r = avcodec_open2(m_pDecoder, codec, nullptr)) < 0) return r;
    // Some files give only a channel count; the default layout for that count (stereo for 2) then
    // gives the resampler a definite input.
    if (m_pDecoder->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&m_pDecoder->ch_layout, m_pDecoder->ch_layout.nb_channels);
    if ((r = av_channel_layout_copy(&m_outLayout, &outLayout)) < 0) return r;
    m_nOutRate = outRate;
    m_outFmt = outFmt;
    r = swr_alloc_set_opts2(&m_pResampler, &m_outLayout, outFmt, outRate, &m_pDecoder->ch_layout,
                            m_pDecoder->sample_fmt, m_pDecoder->sample_rate, 0, nullptr);
    if (r < 0) return r;
    if ((r = swr_init(m_pResampler)) < 0) return r;
    m_pPacket = av_packet_alloc();
    m_pFrame = av_frame_alloc();
    return m_pPacket && m_pFrame ? 0 : AVERROR(ENOMEM);
}

// Null input with 0 samples flushes what the resampler holds back. room is an upper limit that
// includes samples held from earlier calls; got is the number really produced, and only that many
// go to the FIFO.
int CAudioSource::Convert(AVAudioFifo* fifo, const uint8_t** in, int inSamples)
{
    const int room = swr_get_out_samples(m_pResampler, inSamples);
    if (room < 0) return room;
    if (room == 0) return 0;
    uint8_t** out = nullptr;
    int r = av_samples_alloc_array_and_samples(&out, nullptr, m_outLayout.nb_channels, room, m_outFmt, 0);
    if (r < 0) return r;
    const int got = swr_convert(m_pResampler, out, room, in, inSamples);
    r = got;
    if (got > 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(out), got) < got) r = AVERROR(ENOMEM);
    // out[0] is the block of samples and out the array of pointers into it, so the block must go
    // first.
    av_freep(&out[0]);
    av_freep(&out);
    return r;
}

int CAudioSource::DecodeAvailable(AVAudioFifo* fifo)
{
    int total = 0;
    for (;;) {
        int r = avcodec_receive_frame(m_pDecoder, m_pFrame);
        if (r == AVERROR(EAGAIN)) return total;
        if (r == AVERROR_EOF) {
            // The resampler may still hold a few samples.
            r = Convert(fifo, nullptr, 0);
            m_bEnd = true;
            // A tail is reported as samples first and the end on the next call: with 1000 samples
            // so far and 17 from the resampler this returns 1017, and ReadInto then answers EOF
            // because m_bEnd is set.
            return r < 0 ? r : (total + r > 0 ? total + r : AVERROR_EOF);
        }
        if (r < 0) return r;
        r = Convert(fifo, const_cast<const uint8_t**>(m_pFrame->extended_data), m_pFrame->nb_samples);
        av_frame_unref(m_pFrame);
        if (r < 0) return r;
        total += r;
    }
}

int CAudioSource::ReadInto(AVAudioFifo* fifo)
{
    if (m_bEnd) return AVERROR_EOF;
    if (m_bDrained) return DecodeAvailable(fifo);
    int r = av_read_frame(m_pFormat, m_pPacket);
    if (r == AVERROR_EOF) {
        m_bDrained = true;
        // A null packet puts the decoder in drain mode: it gives out the frames it still holds and
        // then EOF, which leads DecodeAvailable into its end branch.
        avcodec_send_packet(m_pDecoder, nullptr);
        return DecodeAvailable(fifo);
    }
    if (r < 0) return r;
    if (m_pPacket->stream_index != m_nStream) {
        av_packet_unref(m_pPacket);
        return 0;
    }
    r = avcodec_send_packet(m_pDecoder, m_pPacket);
    av_packet_unref(m_pPacket);
    // A damaged packet in a long music file is skipped rather than failing the whole file.
    if (r < 0 && r != AVERROR_INVALIDDATA) return r;
    return DecodeAvailable(fifo);
}

double AudioFileSeconds(const char* path)
{
    AVFormatContext* format = nullptr;
    if (!IsRegularFilePath(path) || OpenLocalInput(&format, path) < 0) return -1;
    double seconds = -1;
    const AVCodec* codec = nullptr;
    int stream = -1;
    if (avformat_find_stream_info(format, nullptr) >= 0)
        stream = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, &codec, 0);
    if (stream >= 0) {
        const AVStream* st = format->streams[stream];
        // The stream's own duration counts in its time base: 441000 ticks of 1/44100 are 10 s. The
        // container's counts in microseconds: 10500000 are 10.5 s.
        if (st->duration != AV_NOPTS_VALUE && st->duration > 0)
            seconds = st->duration * av_q2d(st->time_base);
        else if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
            seconds = format->duration / double(AV_TIME_BASE);
        else {
            // No duration in the header: add the packets up (reads, does not decode).
            int64_t ticks = 0;
            AVPacket* packet = av_packet_alloc();
            while (packet && av_read_frame(format, packet) >= 0) {
                if (packet->stream_index == stream && packet->duration > 0) ticks += packet->duration;
                av_packet_unref(packet);
            }
            av_packet_free(&packet);
            seconds = ticks * av_q2d(st->time_base);
        }
    }
    avformat_close_input(&format);
    return seconds;
}
