// A slideshow's own file names: its temp files, video, joined music and cover, after its name.
#include "model/slideshow.h"

#include "imagekit/imageformat.h"
#include "model/tempnames.h"
#include "platform/apppath.h"

// Puts all five files in one folder under the current name, replacing any folder or extension that
// SetOutputFile or SetAudioOutput chose before.
void CSlideshow::BuildPaths(const QString& tempFolder)
{
    m_strM2vFile = JoinPath(tempFolder, m_strName + QStringLiteral(".m2v"));
    m_strJoinedMp2File = JoinPath(tempFolder, m_strName + QStringLiteral(".mp2"));
    m_strYuvFile = JoinPath(tempFolder, m_strName + QStringLiteral(".yuv"));
    m_strVideoFile = JoinPath(tempFolder, m_strName + QStringLiteral(".mpg"));
    m_strCoverFile = JoinPath(tempFolder, QStringLiteral("cover_") + m_strName + QLatin1Char('.') +
                                              ImageFormatExtension(IMAGE_FORMAT_BMP));
}

// Changes only paths whose file name is the old stem followed by a dot; others stay as they are.
// With "Trip" renamed to "Sea", "/t/Trip.mpg" loses its 8-character file name and gets "Sea" plus
// ".mpg", giving "/t/Sea.mpg".
void CSlideshow::SetName(const QString& name)
{
    auto rename = [&](QString& path, const QString& oldStem, const QString& newStem) {
        const QString oldName = FileNamePart(path);
        if (!oldName.startsWith(oldStem + QLatin1Char('.'))) return;
        path.chop(oldName.size());
        path += newStem + oldName.mid(oldStem.size());
    };
    rename(m_strM2vFile, m_strName, name);
    rename(m_strJoinedMp2File, m_strName, name);
    rename(m_strYuvFile, m_strName, name);
    rename(m_strVideoFile, m_strName, name);
    rename(m_strCoverFile, QStringLiteral("cover_") + m_strName, QStringLiteral("cover_") + name);
    // Assigned last, because the calls above still need the old name as the stem to look for.
    m_strName = name;
}

void CSlideshow::SetOutputFile(const QString& extension, const QString& folder)
{
    m_strVideoFile = JoinPath(folder, m_strName + QLatin1Char('.') + extension);
}

void CSlideshow::SetAudioOutput(const QString& extension, const QString& folder)
{
    m_strJoinedMp2File = JoinPath(folder, m_strName + QLatin1Char('.') + extension);
    for (auto& audio : m_audioFiles)
        audio->SetTempPath(extension, folder);
}

// Empty when there is no music, so a caller can tell that there is no joined file to use.
QString CSlideshow::GetJoinedAudioPath() const
{
    return m_audioFiles.empty() ? QString() : m_strJoinedMp2File;
}

void CSlideshow::SetTempFolder(const QString& folder)
{
    BuildPaths(folder);
    for (auto& audio : m_audioFiles)
        audio->SetMp2Folder(folder);
    for (auto& image : m_images)
        image->SetWorkingCopyFolder(folder);
}
