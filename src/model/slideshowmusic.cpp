// A slideshow's music list: adding, loading, removing and ordering songs, and their start times.
#include "model/slideshow.h"

#include "model/log.h"
#include "model/projectdocument.h"
#include "model/tempnames.h"
#include "platform/apppath.h"
#include "platform/regularfile.h"
#include "platform/uiservices.h"

#include <climits>
#include <unistd.h>

// Returns 0 even for a file refused with a reason; 1 means an empty or repeated path. A caller
// that must know whether the song joined the list compares GetAudioCount before and after, as
// AddMusicFromDialog does.
int CSlideshow::AddAudioFile(const QString& path, const QString& workingFolder, bool tellUser,
                             QString* refusal)
{
    QString reason;
    if (AddAudioRecord(path, workingFolder, reason, false) != RecordLoad::Refused) return 0;
    // Refused without a reason: an empty or repeated path.
    if (reason.isEmpty()) return 1;
    if (refusal) *refusal = reason;
    if (tellUser) {
        WriteLog(QStringLiteral("Skipped music %1: %2").arg(path, reason));
        ShowMessage(LegalMp3Refusal(path), kMessageCaption, kMbOk);
    }
    return 0;
}

CSlideshow::RecordLoad CSlideshow::LoadAudioFile(const QString& path, const QString& workingFolder,
                                                 QString& reason)
{
    reason.clear();
    return AddAudioRecord(path, workingFolder, reason, true);
}

// Shared by adding and loading; keepUnread decides whether a file that cannot be opened is refused
// or kept with a mark. A refusal that leaves reason empty means an empty path or folder, or a path
// already listed, and AddAudioFile relies on that difference.
CSlideshow::RecordLoad CSlideshow::AddAudioRecord(const QString& path, const QString& workingFolder,
                                                  QString& reason, bool keepUnread)
{
    if (path.isEmpty() || workingFolder.isEmpty()) return RecordLoad::Refused;
    // Only the live list is compared, so a song that was removed and now sits among the retired
    // records can be added again.
    for (const auto& audio : m_audioFiles)
        if (audio->m_strOriginalPath == path) return RecordLoad::Refused;
    const QString name = FileNamePart(path);
    const QString tempFolder = JoinPath(workingFolder, QStringLiteral("temp"));
    const QString mp2 = JoinPath(tempFolder, WorkingFileName(path, FileTitle(name), QStringLiteral("mp2")));
    auto audio = std::make_unique<CAudioFileInfo>(path, name, mp2, 0);
    // Only a regular file goes to the audio module; why another is refused is kept for the log.
    if (const int fd = OpenRegularFileDescriptor(path, nullptr, &reason); fd >= 0) ::close(fd);
    // The empty reason doubles as the sign that the file opened, so it must be empty on entry:
    // AddAudioFile passes a fresh string and LoadAudioFile clears the caller's.
    const bool opened = reason.isEmpty();
    RecordLoad result = RecordLoad::Read;
    if (!opened && keepUnread) {
        // Away with its drive: kept with the path as stored, its length unknown.
        audio->MarkUnreadable(path);
        result = RecordLoad::KeptUnread;
    } else {
        audio->m_nDuration = opened && !audio->m_strOriginalPath.isEmpty()
                                 ? m_document.GetAudioLengthSeconds(audio->m_strOriginalPath)
                                 : 0;
        audio->m_strDuration = FormatClockTime(audio->m_nDuration);
        // A length of 0 refuses the file even while loading a project; only a file that could not
        // be opened is kept without a length.
        if (audio->m_nDuration == 0) {
            if (reason.isEmpty()) reason = QStringLiteral("the audio module finds no music in it");
            result = RecordLoad::Refused;
        }
    }
    if (result != RecordLoad::Refused) {
        SetModified();
        m_audioFiles.push_back(std::move(audio));
    }
    RecalcAudioStartTimes();
    return result;
}

QString CSlideshow::LegalMp3Refusal(const QString& path)
{
    return QStringLiteral("file:'%1' is not a legal mp3 file, so it will not be added!").arg(path);
}

int CSlideshow::AddDefaultMusic()
{
    return AddAudioFile(JoinPath(m_document.m_paths.m_strAppFolder, QStringLiteral("menu_pic/default.mp3")),
                        m_document.m_paths.m_strWorkingFolder);
}

int CSlideshow::RemoveAudioAt(int index)
{
    if (index < 0 || index >= GetAudioCount()) return 1;
    SetModified();
    // The pointer is moved to the retired list first, so the erase drops an empty slot and the
    // record itself lives on.
    m_retiredAudio.push_back(std::move(m_audioFiles[index]));
    m_audioFiles.erase(m_audioFiles.begin() + index);
    RecalcAudioStartTimes();
    return 0;
}

void CSlideshow::MoveAudioUp(int index)
{
    if (index <= 0 || index >= GetAudioCount()) return;
    SetModified();
    std::swap(m_audioFiles[index], m_audioFiles[index - 1]);
    RecalcAudioStartTimes();
}

void CSlideshow::MoveAudioDown(int index)
{
    if (index < 0 || index >= GetAudioCount() - 1) return;
    SetModified();
    std::swap(m_audioFiles[index], m_audioFiles[index + 1]);
    RecalcAudioStartTimes();
}

// Each song starts where the ones before it end: lengths of 200, 100 and 50 seconds give starts 0,
// 200 and 300. Every change to the list or its order must end here.
void CSlideshow::RecalcAudioStartTimes()
{
    // After a song of unknown length every later start is unknown too.
    int start = 0;
    bool known = true;
    for (auto& audio : m_audioFiles) {
        audio->SetStartTime(start, known);
        // Updated after SetStartTime, because an unreadable song's own start is still known; only
        // the songs behind it lose theirs.
        known = known && !audio->m_bUnreadable;
        // Comparing against INT_MAX minus the length avoids overflowing the sum; a total too large
        // stays at INT_MAX.
        start = start > INT_MAX - audio->m_nDuration ? INT_MAX : start + audio->m_nDuration;
    }
}
