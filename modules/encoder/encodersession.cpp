#include "encodersession.h"

#include "../common/localfile.h"
#include "failurenote.h"
#include "tmmodules/tavinencoder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kOutputBlock = 1 << 16;

int WriteOutput(void* opaque, uint8_t* data, int size)
{
    const int fd = *static_cast<int*>(opaque);
    for (int done = 0; done < size;) {
        const ssize_t n = ::write(fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return AVERROR(n < 0 ? errno : EIO);
        done += int(n);
    }
    return size;
}

int64_t SeekOutput(void* opaque, int64_t offset, int whence)
{
    const int fd = *static_cast<int*>(opaque);
    if (whence == AVSEEK_SIZE) {
        struct stat st;
        return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : AVERROR(errno);
    }
    const off_t at = ::lseek(fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

} // namespace

// The file is opened without following a link and written only when it is a regular file of one
// name: a link or another's file put where the video goes is refused, never written through.
int CEncoderSession::OpenOutput(const char* path)
{
    m_nFd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (m_nFd < 0) return AVERROR(errno);
    struct stat st;
    if (::fstat(m_nFd, &st) != 0) return AVERROR(errno);
    // Only a regular file of one name is written: never a device, a pipe or another name of a file.
    if (!S_ISREG(st.st_mode) || st.st_nlink != 1) return AVERROR(EPERM);
    if (::ftruncate(m_nFd, 0) != 0) return AVERROR(errno);
    auto* buffer = static_cast<unsigned char*>(av_malloc(kOutputBlock));
    if (!buffer) return AVERROR(ENOMEM);
    m_pFormat->pb = avio_alloc_context(buffer, kOutputBlock, 1, &m_nFd, nullptr, &WriteOutput, &SeekOutput);
    if (!m_pFormat->pb) {
        av_free(buffer);
        return AVERROR(ENOMEM);
    }
    return 0;
}

// Negative when anything written could not reach the file.
int CEncoderSession::CloseOutput()
{
    int r = 0;
    if (m_pFormat && m_pFormat->pb) {
        avio_flush(m_pFormat->pb);
        r = m_pFormat->pb->error;
        av_freep(&m_pFormat->pb->buffer);
        avio_context_free(&m_pFormat->pb);
    }
    if (m_nFd >= 0 && ::close(m_nFd) != 0 && r == 0) r = AVERROR(errno);
    m_nFd = -1;
    return r;
}

namespace {

const char* Text(const char* text)
{
    return text ? text : "";
}

int Refuse(const char* what, const char* text)
{
    NoteFailure("the %s \"%s\" is not one the encoder can use", what, Text(text));
    return TE_ERR_ARGUMENT;
}

} // namespace

CEncoderSession::~CEncoderSession()
{
    for (CHeldStep& step : m_held)
        av_packet_free(&step.packet);
    CloseOutput();
    avformat_free_context(m_pFormat);
    if (!m_bOpen && !m_strPath.empty()) std::remove(m_strPath.c_str());
}

int CEncoderSession::ReadSettings(const EncoderRequest& rq, VideoSettings& video, AudioSettings& audio,
                                  EncoderChoice& videoCodec, EncoderChoice& audioCodec) const
{
    video.width = rq.width;
    video.height = rq.height;
    // Square unless both parts are given; reduced so that the codecs' 8-bit fields can hold it.
    video.sampleAspect = AVRational{1, 1};
    if (rq.aspectNum > 0 && rq.aspectDen > 0)
        av_reduce(&video.sampleAspect.num, &video.sampleAspect.den, rq.aspectNum, rq.aspectDen, 255);
    if (rq.width <= 0 || rq.height <= 0 || rq.width > 8192 || rq.height > 8192 || rq.width % 2 ||
        rq.height % 2) {
        NoteFailure("the frame size %dx%d is not an even size", rq.width, rq.height);
        return TE_ERR_ARGUMENT;
    }
    // Each value named on its own: the user mends the one that is wrong.
    if (!ParseBitRate(rq.videoBitRate, video.bitRate)) return Refuse("video bit rate", rq.videoBitRate);
    if (!ParseFrameRate(rq.frameRate, video.frameRate)) return Refuse("video frame rate", rq.frameRate);
    if (!ChooseVideoEncoder(rq.videoCodec, videoCodec)) {
        NoteFailure("there is no video codec \"%s\"", Text(rq.videoCodec));
        return TE_ERR_VIDEO_CODEC;
    }
    if (!rq.audioPath || !*rq.audioPath) return TE_OK; // no music track: a silent video
    if (!ParseBitRate(rq.audioBitRate, audio.bitRate)) return Refuse("audio bit rate", rq.audioBitRate);
    if (!ParseSampleRate(rq.sampleRate, audio.sampleRate)) return Refuse("sample rate", rq.sampleRate);
    if (!ParseChannels(rq.channels, audio.channels)) return Refuse("channel count", rq.channels);
    if (!ChooseAudioEncoder(rq.audioCodec, audioCodec)) {
        NoteFailure("there is no audio codec \"%s\"", Text(rq.audioCodec));
        return TE_ERR_AUDIO_CODEC;
    }
    return TE_OK;
}

int CEncoderSession::OpenContainer(const EncoderRequest& rq, const EncoderChoice& videoCodec)
{
    if (!rq.outputFile || !*rq.outputFile) return TE_ERR_ARGUMENT;
    const AVOutputFormat* format = av_guess_format(nullptr, rq.outputFile, nullptr);
    if (!format || !std::strrchr(rq.outputFile, '.')) {
        NoteFailure("there is no container for the file %s", rq.outputFile);
        return TE_ERR_CONTAINER;
    }
    // ".mpg" with MPEG-2 video is an MPEG-2 program stream, not an MPEG-1 system stream.
    if (std::strcmp(format->name, "mpeg") == 0 && strcasecmp(videoCodec.name.c_str(), "mpeg2video") == 0)
        format = av_guess_format("vob", nullptr, nullptr);
    if (avformat_alloc_output_context2(&m_pFormat, format, nullptr, LocalFileUrl(rq.outputFile).c_str()) < 0)
        return TE_ERR_CONTAINER;
    // A muxer that writes further files opens them through this list too.
    if (av_opt_set(m_pFormat, "protocol_whitelist", kLocalProtocols, 0) < 0) return TE_ERR_CONTAINER;
    // The program-stream muxers schedule packets against this decoder delay (FFmpeg's own tool
    // uses the same 0.7 s); without it every large picture "underflows".
    m_pFormat->max_delay = 700000;
    return TE_OK;
}

int CEncoderSession::Open(const EncoderRequest& rq, bool musicLater)
{
    VideoSettings video{};
    AudioSettings audio{};
    EncoderChoice videoCodec{}, audioCodec{};
    int r = ReadSettings(rq, video, audio, videoCodec, audioCodec);
    if (r == TE_OK) r = OpenContainer(rq, videoCodec);
    if (r == TE_OK) r = m_video.Open(m_pFormat, videoCodec, video);
    if (r == TE_OK && rq.audioPath && *rq.audioPath) {
        m_pAudio = std::make_unique<CAudioTrack>();
        r = m_pAudio->Open(m_pFormat, rq.audioPath, audioCodec, audio, musicLater);
        m_bMusicHeld = musicLater;
    }
    if (r != TE_OK) return r;
    if (const int opened = OpenOutput(rq.outputFile); opened < 0) {
        NoteFailure("can not create the file %s: %s", rq.outputFile, AvErrorText(opened).c_str());
        return TE_ERR_OUTPUT;
    }
    m_strPath = rq.outputFile;
    if (const int written = avformat_write_header(m_pFormat, nullptr); written < 0) {
        NoteFailure("the %s container refuses these streams: %s", m_pFormat->oformat->name,
                    AvErrorText(written).c_str());
        return TE_ERR_OUTPUT;
    }
    m_bHeaderWritten = true;
    m_bOpen = true;
    return TE_OK;
}

int CEncoderSession::WriteAudioPacket(AVPacket* packet)
{
    // Encoder priming (MP3, AAC) starts before 0. A container without negative times would
    // shift the video instead and leave an empty first frame, so the music starts at 0.
    if (m_nAudioShift < 0)
        m_nAudioShift =
            packet->pts < 0 && !(m_pFormat->oformat->flags & AVFMT_TS_NEGATIVE) ? -packet->pts : 0;
    if (packet->pts != AV_NOPTS_VALUE) packet->pts += m_nAudioShift;
    if (packet->dts != AV_NOPTS_VALUE) packet->dts += m_nAudioShift;
    return WritePacket(packet, m_pAudio->Stream(), AVRational{1, m_pAudio->SampleRate()});
}

int CEncoderSession::WriteVideoPacket(AVPacket* packet)
{
    if (!m_bMusicHeld) return WritePacket(packet, m_video.Stream(), m_video.TimeBase());
    AVPacket* held = av_packet_alloc();
    if (!held) return AVERROR(ENOMEM);
    av_packet_move_ref(held, packet);
    // The encoder may reuse a buffer it did not give away.
    if (const int r = av_packet_make_refcounted(held); r < 0) {
        av_packet_free(&held);
        return r;
    }
    m_held.push_back({held, -1});
    return 0;
}

int CEncoderSession::WritePacket(AVPacket* packet, AVStream* stream, AVRational codecTimeBase)
{
    packet->stream_index = stream->index;
    av_packet_rescale_ts(packet, codecTimeBase, stream->time_base);
    return av_interleaved_write_frame(m_pFormat, packet);
}

int64_t CEncoderSession::AudioSamplesAt(int64_t frames) const
{
    return av_rescale_q(frames, m_video.TimeBase(), AVRational{1, m_pAudio->SampleRate()});
}

int CEncoderSession::EncodeFrame(const unsigned char* i420)
{
    if (m_nError) return m_nError;
    if (!i420) return TE_ERR_FRAME;
    return FollowFrame(m_video.Encode(i420, [this](AVPacket* p) { return WriteVideoPacket(p); }));
}

int CEncoderSession::EncodeHeldFrame(unsigned char* frame, void (*release)(void*, uint8_t*), void* opaque)
{
    if (m_nError || !frame) {
        release(opaque, frame);
        return m_nError ? m_nError : TE_ERR_FRAME;
    }
    return FollowFrame(
        m_video.EncodeHeld(frame, release, opaque, [this](AVPacket* p) { return WriteVideoPacket(p); }));
}

int CEncoderSession::FollowFrame(int r)
{
    if (r >= 0 && m_bMusicHeld) {
        m_held.push_back({nullptr, m_video.FrameCount()});
    } else if (r >= 0 && m_pAudio) {
        // The music follows the frames written so far.
        r = m_pAudio->WriteUntil(AudioSamplesAt(m_video.FrameCount()),
                                 [this](AVPacket* p) { return WriteAudioPacket(p); });
    }
    return KeepError(r);
}

int CEncoderSession::MusicReady()
{
    if (!m_bOpen) return TE_ERR_NOT_OPEN;
    if (!m_bMusicHeld || m_nError) return m_nError;
    m_bMusicHeld = false;
    int r = m_pAudio->OpenSource();
    if (r != TE_OK) m_nError = r;
    // Every step as FollowFrame would have taken it, so the muxer interleaves the same way.
    for (CHeldStep& step : m_held) {
        if (r == 0 && step.packet)
            r = KeepError(WritePacket(step.packet, m_video.Stream(), m_video.TimeBase()));
        else if (r == 0)
            r = KeepError(m_pAudio->WriteUntil(AudioSamplesAt(step.frames),
                                               [this](AVPacket* p) { return WriteAudioPacket(p); }));
        av_packet_free(&step.packet);
    }
    m_held.clear();
    return m_nError;
}

int CEncoderSession::KeepError(int r)
{
    if (r < 0 && !m_nError) {
        m_nError = r == AVERROR(EIO) || r == AVERROR(ENOSPC) ? TE_ERR_OUTPUT : TE_ERR_ENCODE;
        NoteFailure(m_nError == TE_ERR_OUTPUT ? "can not write the file %s: %s"
                                              : "can not encode into %s: %s",
                    m_strPath.c_str(), AvErrorText(r).c_str());
    }
    return m_nError;
}

int CEncoderSession::Close()
{
    if (!m_bOpen) return TE_ERR_NOT_OPEN;
    if (m_bMusicHeld) MusicReady();
    // Without its music the file has no end to write.
    if (m_pAudio && !m_pAudio->IsRead()) {
        CloseOutput();
        return m_nError;
    }
    int r = m_video.Flush([this](AVPacket* p) { return WriteVideoPacket(p); });
    if (r >= 0 && m_pAudio) {
        r = m_pAudio->Finish(AudioSamplesAt(m_video.FrameCount()),
                             [this](AVPacket* p) { return WriteAudioPacket(p); });
    }
    const int trailer = av_write_trailer(m_pFormat);
    const int closed = CloseOutput();
    if (r < 0 || trailer < 0 || closed < 0) {
        NoteFailure("can not write the end of the file %s: %s", m_strPath.c_str(),
                    AvErrorText(r < 0         ? r
                                : trailer < 0 ? trailer
                                              : closed)
                        .c_str());
        return TE_ERR_OUTPUT;
    }
    return TE_OK;
}
