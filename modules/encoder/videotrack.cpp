#include "videotrack.h"

#include "failurenote.h"
#include "tmmodules/h263sizes.h"
#include "tmmodules/tavinencoder.h"

extern "C" {
#include <libavutil/cpu.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

bool Carries(const AVOutputFormat* format, AVCodecID id)
{
    return avformat_query_codec(format, id, FF_COMPLIANCE_NORMAL) != 0;
}

// The line width the MPEG encoders give their own pictures: 16 pixels of edge on each side, the
// codec's alignment, then widened until every plane's line is a multiple of the library's stride
// alignment (64 bytes in builds with AVX-512). A frame laid out so is taken by reference instead of
// being copied once more; a guess that misses only costs that copy, never a byte of the output.
int EncoderLineWidth(AVCodecContext* context)
{
    constexpr int kEdge = 16, kStrideAlign = 64;
    int w = context->width + 2 * kEdge, h = context->height + 2 * kEdge;
    int align[AV_NUM_DATA_POINTERS];
    avcodec_align_dimensions2(context, &w, &h, align);
    for (;; w += w & ~(w - 1)) {
        int lines[4];
        if (av_image_fill_linesizes(lines, context->pix_fmt, w) < 0) return 0;
        bool aligned = true;
        for (int line : lines)
            aligned = aligned && line % kStrideAlign == 0;
        if (aligned) return w;
    }
}

// libx264's AVX-512 macroblock-tree code reads past the end of a row of macroblocks when the row
// is not a multiple of 16 of them wide, and what it finds there (whatever the heap held) changes the
// coded pictures: the same frames made different files. Every processor with AVX-512 has the AVX2
// set, whose code gives the same file each time.
void AvoidX264Avx512(AVCodecContext* context)
{
    if (!(av_get_cpu_flags() & AV_CPU_FLAG_AVX512)) return;
    av_opt_set(context->priv_data, "x264-params",
               "asm=MMX2,SSE,SSE2,SSE2Fast,SSSE3,SSE4,SSE4.2,AVX,FMA3,BMI1,BMI2,LZCNT,AVX2", 0);
}

} // namespace

CVideoTrack::~CVideoTrack()
{
    av_packet_free(&m_pPacket);
    for (AVFrame*& frame : m_frames)
        av_frame_free(&frame);
    avcodec_free_context(&m_pContext);
}

// A frame the encoder no longer holds, from the few it cycles through (B-frames keep some for
// reordering); a new one only while all are held. Unlike av_frame_make_writable, nothing of the
// held frame is copied into the new one first: the caller overwrites it whole.
AVFrame* CVideoTrack::WritableFrame()
{
    for (AVFrame* frame : m_frames) {
        if (av_frame_is_writable(frame)) return frame;
    }
    AVFrame* frame = av_frame_alloc();
    if (!frame) return nullptr;
    frame->format = AV_PIX_FMT_YUV420P;
    // Allocated as wide as the encoder's own lines, then given the picture's width.
    frame->width = std::max(m_nLineWidth, m_pContext->width);
    frame->height = m_pContext->height;
    if (av_frame_get_buffer(frame, kFrameAlign) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }
    frame->width = m_pContext->width;
    m_frames.push_back(frame);
    return frame;
}

const AVCodec* CVideoTrack::FindFittingEncoder(const AVOutputFormat* format, const EncoderChoice& choice,
                                               const VideoSettings& settings) const
{
    const AVCodec* codec = avcodec_find_encoder_by_name(choice.name.c_str());
    if (!codec || codec->type != AVMEDIA_TYPE_VIDEO) return nullptr;
    // 3GP and MP4 know H.263 but not its version 2 tag; the program asks for "h263p" whenever a
    // profile says "h263", so the standard sizes fall back to baseline H.263 there.
    if (codec->id == AV_CODEC_ID_H263P && !Carries(format, codec->id) && Carries(format, AV_CODEC_ID_H263) &&
        IsH263Size(settings.width, settings.height))
        codec = avcodec_find_encoder(AV_CODEC_ID_H263);
    return Carries(format, codec->id) ? codec : nullptr;
}

void CVideoTrack::ApplyCodecDefaults(const VideoSettings& settings)
{
    switch (m_pContext->codec_id) {
    case AV_CODEC_ID_MPEG2VIDEO:
        // DVD-style GOPs and VBV buffer.
        m_pContext->gop_size = av_q2d(settings.frameRate) > 26 ? 15 : 12;
        m_pContext->max_b_frames = 2;
        m_pContext->rc_buffer_size = 224 * 1024 * 8;
        m_pContext->rc_max_rate = settings.bitRate > 9800000 ? settings.bitRate : 9800000;
        break;
    case AV_CODEC_ID_MPEG1VIDEO:
        m_pContext->gop_size = av_q2d(settings.frameRate) > 26 ? 18 : 15;
        m_pContext->max_b_frames = 2;
        // VCD-style constant rate.
        m_pContext->rc_buffer_size = 40 * 1024 * 8;
        m_pContext->rc_max_rate = m_pContext->rc_min_rate = settings.bitRate;
        break;
    case AV_CODEC_ID_H264:
        if (std::strcmp(m_pContext->codec->name, "libx264") == 0) AvoidX264Avx512(m_pContext);
        break;
    default:
        break;
    }
}

int CVideoTrack::Open(AVFormatContext* format, const EncoderChoice& choice, const VideoSettings& settings)
{
    const AVCodec* codec = FindFittingEncoder(format->oformat, choice, settings);
    if (!codec) {
        if (!avcodec_find_encoder_by_name(choice.name.c_str()) &&
            !avcodec_descriptor_get_by_name(choice.name.c_str()))
            NoteFailure("there is no video codec \"%s\"", choice.name.c_str());
        else
            NoteFailure("the %s container can not carry the video codec %s", format->oformat->name,
                        choice.name.c_str());
        return TE_ERR_VIDEO_CODEC;
    }
    if (!(m_pContext = avcodec_alloc_context3(codec)) || !(m_pPacket = av_packet_alloc()))
        return TE_ERR_OUTPUT;
    m_pContext->width = settings.width;
    m_pContext->height = settings.height;
    m_pContext->pix_fmt = AV_PIX_FMT_YUV420P;
    m_pContext->bit_rate = settings.bitRate;
    m_pContext->framerate = settings.frameRate;
    m_pContext->time_base = av_inv_q(settings.frameRate);
    m_pContext->sample_aspect_ratio = settings.sampleAspect;
    m_pContext->thread_count = 0;
    ApplyCodecDefaults(settings);
    if (format->oformat->flags & AVFMT_GLOBALHEADER) m_pContext->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_pContext, codec, nullptr) < 0) {
        NoteFailure("the video encoder %s refuses %dx%d at %d/%d frames a second", codec->name,
                    settings.width, settings.height, settings.frameRate.num, settings.frameRate.den);
        return TE_ERR_VIDEO_CODEC;
    }
    if (!(m_pStream = avformat_new_stream(format, nullptr)) ||
        avcodec_parameters_from_context(m_pStream->codecpar, m_pContext) < 0)
        return TE_ERR_OUTPUT;
    // The encoder's buffer and rate limits (CPB properties) size the program-stream muxers' buffers.
    for (int i = 0; i < m_pContext->nb_coded_side_data; ++i) {
        const AVPacketSideData& data = m_pContext->coded_side_data[i];
        uint8_t* copy = av_stream_new_side_data(m_pStream, data.type, data.size);
        if (!copy) return TE_ERR_OUTPUT;
        std::memcpy(copy, data.data, data.size);
    }
    // The container's own aspect field (MP4, AVI, Matroska) from the stream's.
    m_pStream->sample_aspect_ratio = m_pContext->sample_aspect_ratio;
    m_pStream->time_base = m_pContext->time_base;
    m_pStream->avg_frame_rate = settings.frameRate;
    m_pStream->r_frame_rate = settings.frameRate;
    m_nLineWidth = EncoderLineWidth(m_pContext);
    int lines[4];
    size_t sizes[4];
    if (m_nLineWidth > 0 && av_image_fill_linesizes(lines, AV_PIX_FMT_YUV420P, m_nLineWidth) >= 0) {
        const ptrdiff_t strides[4] = {lines[0], lines[1], lines[2], 0};
        if (av_image_fill_plane_sizes(sizes, AV_PIX_FMT_YUV420P, m_pContext->height, strides) >= 0) {
            for (int p = 0; p < 3; ++p) {
                m_heldOffsets[p] = m_nHeldBytes;
                m_heldLines[p] = lines[p];
                m_nHeldBytes += int(sizes[p]);
            }
        }
    }
    return WritableFrame() ? TE_OK : TE_ERR_OUTPUT;
}

bool CVideoTrack::HeldLayout(int& frameBytes, int offsets[3], int lines[3]) const
{
    if (m_nHeldBytes <= 0) return false;
    frameBytes = m_nHeldBytes;
    std::copy(m_heldOffsets, m_heldOffsets + 3, offsets);
    std::copy(m_heldLines, m_heldLines + 3, lines);
    return true;
}

int CVideoTrack::Receive(const PacketSink& sink)
{
    int r;
    while ((r = avcodec_receive_packet(m_pContext, m_pPacket)) >= 0) {
        // Without reordering every packet is the next frame.
        if (m_pContext->max_b_frames == 0 && m_pContext->has_b_frames == 0)
            m_pPacket->pts = m_pPacket->dts = m_nPackets++;
        m_pPacket->duration = 1; // one frame per packet, in the codec's time base
        r = sink(m_pPacket);
        av_packet_unref(m_pPacket);
        if (r < 0) return r;
    }
    return r == AVERROR(EAGAIN) || r == AVERROR_EOF ? 0 : r;
}

int CVideoTrack::Encode(const unsigned char* i420, const PacketSink& sink)
{
    // The encoder may still hold earlier frames: write into one it has let go.
    AVFrame* frame = WritableFrame();
    if (!frame) return AVERROR(ENOMEM);
    const int w = m_pContext->width;
    const int h = m_pContext->height;
    const unsigned char* planes[3] = {i420, i420 + w * h, i420 + w * h * 5 / 4};
    for (int p = 0; p < 3; ++p) {
        const int pw = p ? w / 2 : w;
        const int ph = p ? h / 2 : h;
        for (int y = 0; y < ph; ++y)
            std::memcpy(frame->data[p] + y * frame->linesize[p], planes[p] + y * pw, pw);
    }
    frame->pts = m_nFrames++;
    const int r = avcodec_send_frame(m_pContext, frame);
    return r < 0 ? r : Receive(sink);
}

int CVideoTrack::EncodeHeld(unsigned char* data, void (*release)(void*, uint8_t*), void* opaque,
                            const PacketSink& sink)
{
    AVFrame* frame = m_nHeldBytes > 0 ? av_frame_alloc() : nullptr;
    AVBufferRef* buffer = frame ? av_buffer_create(data, size_t(m_nHeldBytes), release, opaque, 0) : nullptr;
    if (!buffer) {
        av_frame_free(&frame);
        release(opaque, data);
        return AVERROR(ENOMEM);
    }
    frame->buf[0] = buffer;
    frame->format = AV_PIX_FMT_YUV420P;
    frame->width = m_pContext->width;
    frame->height = m_pContext->height;
    for (int p = 0; p < 3; ++p) {
        frame->data[p] = data + m_heldOffsets[p];
        frame->linesize[p] = m_heldLines[p];
    }
    frame->pts = m_nFrames++;
    const int r = avcodec_send_frame(m_pContext, frame);
    // The encoder holds its own reference while it needs the frame; a refused one goes here.
    av_frame_free(&frame);
    return r < 0 ? r : Receive(sink);
}

int CVideoTrack::Flush(const PacketSink& sink)
{
    const int r = avcodec_send_frame(m_pContext, nullptr);
    return r < 0 ? r : Receive(sink);
}
