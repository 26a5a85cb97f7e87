#include "render/encoderdriver.h"

#include "platform/apppath.h"
#include "platform/module.h"
#include "render/encodepipeline.h"
#include "render/encoderlog.h"
#include "render/framesizetable.h"
#include "render/rendercontext.h"
#include "tmmodules/tavinencoder.h"

#include <QFile>
#include <mutex>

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

// The module's EncOneFrame takes a const frame; the sink hands a mutable one. Only one encode runs
// at a time (the single make-video worker), the lock keeps it so.
std::mutex g_EncodeMutex;
PFN_EncOneFrame g_pfnModuleEncOneFrame = nullptr;

int EncodeThroughModule(unsigned char* yuv)
{
    return g_pfnModuleEncOneFrame(yuv);
}

struct CEncoderExports
{
    PFN_initEncoder init = nullptr;
    PFN_EncOneFrame encode = nullptr;
    PFN_closeEncoder close = nullptr;
};

bool LoadEncoder(CModule& module, const QString& appFolder, CEncoderExports& exports)
{
    if (!module.Load(JoinPath(appFolder, "TavinEncoder.so"))) return false;
    exports.init = module.Function<PFN_initEncoder>("initEncoder");
    exports.encode = module.Function<PFN_EncOneFrame>("EncOneFrame");
    exports.close = module.Function<PFN_closeEncoder>("closeEncoder");
    return exports.init && exports.encode && exports.close;
}

// In one arg call, so that a "%1" in a file name is never read as a placeholder.
void LogInit(const CEncoderInitTexts& t)
{
    EncoderLog(QString("Begin init encoder rectScreen:%1,%2. m2vFile:%3, strAudioPath:%4, strACodec:%5, "
                       "strARate:%6, strASample:%7, strAChannel:%8, strVCodec:%9, strVRate:%10")
                   .arg(QString::number(t.m_nWidth), QString::number(t.m_nHeight), t.m_strOutputFile,
                        t.m_strAudioFile, t.m_strAudioCodec, t.m_strAudioBitRate, t.m_strSampleRate,
                        t.m_strChannels, t.m_strVideoCodec, t.m_strVideoBitRate));
}

void CallInit(PFN_initEncoder init, const CEncoderInitTexts& t)
{
    const QByteArray out = QFile::encodeName(t.m_strOutputFile), yuv = QFile::encodeName(t.m_strYuvFile),
                     audio = QFile::encodeName(t.m_strAudioFile), acodec = t.m_strAudioCodec.toLocal8Bit(),
                     arate = t.m_strAudioBitRate.toLocal8Bit(), sample = t.m_strSampleRate.toLocal8Bit(),
                     channels = t.m_strChannels.toLocal8Bit(), vcodec = t.m_strVideoCodec.toLocal8Bit(),
                     vrate = t.m_strVideoBitRate.toLocal8Bit(), size = t.m_strFrameSize.toLocal8Bit(),
                     fps = t.m_strFrameRate.toLocal8Bit();
    // Its result is not read: a failed start shows in every EncOneFrame result.
    init(t.m_nWidth, t.m_nHeight, out.constData(), yuv.constData(), audio.constData(), acodec.constData(),
         arate.constData(), sample.constData(), channels.constData(), vcodec.constData(), vrate.constData(),
         size.constData(), fps.constData());
}

int RenderFrames(const CEncodeArgs& args, const CEncoderInitTexts& t)
{
    CEncodeSink sink(t.m_nWidth, t.m_nHeight, &EncodeThroughModule, args.m_pfnProgress, args.m_pProgressUser,
                     args.m_pSlideshow ? args.m_pSlideshow->m_nTotalFrames : 0);
    CRenderSession session(kRenderEncode, t.m_nWidth, t.m_nHeight, &sink, args.m_pStop, args.m_clrBackground);
    // Conversion and encoding run beside the render.
    CEncodePipeline pipeline(sink, t.m_nWidth, t.m_nHeight, session.Frame().format());
    session.Context().m_pSink = &pipeline;
    session.Context().m_pSlideshow = args.m_pSlideshow;
    session.Context().m_pUnreadable = args.m_pUnreadable;
    const int rendered = RenderSlideshow(session.Context(), EncodeFps(t.m_strFrameRate));
    // A cancel ends the encode too, within a frame: what is still queued is not encoded.
    const int encoded = rendered == 2 ? pipeline.Cancel() : pipeline.Finish();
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

bool BuildEncoderInitTexts(const CEncodeProfileTexts& p, const QString& appFolder, const QString& videoFile,
                           const QString& audioFile, CEncoderInitTexts& t)
{
    const FrameSizeEntry* size = FindFrameSize(p[kParamVideoSize]);
    if (!size) return false;
    t.m_nWidth = size->width;
    t.m_nHeight = size->height;
    t.m_strOutputFile = videoFile;
    t.m_strYuvFile = JoinPath(JoinPath(appFolder, "menu_pic"), "in.yuv");
    t.m_strAudioFile = audioFile;
    t.m_strAudioCodec = MapAudioCodec(p[kParamAudioCodec]);
    t.m_strAudioBitRate = p[kParamAudioBitRate] + "kb";
    t.m_strSampleRate = p[kParamSampleRate];
    t.m_strChannels = p[kParamChannel].left(1);
    if (p[kParamAudioCodec] == QLatin1String("amr_nb")) {
        // AMR narrow band has one fixed form.
        t.m_strChannels = "1";
        t.m_strSampleRate = "8000";
        t.m_strAudioBitRate = "12.2k";
    }
    t.m_strVideoCodec = MapVideoCodec(p[kParamVideoCodec]);
    t.m_strVideoBitRate = p[kParamVideoBitRate] + "kb";
    t.m_strFrameSize = QString::fromLatin1(size->name);
    t.m_strFrameRate = p[kParamFrameRate];
    return true;
}

int EncodeSlideshow(const CEncodeArgs* args)
{
    if (!args) return 1;
    std::lock_guard<std::mutex> lock(g_EncodeMutex);
    EncoderLog("begin Load TavinEncoder");
    CModule module;
    CEncoderExports exports;
    if (!LoadEncoder(module, args->m_strAppFolder, exports)) return 1;
    EncoderLog("End Load TavinEncoder");
    CEncoderInitTexts texts;
    if (!args->m_pProfile || !BuildEncoderInitTexts(*args->m_pProfile, args->m_strAppFolder,
                                                    args->m_strVideoFile, args->m_strAudioFile, texts))
        return 1;
    LogInit(texts);
    CallInit(exports.init, texts);
    EncoderLog("End init encoder");
    g_pfnModuleEncOneFrame = exports.encode;
    const int result = RenderFrames(*args, texts);
    g_pfnModuleEncOneFrame = nullptr;
    exports.close();
    return result;
}
