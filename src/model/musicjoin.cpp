#include "model/musicjoin.h"

#include "model/apppaths.h"
#include "model/audiofileinfo.h"
#include "model/audiolength.h"
#include "model/musiclog.h"
#include "platform/apppath.h"
#include "platform/module.h"
#include "platform/regularfile.h"
#include "platform/replacefile.h"
#include "platform/stoptoken.h"
#include "tmmodules/sonrel.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cmath>
#include <system_error>

#include <unistd.h>

namespace {

// The module's own success and stop are returned as they are, as the join's.
static_assert(int(SONREL_OK) == int(kMusicJoined) && int(SONREL_STOPPED) == int(kMusicJoinStopped));

constexpr int kCopyBlock = 1024;
constexpr int kSilentPadSeconds = 9;

QString SonrelPath(const QString& appFolder)
{
    return JoinPath(appFolder, QString::fromLatin1(kAudioModuleFileName));
}

// Why the module refused a file: the module tells only which side failed, the system tells why.
// The source is looked at without opening it: a pipe of that name would hold the run.
QString ConversionFailure(const CMusicJoinItem& item, int r, int writeError)
{
    if (r == SONREL_ERR_OUTPUT)
        return writeError ? QString("Can not write the converted music file %1: %2")
                                .arg(item.m_strMp2File,
                                     QString::fromStdString(std::generic_category().message(writeError)))
                          : QString("Can not write the converted music file %1").arg(item.m_strMp2File);
    if (::access(QFile::encodeName(item.m_strOriginalPath).constData(), R_OK) != 0)
        return QString("Can not convert the music file %1: %2")
            .arg(item.m_strOriginalPath, QString::fromStdString(std::generic_category().message(errno)));
    if (r == SONREL_ERR_INPUT)
        return QString("Can not convert the music file %1: it holds no audio that can be decoded")
            .arg(item.m_strOriginalPath);
    return QString("Can not convert the music file %1 (audio converter error %2)")
        .arg(item.m_strOriginalPath, QString::number(r));
}

// Step 1: every file through the module, loaded and released per file. 0 or the result to return.
int ConvertAll(const std::vector<CMusicJoinItem>& list, const QString& appFolder, const CStopToken* stop,
               QString& reason)
{
    for (const CMusicJoinItem& item : list) {
        CModule module;
        if (!module.Load(SonrelPath(appFolder))) {
            g_MusicLog.Write("Load audio converter module error");
            reason = QString("Can not load the audio converter module %1: %2")
                         .arg(SonrelPath(appFolder), module.ErrorText());
            return kMusicJoinFailed;
        }
        g_MusicLog.Write("Load audio converter module ok");
        int r = SONREL_OK, writeError = 0;
        if (auto convert = module.Function<PFN_Sonrel>("Sonrel")) {
            g_MusicLog.Write(QString("convering mp3 file %1").arg(item.m_strOriginalPath));
            const SonrelStop stopArg{&CStopToken::Ask, const_cast<CStopToken*>(stop)};
            r = convert(QFile::encodeName(item.m_strOriginalPath).constData(),
                        QFile::encodeName(item.m_strMp2File).constData(), &stopArg);
            writeError = r == SONREL_ERR_OUTPUT ? errno : 0;
            g_MusicLog.Write(QString("converted mp3 file resault: %1").arg(r));
        }
        module.Unload();
        if (r != SONREL_OK && r != SONREL_STOPPED) reason = ConversionFailure(item, r, writeError);
        if (r != SONREL_OK) return r;
        if (stop->IsStopRequested()) return kMusicJoinStopped;
    }
    return kMusicJoined;
}

// What the list lasts: each converted file's frames, or its record's length when they cannot be
// counted. A header may state any length (a VBR MP3 without its table, a forged one).
long long ConvertedSeconds(const std::vector<CMusicJoinItem>& list)
{
    double seconds = 0;
    for (const CMusicJoinItem& item : list) {
        const double real = Mp2FileSeconds(item.m_strMp2File);
        if (real >= 0 && std::abs(real - item.m_nDuration) >= 1)
            g_MusicLog.Write(QString("The music file %1 lasts %2 s, not the %3 s its header says")
                                 .arg(item.m_strOriginalPath, QString::number(real, 'f', 1),
                                      QString::number(item.m_nDuration)));
        seconds += real >= 0 ? real : item.m_nDuration;
    }
    return static_cast<long long>(seconds);
}

// Appends one file in blocks; false on an open or read error (a read error is never taken for the
// end) and on a short write.
bool AppendFile(QFile& joined, const QString& path, QString& why)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) {
        why = in.errorString();
        return false;
    }
    char block[kCopyBlock];
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        if (got < 0) {
            why = in.errorString();
            return false;
        }
        if (got == 0) return true;
        if (joined.write(block, got) != got) {
            why = joined.errorString();
            return false;
        }
    }
}

int JoinAll(const std::vector<CMusicJoinItem>& list, const QString& joinedPath,
            const CMusicJoinSettings& settings, const CStopToken* stop, QString& reason)
{
    g_MusicLog.Write("begin join all mp2 file");
    // A converted file at the joined path would be emptied by the join and then deleted with the
    // converted files: the track would be lost.
    for (const CMusicJoinItem& item : list) {
        if (QFileInfo(item.m_strMp2File).absoluteFilePath() == QFileInfo(joinedPath).absoluteFilePath()) {
            reason = QString("The converted music file %1 is the joined track").arg(item.m_strMp2File);
            return kMusicJoinFailed;
        }
    }
    // The name the run reserved: a link or another's file put there meanwhile is refused.
    QFile joined(joinedPath);
    QString why;
    const int fd = OpenOwnFileToRewrite(joinedPath, &why);
    if (fd < 0 ||
        !joined.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) {
            why = joined.errorString();
            ::close(fd);
        }
        reason = QString("Can not create the music track %1: %2").arg(joinedPath, why);
        return kMusicJoinFailed;
    }
    const CMusicJoinPlan plan =
        PlanMusicJoin(settings.m_nTotalSeconds, ConvertedSeconds(list), settings.m_bLoopAudio);
    // 0, or the result to return: a cancel is tested once each file is complete.
    auto append = [&](const QString& path) {
        QString why;
        if (AppendFile(joined, path, why)) return stop->IsStopRequested() ? kMusicJoinStopped : kMusicJoined;
        reason = QString("Can not join the music file %1 into %2: %3").arg(path, joinedPath, why);
        return kMusicJoinFailed;
    };
    for (long long rep = 0; rep < plan.m_nListCopies; ++rep) {
        for (const CMusicJoinItem& item : list) {
            if (const int r = append(item.m_strMp2File)) return r;
        }
    }
    for (long long pad = 0; pad < plan.m_nSilentCopies; ++pad) {
        if (const int r = append(settings.m_strSilentAudio)) return r;
    }
    joined.close();
    if (joined.error() != QFileDevice::NoError) {
        reason = QString("Can not write the music track %1: %2").arg(joinedPath, joined.errorString());
        return kMusicJoinFailed;
    }
    for (const CMusicJoinItem& item : list) {
        QFile converted(item.m_strMp2File);
        if (!converted.remove())
            g_MusicLog.Write(
                QString("Can not remove the file %1: %2").arg(item.m_strMp2File, converted.errorString()));
    }
    g_MusicLog.Write("end join all mp2 file");
    return kMusicJoined;
}

} // namespace

CMusicJoinPlan PlanMusicJoin(int totalSeconds, long long musicSeconds, bool loop)
{
    CMusicJoinPlan plan;
    if (loop && musicSeconds > 0) {
        plan.m_nListCopies = totalSeconds / musicSeconds + 1;
        return plan;
    }
    plan.m_nListCopies = 1;
    const long long pad = (totalSeconds - musicSeconds) / kSilentPadSeconds + 1;
    plan.m_nSilentCopies = pad > 0 ? pad : 0;
    return plan;
}

CMusicJoinSettings MusicJoinSettingsOf(const CAppPaths& paths, bool loopAudio, int totalSeconds)
{
    return {paths.m_strAppFolder, paths.m_strSilentAudio, loopAudio, totalSeconds};
}

int ConvertAndJoinAudio(const std::vector<CMusicJoinItem>& list, const QString& joinedPath,
                        const CStopToken* stop, const CMusicJoinSettings& settings, QString* reason)
{
    const CStopToken none;
    if (!stop) stop = &none;
    QString why;
    int r = ConvertAll(list, settings.m_strAppFolder, stop, why);
    if (r == kMusicJoined) r = JoinAll(list, joinedPath, settings, stop, why);
    if (r == kMusicJoined || r == kMusicJoinStopped) why.clear();
    if (reason) *reason = why;
    return r;
}

namespace {

// MPEG audio Layer II: kilobits a second by bit-rate index, MPEG-1 and MPEG-2/2.5.
constexpr int kLayer2KbitMpeg1[15] = {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384};
constexpr int kLayer2KbitMpeg2[15] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160};
constexpr int kMpeg1SampleRates[3] = {44100, 48000, 32000};
constexpr int kLayer2FrameSamples = 1152;

// The frame's length in bytes and its sample rate, or 0 when no Layer II header starts here.
int Layer2FrameBytes(const uchar* h, int& sampleRate)
{
    if (h[0] != 0xFF || (h[1] & 0xE0) != 0xE0) return 0;
    const int version = (h[1] >> 3) & 3; // 3 MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    const int layer = (h[1] >> 1) & 3;   // 2: Layer II
    const int bitRateIndex = h[2] >> 4, rateIndex = (h[2] >> 2) & 3, padding = (h[2] >> 1) & 1;
    if (version == 1 || layer != 2 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3) return 0;
    sampleRate = kMpeg1SampleRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
    const int kbit = (version == 3 ? kLayer2KbitMpeg1 : kLayer2KbitMpeg2)[bitRateIndex];
    return 144 * kbit * 1000 / sampleRate + padding;
}

} // namespace

double Mp2FileSeconds(const QString& path)
{
    QFile file(path);
    if (!OpenRegularFile(file)) return -1;
    const qint64 size = file.size();
    const uchar* bytes = size > 0 ? file.map(0, size) : nullptr;
    if (!bytes) return -1;
    double seconds = 0;
    bool found = false;
    for (qint64 at = 0; at + 4 <= size;) {
        int rate = 0;
        const int frame = Layer2FrameBytes(bytes + at, rate);
        if (frame <= 0 || at + frame > size) {
            ++at; // not a frame: look for the next one
            continue;
        }
        seconds += double(kLayer2FrameSamples) / rate;
        found = true;
        at += frame;
    }
    file.unmap(const_cast<uchar*>(bytes));
    return found ? seconds : -1;
}

QStringList UnreadableMusicOf(const std::vector<CMusicJoinItem>& list)
{
    QStringList lines;
    for (const CMusicJoinItem& item : list) {
        QFile file(item.m_strOriginalPath);
        QString error;
        if (!OpenRegularFile(file, &error))
            lines.append(QString("%1: %2").arg(item.m_strOriginalPath, error));
    }
    return lines;
}

std::vector<CMusicJoinItem> MusicJoinItemsOf(const std::vector<std::unique_ptr<CAudioFileInfo>>& list)
{
    std::vector<CMusicJoinItem> items;
    for (const auto& audio : list)
        items.push_back({audio->m_strOriginalPath, audio->m_strMp2File, audio->m_nDuration});
    return items;
}
