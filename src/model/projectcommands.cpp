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
        const QStringList paths = ui ? ui->GetOpenFileNames(QString(), m_preferences.m_strSearchPath,
                                                            BuildImageFileFilter(true), true)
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

bool CProjectDocument::AskToDropUnloaded()
{
    if (m_unloaded.isEmpty() || m_strUnloadedFrom != m_paths.m_strProjectFile) return true;
    QString text =
        QStringLiteral("'%1' holds more than this project; saving over it drops:").arg(m_strUnloadedFrom);
    const qsizetype listed = std::min<qsizetype>(m_unloaded.size(), 10);
    for (qsizetype i = 0; i < listed; ++i)
        text += QStringLiteral("\n- ") + m_unloaded[i];
    if (m_unloaded.size() > listed)
        text += QStringLiteral("\n(%1 more, see the log)").arg(m_unloaded.size() - listed);
    text += QStringLiteral("\nSave anyway?");
    return ShowMessage(text, kQueryCaption, kMbYesNo, kMbIconQuestion) == kIdYes;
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
    m_bSaveDeclined = false;
    if (!m_bModified) return false;
    // What the file held and the project lacks goes only when the user says so.
    if (!AskToDropUnloaded()) {
        m_bSaveDeclined = true;
        return false;
    }
    const std::string text = CProjectFileWriter::Build(*this);
    RemoveKilledSaveLeftover();
    if (!WriteProjectFile(QByteArray::fromStdString(text))) {
        WriteLog(
            QStringLiteral("Cannot save project %1: %2").arg(m_paths.m_strProjectFile, m_strLastSaveError));
        return false;
    }
    m_strLastSaveError.clear();
    if (m_strUnloadedFrom == m_paths.m_strProjectFile) m_unloaded.clear();
    m_bModified = 0;
    // The file names the pictures' copies now: those are kept, the ones it no longer names and
    // that no other file written or read in this run names go.
    NoteSavedCopies(m_paths.m_strProjectFile);
    m_workingCopies.RemoveUnneeded(KeptFiles());
    if (confirm)
        ShowMessage(QStringLiteral("Save to '%1' Success!").arg(m_paths.m_strProjectFile), kMessageCaption,
                    kMbOk);
    return true;
}

bool CProjectDocument::WriteProjectFile(const QByteArray& bytes)
{
    // Written beside the old file and renamed over it only when complete: a failed save leaves
    // the old project as it was and the project still modified; a link at the name is replaced.
    if (m_paths.m_strProjectFile != m_paths.m_strNewProjectFile)
        return WriteReplacingFileRecorded(m_paths.m_strProjectFile, bytes, m_paths.m_strSaveRecord,
                                          &m_strLastSaveError);
    // A name chosen for a new project replaces nothing: what appeared there since (another copy of
    // the program saved its project, a user's file) stays, and the project takes the next free name.
    constexpr int kMaxNames = 1000;
    for (int i = 0; i < kMaxNames; ++i) {
        bool taken = false;
        if (WriteNewFileRecorded(m_paths.m_strProjectFile, bytes, m_paths.m_strSaveRecord, &taken,
                                 &m_strLastSaveError)) {
            m_paths.m_strNewProjectFile.clear();
            return true;
        }
        if (!taken) return false;
        WriteLog(QStringLiteral("%1 appeared before the project's first save there: it stays")
                     .arg(m_paths.m_strProjectFile));
        m_paths.RenewProjectFileName();
    }
    return false;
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
    // What the file names stays as it is until the project is saved.
    NoteSavedCopies(path);
    if (!read) WriteLog(QStringLiteral("Project %1 is incomplete: a required element is missing").arg(path));
    const auto& notes = reader.Notes();
    bool keptPictures = false, keptMusic = false, damaged = false;
    m_unloaded.clear();
    m_strUnloadedFrom = path;
    for (const auto& note : notes) {
        WriteLog((note.m_bDamaged ? QStringLiteral("Kept as stored %1")
                  : note.m_bKept  ? QStringLiteral("Kept unread %1")
                                  : QStringLiteral("Skipped %1"))
                     .arg(note.m_strWhat));
        if (note.m_bDamaged)
            damaged = true;
        else
            (note.m_bMusic ? keptMusic : keptPictures) |= note.m_bKept;
        if (note.m_bDropped) m_unloaded.append(note.m_strWhat);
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
        if (damaged)
            text += QStringLiteral("\nDamaged pictures stay in the project as they were stored and are "
                                   "written back so until they are changed.");
        if (keptMusic)
            text += QStringLiteral("\nKept music files stay in the project as they were stored; no video is "
                                   "made until their files can be read again.");
        if (!read)
            text +=
                QStringLiteral("\nThe file ends early or lacks a required element; the rest was not read.");
        ShowMessage(text, kMessageCaption, kMbOk, kMbIconWarning);
    }
    // The adds that built it mark a change; what was read is the file, so nothing changed yet,
    // unless the opening dropped part of it: then the project differs from its file.
    m_bModified = m_unloaded.isEmpty() ? 0 : 1;
    return read;
}
