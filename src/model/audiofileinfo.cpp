#include "model/audiofileinfo.h"

#include "model/tempnames.h"
#include "platform/apppath.h"
#include "platform/regularfile.h"

QString FormatClockTime(int seconds)
{
    // Called for every picture on every recount: built by hand rather than through a format.
    const int parts[3] = {seconds / 3600, seconds % 3600 / 60, seconds % 60};
    QString text;
    text.reserve(9);
    for (int i = 0; i < 3; ++i) {
        if (i) text += QLatin1Char(':');
        const int part = parts[i];
        if (part >= 0 && part < 10) text += QLatin1Char('0');
        text += QString::number(part);
    }
    return text;
}

CAudioFileInfo::CAudioFileInfo(const QString& sourcePath, const QString& fileName, const QString& mp2Path,
                               int duration)
    : m_strOriginalPath(IsRegularFile(sourcePath) ? sourcePath : QString()), m_strFileName(fileName),
      m_strMp2File(mp2Path), m_strStartTime(FormatClockTime(0)), m_nDuration(duration),
      m_strDuration(FormatClockTime(duration))
{
}

namespace {
// What the music list shows for a time it cannot know.
const QString kUnknownTime = QStringLiteral("unknown");
} // namespace

void CAudioFileInfo::SetStartTime(int seconds, bool known)
{
    m_nStartTime = seconds;
    m_strStartTime = known ? FormatClockTime(seconds) : kUnknownTime;
}

void CAudioFileInfo::MarkUnreadable(const QString& path)
{
    m_strOriginalPath = path;
    m_bUnreadable = true;
    m_nDuration = 0;
    m_strDuration = kUnknownTime;
}

void CAudioFileInfo::SetTempPath(const QString& extension, const QString& folder)
{
    m_strMp2File = JoinPath(folder, WorkingFileName(m_strOriginalPath, FileTitle(m_strFileName), extension));
}

void CAudioFileInfo::SetMp2Folder(const QString& folder)
{
    // The temp folder moved with its files: the conversion keeps its name.
    m_strMp2File = JoinPath(folder, FileNamePart(m_strMp2File));
}
