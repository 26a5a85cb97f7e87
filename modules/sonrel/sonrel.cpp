// libSonrel.so: music files to MP2 in one fixed format, and music lengths.
#include "tmmodules/sonrel.h"
#include "../common/audioframes.h"
#include "../common/audiosource.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

// Turns a music file into MP2 with one conversion object per call: decoded samples go into a FIFO,
// the encoder takes frames from it, and its packets are written to a temporary file that is
// renamed over the target once it is closed. Every early return from the conversion leaves the
// clean-up to the destructor, so a stop and a failure end the same way. The other entry point only
// measures a file's length.
#define SONREL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

bool StopRequested(const SonrelStop* stop)
{
    return stop && stop->pfnStopRequested && stop->pfnStopRequested(stop->pUser) != 0;
}

// One conversion: the decoder side, the MP2 encoder and the temporary output file.
class CConversion
{
public:
    // A name still in m_strTemp means the temporary file was never renamed, so it is deleted here.
    // Run may have stopped at any step; the FFmpeg free calls accept members that are still null.
    ~CConversion()
    {
        if (m_pOut) fclose(m_pOut);
        if (!m_strTemp.empty()) std::remove(m_strTemp.c_str());
        av_frame_free(&m_pFrame);
        av_audio_fifo_free(m_pFifo);
        avcodec_free_context(&m_pEncoder);
    }

    int Run(const char* source, const char* target, const SonrelStop* stop)
    {
        if (StopRequested(stop)) return SONREL_STOPPED;
        AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
        if (m_source.Open(source, SONREL_SAMPLE_RATE, stereo, AV_SAMPLE_FMT_S16) < 0) return SONREL_ERR_INPUT;
        if (!OpenEncoder()) return SONREL_ERR_ENCODE;
        if (!CreateTemp(target)) return OutputFailed();
        int64_t pts = 0;
        const PacketSink sink = [this](AVPacket* p) { return Write(p); };
        for (;;) {
            if (StopRequested(stop)) return SONREL_STOPPED;
            const int r = m_source.ReadInto(m_pFifo);
            if (r == AVERROR_EOF) break;
            if (r < 0) return SONREL_ERR_INPUT;
            if (EncodeWholeFrames(m_pEncoder, m_pFifo, m_pFrame, pts, sink) < 0)
                return m_nWriteError ? SONREL_ERR_OUTPUT : SONREL_ERR_ENCODE;
        }
        // Both tests are needed: a clip of 500 samples, less than one 1152-sample MP2 frame,
        // leaves pts at 0 but waits in the FIFO for the final flush.
        if (pts == 0 && av_audio_fifo_size(m_pFifo) == 0) return SONREL_ERR_INPUT; // nothing decodable
        if (EncodeRestAndFlush(m_pEncoder, m_pFifo, m_pFrame, pts, sink) < 0)
            return m_nWriteError ? SONREL_ERR_OUTPUT : SONREL_ERR_ENCODE;
        const int closed = fclose(m_pOut);
        // The stream is gone even when fclose fails, so the pointer is cleared before the result
        // is tested; otherwise the destructor would close it twice.
        m_pOut = nullptr;
        // Closing writes out stdio's buffer, so a full disk may show only here. A failed close
        // skips the rename and leaves an existing target as it was.
        if (closed != 0 || std::rename(m_strTemp.c_str(), target) != 0) return OutputFailed();
        m_strTemp.clear();
        return SONREL_OK;
    }

    // The system's reason the MP2 file could not be written, 0 when it could.
    int WriteError() const { return m_nWriteError; }

private:
    int OutputFailed()
    {
        // Must run before another call changes errno. The value is never 0, because Run tells a
        // write failure from an encoding failure by it, and AVERROR(0) would read as success in
        // Write.
        m_nWriteError = errno ? errno : EIO;
        return SONREL_ERR_OUTPUT;
    }

    // "<target>.XXXXXX.part", created exclusively (mkstemps: O_CREAT|O_EXCL), so nothing standing at
    // a name beside the target, a link or a file, is ever written through; the rename then
    // replaces whatever is at the target itself.
    bool CreateTemp(const char* target)
    {
        std::string name = std::string(target) + ".XXXXXX.part";
        // The 5 is the length of ".part"; the six X's before it are replaced inside name itself.
        const int fd = mkostemps(name.data(), 5, O_CLOEXEC);
        if (fd < 0) return false;
        // Recorded before fdopen, so the destructor also removes the file when fdopen fails.
        m_strTemp = name;
        if ((m_pOut = fdopen(fd, "wb"))) return true;
        close(fd);
        return false;
    }

    bool OpenEncoder()
    {
        const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_MP2);
        if (!codec || !(m_pEncoder = avcodec_alloc_context3(codec))) return false;
        m_pEncoder->sample_fmt = AV_SAMPLE_FMT_S16;
        m_pEncoder->sample_rate = SONREL_SAMPLE_RATE;
        m_pEncoder->bit_rate = SONREL_BIT_RATE;
        av_channel_layout_default(&m_pEncoder->ch_layout, SONREL_CHANNELS);
        m_pEncoder->time_base = AVRational{1, SONREL_SAMPLE_RATE};
        if (avcodec_open2(m_pEncoder, codec, nullptr) < 0) return false;
        // frame_size is known only once the encoder is open. Four frames, 4 * 1152 = 4608 samples
        // per channel, is just the starting size, as the FIFO grows when written to.
        m_pFifo = av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, SONREL_CHANNELS, 4 * m_pEncoder->frame_size);
        m_pFrame = av_frame_alloc();
        return m_pFifo && m_pFrame;
    }

    int Write(AVPacket* packet)
    {
        if (fwrite(packet->data, 1, packet->size, m_pOut) != size_t(packet->size)) {
            OutputFailed();
            return AVERROR(m_nWriteError);
        }
        return 0;
    }

    CAudioSource m_source;
    AVCodecContext* m_pEncoder = nullptr;
    AVAudioFifo* m_pFifo = nullptr;
    AVFrame* m_pFrame = nullptr;
    FILE* m_pOut = nullptr;
    std::string m_strTemp;
    int m_nWriteError = 0;
};

} // namespace

SONREL_EXPORT int Sonrel(const char* sourcePath, const char* mp2Path, const SonrelStop* stop)
{
    if (!sourcePath || !*sourcePath || !mp2Path || !*mp2Path) return SONREL_ERR_ARGUMENT;
    av_log_set_level(AV_LOG_ERROR);
    int result = SONREL_OK, error = 0;
    {
        CConversion conversion;
        result = conversion.Run(sourcePath, mp2Path, stop);
        error = conversion.WriteError();
    }
    // Told after the clean-up, which may set errno again.
    if (result == SONREL_ERR_OUTPUT) errno = error;
    return result;
}

SONREL_EXPORT int GetFileTimeLength(const char* path)
{
    if (!path || !*path) return 0;
    av_log_set_level(AV_LOG_ERROR);
    const double seconds = AudioFileSeconds(path);
    if (seconds <= 0) return 0;
    // Cuts toward zero: 215.9 gives 215, and 0.9 gives 0. The cap comes first because converting a
    // double beyond int's range is undefined.
    return seconds >= 2147483647.0 ? 2147483647 : int(seconds);
}
