#include "model/musicjoin.h"

#include "model/apppaths.h"
#include "model/audiofileinfo.h"
#include "model/audiolength.h"
#include "model/musiclog.h"
#include "platform/apppath.h"
#include "platform/module.h"
#include "platform/replacefile.h"
#include "platform/stoptoken.h"
#include "tmmodules/sonrel.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <system_error>

#include <unistd.h>

namespace {

constexpr int kCopyBlock = 1024;
constexpr int kSilentPadSeconds = 9;

QString SonrelPath(const QString& appFolder)
{
    return JoinPath(appFolder, QString::fromLatin1(kAudioModuleFileName));
}

// Why the module refused a file: the module tells only which side failed, the system tells why.
// The source is looked at without opening it: a pipe of that name would hold the run.
QString ConversionFailure(const CMusicJoinItem& item, int r)
{
    if (r == SONREL_ERR_OUTPUT)
        return QString("Can not write the converted music file %1").arg(item.m_strMp2File);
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
            reason = QString("Can not load the audio converter module %1").arg(SonrelPath(appFolder));
            return 1;
        }
        g_MusicLog.Write("Load audio converter module ok");
        int r = 0;
        if (auto convert = module.Function<PFN_Sonrel>("Sonrel")) {
            g_MusicLog.Write(QString("convering mp3 file %1").arg(item.m_strOriginalPath));
            const SonrelStop stopArg{&CStopToken::Ask, const_cast<CStopToken*>(stop)};
            r = convert(QFile::encodeName(item.m_strOriginalPath).constData(),
                        QFile::encodeName(item.m_strMp2File).constData(), &stopArg);
            g_MusicLog.Write(QString("converted mp3 file resault: %1").arg(r));
        }
        module.Unload();
        if (r != 0 && r != 2) reason = ConversionFailure(item, r);
        if (r != 0) return r;
        if (stop->IsStopRequested()) return 2;
    }
    return 0;
}

// Appends one file in blocks; false on an open or read error (a read error is never taken for the
// end) and on a short write.
bool AppendFile(QFile& joined, const QString& path)
{
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    char block[kCopyBlock];
    for (;;) {
        const qint64 got = in.read(block, sizeof block);
        if (got < 0) return false;
        if (got == 0) return true;
        if (joined.write(block, got) != got) return false;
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
            return 1;
        }
    }
    // The name the run reserved: a link or another's file put there meanwhile is refused.
    QFile joined(joinedPath);
    QString why;
    const int fd = OpenOwnFileToRewrite(joinedPath, &why);
    if (fd < 0 ||
        !joined.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0) ::close(fd);
        reason = QString("Can not create the music track %1: %2").arg(joinedPath, why);
        return 1;
    }
    long long sum = 0;
    for (const CMusicJoinItem& item : list)
        sum += item.m_nDuration;
    const CMusicJoinPlan plan = PlanMusicJoin(settings.m_nTotalSeconds, sum, settings.m_bLoopAudio);
    // 0, or the result to return: a cancel is tested once each file is complete.
    auto append = [&](const QString& path) {
        if (AppendFile(joined, path)) return stop->IsStopRequested() ? 2 : 0;
        reason = QString("Can not join the music file %1 into %2").arg(path, joinedPath);
        return 1;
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
        return 1;
    }
    for (const CMusicJoinItem& item : list)
        QFile::remove(item.m_strMp2File);
    g_MusicLog.Write("end join all mp2 file");
    return 0;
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

CMusicJoinSettings MusicJoinSettingsOf(const CAppPaths& paths, int totalSeconds)
{
    return {paths.m_strAppFolder, paths.m_strSilentAudio, paths.m_bLoopAudio, totalSeconds};
}

int ConvertAndJoinAudio(const std::vector<CMusicJoinItem>& list, const QString& joinedPath,
                        const CStopToken* stop, const CMusicJoinSettings& settings, QString* reason)
{
    const CStopToken none;
    if (!stop) stop = &none;
    QString why;
    int r = ConvertAll(list, settings.m_strAppFolder, stop, why);
    if (r == 0) r = JoinAll(list, joinedPath, settings, stop, why);
    if (r == 0 || r == 2) why.clear();
    if (reason) *reason = why;
    return r;
}

std::vector<CMusicJoinItem> MusicJoinItemsOf(const std::vector<std::unique_ptr<CAudioFileInfo>>& list)
{
    std::vector<CMusicJoinItem> items;
    for (const auto& audio : list)
        items.push_back({audio->m_strOriginalPath, audio->m_strMp2File, audio->m_nDuration});
    return items;
}
