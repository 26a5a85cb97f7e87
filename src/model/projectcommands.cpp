// The document's commands that ask or tell the user: new slideshow, save, open, the limits' boxes.
#include "model/projectdocument.h"

#include "imagekit/imageformat.h"
#include "model/log.h"
#include "model/pictureadding.h"
#include "model/projectfile.h"
#include "model/projectnotify.h"
#include "model/refusedfiles.h"
#include "platform/regularfile.h"
#include "platform/replacefile.h"
#include "platform/uiservices.h"

#include <algorithm>

void CProjectDocument::TellSlideshowLimit()
{
    ShowMessage(QString::asprintf("get to Max slideshow count %d!", kMaxSlideshows), kMessageCaption, kMbOk);
}

void CProjectDocument::WarnOverSize()
{
    ShowMessage(
        QStringLiteral("Length Is over 4000M! Please delete some Image or change Image display time in "
                       "Preference Screen!"),
        kMessageCaption, kMbOk);
}

void CProjectDocument::TellSizeLimit(bool reached)
{
    if (reached)
        ShowMessage(QStringLiteral("Add too many images then output disk can contain!"), kMessageCaption,
                    kMbOk);
    else
        EstimateOutputSize();
}

int CProjectDocument::NewSlideshowFromImages()
{
    int result = 1;
    CRefusedFiles refused(QStringLiteral("picture"));
    if (AddSlideshow(NewSlideshowName()) != 0) {
        ShowMessage(QStringLiteral("Slideshow name conflict or is NULL!"), kMessageCaption, kMbOk,
                    kMbIconQuestion);
    } else {
        CSlideshow& slideshow = *m_slideshows[m_nCurSlideshow];
        slideshow.AddDefaultMusic();
        IUiServices* ui = UiServices();
        const QStringList paths =
            ui ? ui->GetOpenFileNames(QString(), m_paths.m_strSearchPath, BuildImageFileFilter(true), true)
               : QStringList();
        CPictureAdding adding(*this, slideshow, paths, refused, CPictureAdding::SearchPath::Follow);
        adding.AddAll();
        adding.Finish();
        EstimateOutputSize(false);
        TellSizeLimit(adding.ReachedLimit());
        if (slideshow.GetImageCount() > 0) {
            WriteLog(QStringLiteral("Add Slideshow named %1").arg(slideshow.m_strName));
            m_bModified = 1;
            result = 0;
        } else {
            RemoveSlideshow(m_nCurSlideshow);
        }
    }
    NotifyProject(ProjectNotification::PictureListChanged);
    NotifyProject(ProjectNotification::TreeChanged);
    NotifyProject(ProjectNotification::ProjectChanged);
    RenumberSlideshows();
    ReportRefusedPictures(refused);
    return result;
}

// The file commands

bool CProjectDocument::SaveProject()
{
    return SaveProjectFile(true);
}

bool CProjectDocument::SaveProjectQuiet()
{
    return SaveProjectFile(false);
}

QString CProjectDocument::SaveFailureText() const
{
    return QStringLiteral("Cannot save the project to '%1'!\n%2")
        .arg(m_paths.m_strProjectFile, m_strLastSaveError);
}

void CProjectDocument::RemoveKilledSaveLeftover()
{
    if (m_paths.m_strSaveRecord.isEmpty()) return;
    const QString removed = RemoveRecordedTempFile(m_paths.m_strSaveRecord);
    if (!removed.isEmpty())
        WriteLog(QStringLiteral("Removed the file a save that was ended early left: %1").arg(removed));
}

bool CProjectDocument::SaveProjectFile(bool confirm)
{
    if (!m_bModified) return false;
    const std::string text = CProjectFileWriter::Build(*this);
    // Written beside the old file and renamed over it only when complete: a failed save leaves
    // the old project as it was and the project still modified; a link at the name is replaced.
    RemoveKilledSaveLeftover();
    if (!WriteReplacingFileRecorded(m_paths.m_strProjectFile, QByteArray::fromStdString(text),
                                    m_paths.m_strSaveRecord, &m_strLastSaveError)) {
        WriteLog(
            QStringLiteral("Cannot save project %1: %2").arg(m_paths.m_strProjectFile, m_strLastSaveError));
        return false;
    }
    m_strLastSaveError.clear();
    m_bModified = 0;
    if (confirm)
        ShowMessage(QStringLiteral("Save to '%1' Success!").arg(m_paths.m_strProjectFile), kMessageCaption,
                    kMbOk);
    return true;
}

bool CProjectDocument::ReadProjectFile(const QString& path, CProjectFileContent& content)
{
    content.m_strPath = path;
    std::string bytes;
    QString reason;
    if (!ReadRegularFile(path, bytes, &reason)) {
        WriteLog(QStringLiteral("Cannot open project %1: %2").arg(path, reason));
        ShowMessage(QStringLiteral("Cannot open the project file '%1': %2").arg(path, reason),
                    kMessageCaption, kMbOk, kMbIconWarning);
        return false;
    }
    if (!CProjectFileReader::Parse(CProjectFileReader::DecodeFileBytes(std::move(bytes)), content.m_doc,
                                   reason)) {
        WriteLog(QStringLiteral("can not set Doc! %1: %2").arg(path, reason));
        ShowMessage(QStringLiteral("can not set Doc!\n%1: %2").arg(path, reason), kMessageCaption, kMbOk);
        return false;
    }
    return true;
}

bool CProjectDocument::LoadProject()
{
    CProjectFileContent content;
    return ReadProjectFile(m_paths.m_strProjectFile, content) && LoadProject(content);
}

bool CProjectDocument::LoadProject(CProjectFileContent& content)
{
    CProjectFileReader reader(*this);
    const bool read = reader.Read(content.m_doc);
    const QString& path = content.m_strPath;
    if (!read) WriteLog(QStringLiteral("Project %1 is incomplete: a required element is missing").arg(path));
    const auto& notes = reader.Notes();
    bool keptPictures = false, keptMusic = false;
    for (const auto& note : notes) {
        WriteLog((note.m_bKept ? QStringLiteral("Kept unread %1") : QStringLiteral("Skipped %1"))
                     .arg(note.m_strWhat));
        (note.m_bMusic ? keptMusic : keptPictures) |= note.m_bKept;
    }
    // One line, however many pictures carry an element this version does not read.
    if (const auto& skipped = reader.Skipped(); !skipped.empty())
        WriteLog(QStringLiteral("Passed over %1 element(s) of pictures that are not read, the first %2 in %3")
                     .arg(skipped.size())
                     .arg(skipped.front().m_strElement, skipped.front().m_strWhere));
    if (!read || !notes.empty()) {
        QString text = QStringLiteral("Some parts of '%1' could not be loaded").arg(path);
        const size_t listed = std::min<size_t>(notes.size(), 10);
        for (size_t i = 0; i < listed; ++i)
            text += QStringLiteral("\n- ") + notes[i].m_strWhat +
                    (notes[i].m_bKept ? QStringLiteral(" (kept)") : QString());
        if (notes.size() > listed)
            text += QStringLiteral("\n(%1 more, see the log)").arg(notes.size() - listed);
        if (keptPictures)
            text +=
                QStringLiteral("\nKept pictures stay in the project as they were stored and show only the "
                               "background until their files can be read again.");
        if (keptMusic)
            text += QStringLiteral("\nKept music files stay in the project as they were stored; no video is "
                                   "made until their files can be read again.");
        if (!read)
            text +=
                QStringLiteral("\nThe file ends early or lacks a required element; the rest was not read.");
        ShowMessage(text, kMessageCaption, kMbOk, kMbIconWarning);
    }
    return read;
}
