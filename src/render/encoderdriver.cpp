#include "render/encoderdriver.h"

#include "platform/apppath.h"
#include "platform/module.h"
#include "platform/stoptoken.h"
#include "render/encodepipeline.h"
#include "render/encoderlog.h"
#include "render/framesizetable.h"
#include "render/musicgate.h"
#include "render/rendercontext.h"
#include "render/slideprefetch.h"
#include "tmmodules/tavinencoder.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <mutex>
#include <utility>

namespace {

struct CodecMapping
{
    const char* profileText;
    const char* moduleText;
};

const CodecMapping AudioCodecMapping[] = {{"aac", "libfaac"}, {"mp3", "libmp3lame"}, {"amr_nb", "libamr_nb"}};
const CodecMapping VideoCodecMapping[] = {{"xvid", "libxvid"}, {"h263", "h263p"}};

template <size_t N> QString MapCodec(const CodecMapping (&table)[N], const QString& text)
{
    for (const CodecMapping& m : table) {
        if (text == QLatin1String(m.profileText)) return QString::fromLatin1(m.moduleText);
    }
    return text;
}

// The module's calls. A module with the session calls encodes several videos at once; one with only
// the three single-video calls encodes one at a time, which the lock keeps so.
struct CEncoderExports
{
    PFN_initEncoder init = nullptr;
    PFN_EncOneFrame encode = nullptr;
    PFN_closeEncoder close = nullptr;
    PFN_initEncoderSession initSession = nullptr;
    PFN_initEncoderSessionAspect initSessionAspect = nullptr;
    PFN_EncOneFrameSession encodeSession = nullptr;
    PFN_closeEncoderSession closeSession = nullptr;
    PFN_EncoderSessionFrameLayout heldLayout = nullptr;
    PFN_EncHeldFrameSession encodeHeld = nullptr;
    PFN_EncoderFailureText failureText = nullptr;
    PFN_initEncoderSessionMusicLater initSessionMusicLater = nullptr;
    PFN_EncoderSessionMusicReady musicReady = nullptr;

    bool HasSessions() const { return initSession && encodeSession && closeSession; }
    bool HasHeldFrames() const { return HasSessions() && heldLayout && encodeHeld; }
    bool HasMusicLater() const { return HasSessions() && initSessionMusicLater && musicReady; }
};

std::mutex g_SingleVideoMutex;

bool LoadEncoder(CModule& module, const QString& appFolder, CEncoderExports& exports)
{
    if (!module.Load(JoinPath(appFolder, "TavinEncoder.so"))) return false;
    exports.init = module.Function<PFN_initEncoder>("initEncoder");
    exports.encode = module.Function<PFN_EncOneFrame>("EncOneFrame");
    exports.close = module.Function<PFN_closeEncoder>("closeEncoder");
    exports.initSession = module.Function<PFN_initEncoderSession>("initEncoderSession");
    exports.initSessionAspect = module.Function<PFN_initEncoderSessionAspect>("initEncoderSessionAspect");
    exports.encodeSession = module.Function<PFN_EncOneFrameSession>("EncOneFrameSession");
    exports.closeSession = module.Function<PFN_closeEncoderSession>("closeEncoderSession");
    exports.heldLayout = module.Function<PFN_EncoderSessionFrameLayout>("EncoderSessionFrameLayout");
    exports.encodeHeld = module.Function<PFN_EncHeldFrameSession>("EncHeldFrameSession");
    exports.failureText = module.Function<PFN_EncoderFailureText>("EncoderFailureText");
    exports.initSessionMusicLater =
        module.Function<PFN_initEncoderSessionMusicLater>("initEncoderSessionMusicLater");
    exports.musicReady = module.Function<PFN_EncoderSessionMusicReady>("EncoderSessionMusicReady");
    return exports.init && exports.encode && exports.close;
}

void WriteDriverLog(const CEncodeArgs& args, const QString& line)
{
    if (args.m_pLog)
        args.m_pLog->Encoder(line);
    else
        g_EncoderLog.Write(line);
}

// In one arg call, so that a "%1" in a file name is never read as a placeholder.
void LogInit(const CEncodeArgs& args, const CEncoderInitTexts& t)
{
    WriteDriverLog(args,
                   QString("Begin init encoder rectScreen:%1,%2. m2vFile:%3, strAudioPath:%4, strACodec:%5, "
                           "strARate:%6, strASample:%7, strAChannel:%8, strVCodec:%9, strVRate:%10")
                       .arg(QString::number(t.m_nWidth), QString::number(t.m_nHeight), t.m_strOutputFile,
                            t.m_strAudioFile, t.m_strAudioCodec, t.m_strAudioBitRate, t.m_strSampleRate,
                            t.m_strChannels, t.m_strVideoCodec, t.m_strVideoBitRate));
}

// One video through the module: the session calls when there are, else the single-video calls.
class CModuleVideo
{
public:
    explicit CModuleVideo(const CEncoderExports& exports) : m_exports(exports) {}
    CModuleVideo(const CModuleVideo&) = delete;
    CModuleVideo& operator=(const CModuleVideo&) = delete;

    // The start's result is not read: a failed start shows in every frame's result. With musicLater
    // (only when the module HasMusicLater) the music is read from MusicReady on.
    void Start(const CEncoderInitTexts& t, bool musicLater = false)
    {
        const QByteArray out = QFile::encodeName(t.m_strOutputFile), yuv = QFile::encodeName(t.m_strYuvFile),
                         audio = QFile::encodeName(t.m_strAudioFile),
                         acodec = t.m_strAudioCodec.toLocal8Bit(), arate = t.m_strAudioBitRate.toLocal8Bit(),
                         sample = t.m_strSampleRate.toLocal8Bit(), channels = t.m_strChannels.toLocal8Bit(),
                         vcodec = t.m_strVideoCodec.toLocal8Bit(), vrate = t.m_strVideoBitRate.toLocal8Bit(),
                         size = t.m_strFrameSize.toLocal8Bit(), fps = t.m_strFrameRate.toLocal8Bit();
        // The frames are composed for the display either way; a module without the aspect call
        // cannot say so in the file.
        if (musicLater || (m_exports.HasSessions() && m_exports.initSessionAspect)) {
            const PFN_initEncoderSessionAspect init =
                musicLater ? m_exports.initSessionMusicLater : m_exports.initSessionAspect;
            m_pSession = init(t.m_nWidth, t.m_nHeight, t.m_aspect.num, t.m_aspect.den, out.constData(),
                              yuv.constData(), audio.constData(), acodec.constData(), arate.constData(),
                              sample.constData(), channels.constData(), vcodec.constData(), vrate.constData(),
                              size.constData(), fps.constData());
            return;
        }
        if (m_exports.HasSessions()) {
            m_pSession = m_exports.initSession(t.m_nWidth, t.m_nHeight, out.constData(), yuv.constData(),
                                               audio.constData(), acodec.constData(), arate.constData(),
                                               sample.constData(), channels.constData(), vcodec.constData(),
                                               vrate.constData(), size.constData(), fps.constData());
            return;
        }
        m_single = std::unique_lock<std::mutex>(g_SingleVideoMutex);
        m_exports.init(t.m_nWidth, t.m_nHeight, out.constData(), yuv.constData(), audio.constData(),
                       acodec.constData(), arate.constData(), sample.constData(), channels.constData(),
                       vcodec.constData(), vrate.constData(), size.constData(), fps.constData());
    }

    // Right after Start, on its thread: a failed start says why only now; its frames say nothing more.
    void NoteStart() { m_strStartFailure = ModuleFailureText(); }

    int Encode(const unsigned char* yuv)
    {
        const int r = !m_exports.HasSessions() ? m_exports.encode(yuv)
                      : m_pSession             ? m_exports.encodeSession(m_pSession, yuv)
                                               : TE_ERR_NOT_OPEN;
        return NoteResult(r);
    }

    // The layout the session's encoder reads frames in place in; false when it has none.
    bool HeldLayout(CYuvLayout& layout) const
    {
        int bytes = 0, offsets[3] = {}, lines[3] = {};
        if (!m_exports.HasHeldFrames() || !m_pSession ||
            m_exports.heldLayout(m_pSession, &bytes, offsets, lines) != TE_OK || bytes <= 0)
            return false;
        for (int p = 0; p < 3; ++p) {
            if (offsets[p] < 0) return false;
            layout.offset[p] = size_t(offsets[p]);
            layout.line[p] = lines[p];
        }
        layout.bytes = size_t(bytes);
        return true;
    }

    // Only with a held layout: the module calls release once for the frame, whatever the result.
    int EncodeHeld(unsigned char* yuv, FrameReleaseFn release, void* opaque)
    {
        return NoteResult(m_exports.encodeHeld(m_pSession, yuv, release, opaque));
    }

    int MusicReady() { return NoteResult(m_pSession ? m_exports.musicReady(m_pSession) : TE_ERR_NOT_OPEN); }

    // 0, or the session's error when the end of the file could not be written; the single-video
    // close says nothing.
    int Close()
    {
        if (!m_exports.HasSessions()) {
            m_exports.close();
            m_single = {};
            return 0;
        }
        TavinEncoderSession* session = std::exchange(m_pSession, nullptr);
        return NoteResult(session ? m_exports.closeSession(session) : TE_ERR_NOT_OPEN);
    }

    // Why the video failed in the module's words: the start's reason first, it fails every frame.
    QString Failure() const
    {
        const std::lock_guard<std::mutex> lock(m_failureMutex);
        return !m_strStartFailure.isEmpty() ? m_strStartFailure : m_strFailure;
    }

private:
    // On the thread of the call that failed: the module keeps the reason per thread.
    QString ModuleFailureText() const
    {
        if (!m_exports.failureText) return {};
        char text[1024] = {};
        return m_exports.failureText(text, int(sizeof text)) > 0 ? QString::fromLocal8Bit(text) : QString();
    }

    int NoteResult(int r)
    {
        if (r == TE_OK) return r;
        const QString text = ModuleFailureText();
        const std::lock_guard<std::mutex> lock(m_failureMutex);
        if (m_strFailure.isEmpty()) m_strFailure = text;
        return r;
    }

    const CEncoderExports& m_exports;
    TavinEncoderSession* m_pSession = nullptr;
    std::unique_lock<std::mutex> m_single;
    mutable std::mutex m_failureMutex; // the encode's thread and the driver's both note
    QString m_strStartFailure, m_strFailure;
};

// What the user reads when the module gave no words of its own.
struct CModuleResultText
{
    int m_nResult;
    const char* m_pszText;
};
constexpr CModuleResultText ModuleResultTexts[] = {
    {TE_ERR_ARGUMENT, "the encoder can not use the output profile's values"},
    {TE_ERR_CONTAINER, "the encoder has no container for the output file"},
    {TE_ERR_VIDEO_CODEC, "the encoder can not use the output profile's video codec"},
    {TE_ERR_AUDIO_CODEC, "the encoder can not use the output profile's audio codec"},
    {TE_ERR_AUDIO_INPUT, "the encoder can not read the music track"},
    {TE_ERR_OUTPUT, "the encoder can not write the video file"},
};

QString ModuleResultText(int result)
{
    for (const CModuleResultText& row : ModuleResultTexts) {
        if (row.m_nResult == result) return QString::fromLatin1(row.m_pszText);
    }
    return QString("the encoder failed with error %1").arg(result);
}

// The frames an encode makes before its music track is complete: the module holds what it writes of
// them, up to about ten seconds of video, then the encode waits for the music. On the thread that
// encodes; gate null: the music was complete at the start.
class CMusicHold
{
public:
    CMusicHold(const CMusicGate* gate, CModuleVideo& video) : m_pGate(gate), m_video(video) {}

    // Before every frame: 0, or what ends the encode.
    int BeforeFrame()
    {
        if (m_nResult || !m_pGate) return m_nResult;
        if (m_pGate->IsPending() && m_nHeldFrames++ < kMaxHeldFrames) return 0;
        return Release();
    }

    // Before the close: the module writes what it holds with the music, or the run ends without it.
    int Release()
    {
        if (const CMusicGate* gate = std::exchange(m_pGate, nullptr))
            m_nResult = gate->Wait() ? m_video.MusicReady() : kRunStopped;
        return m_nResult;
    }

private:
    static constexpr int kMaxHeldFrames = 300;
    const CMusicGate* m_pGate;
    CModuleVideo& m_video;
    int m_nHeldFrames = 0;
    int m_nResult = 0;
};

// The frames, then the video's close (closed: its result), while the pipeline that owns the frames the
// encoder still reads in place is alive.
int RenderFrames(const CEncodeArgs& args, const CEncoderInitTexts& t, CModuleVideo& video, CMusicHold& music,
                 int& closed)
{
    const CStopToken* stop = args.m_pStop;
    // A stop also drops the frames still queued for the encoder: each encode ends within a frame.
    auto encode = [&video, &music, stop](unsigned char* yuv) {
        if (stop && stop->IsStopRequested()) return kRunStopped;
        const int held = music.BeforeFrame();
        return held ? held : video.Encode(yuv);
    };
    // The progress reaches its end at the last frame the render makes.
    const double fps = EncodeFrameRate(t.m_strFrameRate);
    long long frames = 0;
    if (args.m_pSlideshow)
        for (const int n : RenderFrameCounts(*args.m_pSlideshow, fps))
            frames += n;
    CEncodeSink sink(t.m_nWidth, t.m_nHeight, encode, args.m_pfnProgress, args.m_pProgressUser,
                     int(std::min<long long>(frames, INT_MAX)));
    // Frames prepared in the encoder's own layout are read in place, not copied once more.
    CYuvLayout layout;
    if (video.HeldLayout(layout)) {
        sink.EncodeInPlace(
            [&video, &music, stop](unsigned char* yuv, FrameReleaseFn release, void* opaque) {
                const int ended = stop && stop->IsStopRequested() ? kRunStopped : music.BeforeFrame();
                if (!ended) return video.EncodeHeld(yuv, release, opaque);
                release(opaque, yuv);
                return ended;
            },
            layout);
    }
    CRenderSession session(kRenderEncode, t.m_nWidth, t.m_nHeight, &sink, stop, args.m_clrBackground,
                           t.m_aspect.Value());
    // Conversion and encoding run beside the render.
    CEncodePipeline pipeline(sink, t.m_nWidth, t.m_nHeight, session.Frame().format(), 0,
                             args.m_nQueueBytes ? args.m_nQueueBytes : CEncodePipeline::kQueueBytes);
    session.Context().m_pSink = &pipeline;
    session.Context().m_pSlideshow = args.m_pSlideshow;
    session.Context().m_pUnreadable = args.m_pUnreadable;
    if (CEarlySlide* early = args.m_pFirstSlide; early && session.Prefetcher() &&
                                                 early->m_frameSize == session.Frame().size() &&
                                                 early->m_fPixelAspect == t.m_aspect.Value())
        session.Prefetcher()->Give(early->m_strPath, early->m_nEffect, std::move(early->m_slide));
    const int rendered = RenderSlideshow(session.Context(), fps);
    // A cancel ends the encode too, within a frame: what is still queued is not encoded.
    int encoded = rendered == kRunStopped ? pipeline.Cancel() : pipeline.Finish();
    // A slideshow shorter than the music's making waits for it here.
    if (const int held = music.Release(); encoded == 0 && rendered == 0) encoded = held;
    closed = video.Close();
    // An encoder error wins: it is what ended the render, or it came with the last frames.
    return encoded != 0 ? encoded : rendered;
}

} // namespace

QString MapAudioCodec(const QString& profileText)
{
    return MapCodec(AudioCodecMapping, profileText);
}

QString MapVideoCodec(const QString& profileText)
{
    return MapCodec(VideoCodecMapping, profileText);
}

QString ChannelCountText(const QString& text)
{
    qsizetype digits = 0;
    while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 0x80)
        ++digits;
    return text.left(digits > 0 ? digits : 1);
}

bool BuildEncoderInitTexts(const CProfileTexts& p, const QString& appFolder, const QString& videoFile,
                           const QString& audioFile, CEncoderInitTexts& t, int aspectSetting,
                           QString* failure)
{
    const FrameSizeEntry* size = FindFrameSize(p[kProfileVideoSize]);
    if (!size) {
        if (failure)
            *failure = QString("the output profile's frame size %1 is not one this program makes")
                           .arg(p[kProfileVideoSize]);
        return false;
    }
    t.m_nWidth = size->width;
    t.m_nHeight = size->height;
    t.m_strOutputFile = videoFile;
    t.m_strYuvFile = JoinPath(JoinPath(appFolder, "menu_pic"), "in.yuv");
    t.m_strAudioFile = audioFile;
    t.m_strAudioCodec = MapAudioCodec(p[kProfileAudioCodec]);
    t.m_strAudioBitRate = p[kProfileAudioBitRate] + "kb";
    t.m_strSampleRate = p[kProfileSampleRate];
    t.m_strChannels = ChannelCountText(p[kProfileChannel]);
    if (p[kProfileAudioCodec] == QLatin1String("amr_nb")) {
        // AMR narrow band has one fixed form.
        t.m_strChannels = "1";
        t.m_strSampleRate = "8000";
        t.m_strAudioBitRate = "12.2k";
    }
    t.m_strVideoCodec = MapVideoCodec(p[kProfileVideoCodec]);
    t.m_strVideoBitRate = p[kProfileVideoBitRate] + "kb";
    t.m_strFrameSize = QString::fromLatin1(size->name);
    t.m_strFrameRate = p[kProfileVideoFrameRate];
    t.m_aspect = FrameSampleAspect(*size, aspectSetting, t.m_strVideoCodec);
    return true;
}

namespace {

// The module quotes the texts it was given. A bit rate it was given is the profile's value with
// "kb" after it, which no one wrote: its refusal names the profile's value.
QString InProfileWords(QString failure, const CEncoderInitTexts& t, const CProfileTexts& p)
{
    for (const auto& [sent, value] : {std::pair{t.m_strVideoBitRate, p[kProfileVideoBitRate]},
                                      std::pair{t.m_strAudioBitRate, p[kProfileAudioBitRate]}})
        if (sent == value + QStringLiteral("kb"))
            failure.replace(QLatin1Char('"') + sent + QLatin1Char('"'),
                            QLatin1Char('"') + value + QLatin1Char('"'));
    return failure;
}

} // namespace

int EncodeSlideshow(const CEncodeArgs* args)
{
    if (!args) return kRunFailed;
    QString unused;
    QString& failure = args->m_pFailure ? *args->m_pFailure : unused;
    WriteDriverLog(*args, "begin Load TavinEncoder");
    CModule module;
    CEncoderExports exports;
    if (!LoadEncoder(module, args->m_strAppFolder, exports)) {
        failure =
            QString("the encoder module %1 can not be loaded: %2")
                .arg(JoinPath(args->m_strAppFolder, "TavinEncoder.so"),
                     module.IsLoaded() ? QStringLiteral("it lacks the encoder's calls") : module.ErrorText());
        return kRunFailed;
    }
    WriteDriverLog(*args, "End Load TavinEncoder");
    CEncoderInitTexts texts;
    if (!args->m_pProfile) {
        failure = QStringLiteral("there is no output profile to make it with");
        return kRunFailed;
    }
    if (!BuildEncoderInitTexts(*args->m_pProfile, args->m_strAppFolder, args->m_strVideoFile,
                               args->m_strAudioFile, texts, args->m_nAspectRatio, &failure))
        return kRunFailed;
    // A module that cannot hold a video for its music starts once the music is there; music that
    // was never made starts nothing.
    const CMusicGate* music = args->m_pMusic;
    const bool musicLater =
        music && music->IsPending() && exports.HasMusicLater() && !texts.m_strAudioFile.isEmpty();
    if (music && !musicLater) {
        if (!music->Wait()) return kRunStopped;
        music = nullptr;
    }
    LogInit(*args, texts);
    CModuleVideo video(exports);
    video.Start(texts, musicLater);
    video.NoteStart();
    WriteDriverLog(*args, "End init encoder");
    int closed = 0;
    CMusicHold hold(music, video);
    int result = RenderFrames(*args, texts, video, hold, closed);
    // A file whose end could not be written is no video, though every frame went in.
    if (result == 0 && closed != 0) result = closed;
    if (result != kRunSucceeded && result != kRunStopped) {
        failure = InProfileWords(video.Failure(), texts, *args->m_pProfile);
        if (failure.isEmpty()) failure = ModuleResultText(result);
    }
    return result;
}
