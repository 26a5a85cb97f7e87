/*
 * Carries one music file into an audio stream of the output, in step with a sample count the
 * caller gives. Open prepares the encoder, the FIFO and the stream; the source is opened there or
 * later through OpenSource, but before the first frame. WriteUntil then pulls music in through
 * Fill and encodes whole frames as the count grows, and Finish encodes the rest and flushes.
 * m_nEncoded holds the samples encoded so far, silence included.
 */
#include "audiotrack.h"

#include "failurenote.h"
#include "tmmodules/tavinencoder.h"

#include <cstdio>

CAudioTrack::~CAudioTrack()
{
    // m_pStream is not freed here, because avformat_new_stream leaves it in the hands of the
    // format context.
    if (m_pFifo) av_audio_fifo_free(m_pFifo);
}

int CAudioTrack::Open(AVFormatContext* format, const char* path, const EncoderChoice& choice,
                      const AudioSettings& settings, bool readLater)
{
    const bool globalHeader = format->oformat->flags & AVFMT_GLOBALHEADER;
    AVCodecID id = AV_CODEC_ID_AMR_NB;
    int r;
    if (choice.kind == EncoderKind::AmrNb) {
        r = OpenAmrNbEncoder(settings, m_pEncoder);
    } else {
        const AVCodec* codec = avcodec_find_encoder_by_name(choice.name.c_str());
        id = codec ? codec->id : AV_CODEC_ID_NONE;
        r = OpenFFmpegAudioEncoder(choice.name, settings, globalHeader, m_pEncoder);
    }
    if (r < 0) {
        if (r == AVERROR_ENCODER_NOT_FOUND)
            NoteFailure("there is no audio codec \"%s\"", choice.name.c_str());
        else
            NoteFailure("the audio encoder %s refuses %d Hz with %d channels", choice.name.c_str(),
                        settings.sampleRate, settings.channels);
        return TE_ERR_AUDIO_CODEC;
    }
    // Only a plain 0 is a refusal; a negative answer means the container can not tell, and the
    // codec is then tried.
    if (avformat_query_codec(format->oformat, id, FF_COMPLIANCE_NORMAL) == 0) {
        NoteFailure("the %s container can not carry the audio codec %s", format->oformat->name,
                    choice.name.c_str());
        return TE_ERR_AUDIO_CODEC;
    }
    m_strPath = path;
    // The source resamples to the encoder's rate, layout and format, so it can be opened only
    // after the encoder.
    if (!readLater && (r = OpenSource()) != TE_OK) return r;
    m_pFifo = av_audio_fifo_alloc(m_pEncoder->SampleFormat(), m_pEncoder->Layout().nb_channels,
                                  4 * m_pEncoder->FrameSize());
    if (!m_pFifo || !(m_pStream = avformat_new_stream(format, nullptr))) return TE_ERR_OUTPUT;
    if (m_pEncoder->FillParameters(m_pStream->codecpar) < 0) return TE_ERR_AUDIO_CODEC;
    m_pStream->time_base = m_pEncoder->TimeBase();
    return TE_OK;
}

int CAudioTrack::OpenSource()
{
    if (m_source.Open(m_strPath.c_str(), m_pEncoder->SampleRate(), m_pEncoder->Layout(),
                      m_pEncoder->SampleFormat()) < 0) {
        NoteFailure("the music track %s can not be read", m_strPath.c_str());
        return TE_ERR_AUDIO_INPUT;
    }
    m_bSourceOpen = true;
    return TE_OK;
}

int CAudioTrack::Fill(int samples)
{
    if (!m_bSourceOpen) return AVERROR(EINVAL);
    while (av_audio_fifo_size(m_pFifo) < samples && !m_source.AtEnd()) {
        const int r = m_source.ReadInto(m_pFifo);
        if (r == AVERROR_EOF) break;
        if (r < 0) return r;
    }
    return 0; // past the music's end the encoder pads with silence
}

int CAudioTrack::WriteUntil(int64_t samples, const PacketSink& sink)
{
    const int size = m_pEncoder->FrameSize();
    // A frame is written only if it ends at or before the target: with frames of 1024 and a target
    // of 2500 the loop stops at 2048.
    while (m_nEncoded + size <= samples) {
        int r = Fill(size);
        if (r < 0 || (r = m_pEncoder->EncodeFrame(m_pFifo, size, size, sink)) < 0) return r;
        m_nEncoded += size;
    }
    return 0;
}

int CAudioTrack::Finish(int64_t samples, const PacketSink& sink)
{
    int r = WriteUntil(samples, sink);
    if (r < 0) return r;
    const int64_t rest = samples - m_nEncoded;
    if (rest > 0) {
        // Less than a frame remains, as in 2500 - 2048 = 452. An encoder that takes a short last
        // frame gets 452; another gets 1024 with 572 of them silent, and m_nEncoded then ends at
        // 3072.
        const int size = m_pEncoder->TakesShortLastFrame() ? int(rest) : m_pEncoder->FrameSize();
        if ((r = Fill(int(rest))) < 0) return r;
        // Only the samples up to the cut come from the music; the rest of a whole frame is silence.
        if ((r = m_pEncoder->EncodeFrame(m_pFifo, size, int(rest), sink)) < 0) return r;
        m_nEncoded += size;
    }
    return m_pEncoder->Flush(sink);
}
