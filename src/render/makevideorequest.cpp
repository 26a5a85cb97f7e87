// The make-video request for a project, and the output and temp paths it writes into the project.
#include "render/makevideorun.h"

#include "model/folderops.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "platform/localpath.h"
#include "render/encodesnapshot.h"

#include <QDir>

namespace {

QString UsableTempFolder(const QString& temp, const QString& outputFolder, QString& error)
{
    // A name with a scheme is kept for the run to refuse: nothing is made under it.
    if (HasUrlScheme(temp)) return temp;
    if (!temp.isEmpty() && MakeFolderPath(temp)) return temp;
    const QString fallback = QDir(outputFolder).filePath("temp");
    if (HasUrlScheme(fallback)) return fallback;
    if (!MakeFolderPath(fallback, &error) && !temp.isEmpty()) MakeFolderPath(temp, &error);
    return fallback;
}

// The output folder, logged only once it is there; the run logs the failure with its reason.
void MakeOutputFolder(const QString& folder, QString& error)
{
    if (HasUrlScheme(folder)) return;
    if (MakeFolderPath(folder, &error)) WriteLog(QString("Created output directory %1").arg(folder));
}

} // namespace

CMakeVideoRequest MakeVideoRequestOf(CProjectDocument& doc, const QString& outputFolder)
{
    CMakeVideoRequest request;
    const QString output = LocalPathOf(outputFolder);
    request.m_strOutputFolder = output;
    request.m_strAppFolder = doc.m_paths.m_strAppFolder;
    request.m_bHasProfile = CurrentEncodeProfile(doc.m_outputProfiles, request.m_profile);
    request.m_nAspectRatio = doc.m_preferences.m_nAspectRatio;
    request.m_strRunRegistry = doc.m_paths.m_strRunRegistry;
    for (const QString& folder :
         {doc.m_paths.m_strWorkingFolder, doc.m_defaultSetting.m_strTempFolder, output})
        if (doc.IsOwnFolder(folder)) request.m_ownFolders << folder;
    if (doc.m_slideshows.empty()) return request;
    doc.m_defaultSetting.m_strOutputFolder = output;
    MakeOutputFolder(output, request.m_strFolderError);
    doc.SetOutputFileNames();
    CSlideshow& first = *doc.m_slideshows[0];
    QString tempError;
    first.SetAudioOutput(
        "mp2", UsableTempFolder(LocalPathOf(doc.m_defaultSetting.m_strTempFolder), output, tempError));
    if (request.m_strFolderError.isEmpty()) request.m_strFolderError = tempError;
    doc.ShareSoundtrackPath();
    request.m_music = MusicJoinItemsOf(first.m_audioFiles);
    for (CMusicJoinItem& item : request.m_music)
        item.m_strOriginalPath = LocalPathOf(item.m_strOriginalPath);
    request.m_strJoinedTrack = first.m_strJoinedMp2File;
    request.m_musicSettings =
        MusicJoinSettingsOf(doc.m_paths, doc.m_preferences.m_bLoopAudio, doc.GetTotalSeconds());
    for (int i = 0; i < doc.GetSlideshowCount(); ++i) {
        const CSlideshow& slideshow = *doc.m_slideshows[size_t(i)];
        request.m_slideshows.push_back({i, slideshow.m_strVideoFile, MakeRenderSlideshow(slideshow)});
    }
    return request;
}
