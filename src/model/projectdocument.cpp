#include "model/projectdocument.h"

#include "model/framecount.h"

#include "model/audiolength.h"
#include "model/folderops.h"
#include "model/log.h"
#include "model/musicpreview.h"
#include "model/tempnames.h"
#include "platform/apppath.h"
#include "platform/crtrand.h"
#include "platform/regularfile.h"
#include "platform/textnum.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <mutex>

CProjectDocument g_Project;

CProjectDocument::CProjectDocument()
{
    // One seed per run: documents made later (tools, tests) must not reseed the draws.
    static std::once_flag seeded;
    std::call_once(seeded, [] { SeedRandFromTime(); });
}

CProjectDocument::~CProjectDocument() = default;

CSlideshow* CProjectDocument::GetSlideshow(int index) const
{
    return index >= 0 && index < GetSlideshowCount() ? m_slideshows[index].get() : nullptr;
}

int CProjectDocument::IndexOfSlideshow(const CSlideshow* slideshow) const
{
    for (int i = 0; slideshow && i < GetSlideshowCount(); ++i)
        if (m_slideshows[size_t(i)].get() == slideshow) return i;
    return -1;
}

QString CProjectDocument::NewSlideshowName() const
{
    for (int n = GetSlideshowCount();; ++n) {
        const QString name = QStringLiteral("Slideshow_%1").arg(n);
        if (std::none_of(m_slideshows.begin(), m_slideshows.end(),
                         [&](auto& s) { return s->m_strName == name; }))
            return name;
    }
}

bool CProjectDocument::IsUsableSlideshowName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(0)) && name != QLatin1String(".") && name != QLatin1String("..");
}

int CProjectDocument::AddSlideshow(const QString& requested)
{
    const QString name = requested.left(kMaxSlideshowName);
    m_bModified = 1;
    if (std::any_of(m_slideshows.begin(), m_slideshows.end(), [&](auto& s) { return s->m_strName == name; }))
        return 1;
    if (!IsUsableSlideshowName(name)) return 1;
    if (GetSlideshowCount() >= kMaxSlideshows) {
        TellSlideshowLimit();
        return 1;
    }
    m_bStructureChanged = true;
    m_slideshows.push_back(std::make_unique<CSlideshow>(*this, name, m_paths.m_strWorkingFolder));
    m_nCurSlideshow = GetSlideshowCount() - 1;
    RenumberSlideshows();
    return 0;
}

int CProjectDocument::RemoveSlideshow(int index)
{
    if (index < 0 || index >= GetSlideshowCount()) return 1;
    m_bStructureChanged = true;
    m_bModified = 1;
    if (index == 0 && GetSlideshowCount() > 1) KeepMusicFirst();
    m_retiredSlideshows.push_back(std::move(m_slideshows[index]));
    m_slideshows.erase(m_slideshows.begin() + index);
    if (m_nCurSlideshow >= index && m_nCurSlideshow != 0) --m_nCurSlideshow;
    if (m_slideshows.empty()) m_nCurSlideshow = -1;
    RenumberSlideshows();
    return 0;
}

void CProjectDocument::RemoveAllSlideshows()
{
    while (!m_slideshows.empty())
        RemoveSlideshow(0);
}

int CProjectDocument::MoveSlideshowUp(int index)
{
    if (index < 0 || index >= GetSlideshowCount()) return 1;
    m_bModified = 1;
    m_bStructureChanged = true;
    if (index == 0) return 0;
    if (m_nCurSlideshow == index) --m_nCurSlideshow;
    if (index == 1) KeepMusicFirst();
    std::swap(m_slideshows[index], m_slideshows[index - 1]);
    RenumberSlideshows();
    return 0;
}

int CProjectDocument::MoveSlideshowDown(int index)
{
    if (index < 0 || index >= GetSlideshowCount()) return 1;
    m_bModified = 1;
    m_bStructureChanged = true;
    if (index == GetSlideshowCount() - 1) return 0;
    if (m_nCurSlideshow == index) ++m_nCurSlideshow;
    if (index == 0) KeepMusicFirst();
    std::swap(m_slideshows[index], m_slideshows[index + 1]);
    RenumberSlideshows();
    return 0;
}

int CProjectDocument::RenameSlideshow(const QString& oldName, const QString& requested)
{
    m_bStructureChanged = true;
    // The name is a file base name: held to the length of new names, never empty or a path.
    const QString newName = requested.left(kMaxSlideshowName);
    if (!IsUsableSlideshowName(newName)) return -1;
    if (std::any_of(m_slideshows.begin(), m_slideshows.end(),
                    [&](auto& s) { return s->m_strName == newName; }))
        return -1;
    auto it = std::find_if(m_slideshows.begin(), m_slideshows.end(),
                           [&](auto& s) { return s->m_strName == oldName; });
    if (it == m_slideshows.end()) return -1;
    (*it)->SetName(newName);
    m_bModified = 1;
    return 0;
}

void CProjectDocument::KeepMusicFirst()
{
    // The project's music is slideshow 0's list: it goes to the slideshow that takes that place,
    // in its order; the other list goes with the one that leaves it.
    CSlideshow& leaving = *m_slideshows[0];
    CSlideshow& coming = *m_slideshows[1];
    std::swap(leaving.m_audioFiles, coming.m_audioFiles);
    leaving.RecalcAudioStartTimes();
    coming.RecalcAudioStartTimes();
}

void CProjectDocument::RenumberSlideshows()
{
    for (int i = 0; i < GetSlideshowCount(); ++i)
        m_slideshows[i]->SetListIndex(i);
}

void CProjectDocument::ApplySettingToAllImages()
{
    m_bModified = 1;
    for (auto& slideshow : m_slideshows) {
        for (auto& image : slideshow->m_images)
            image->m_setting.CopyFrom(m_defaultSetting);
        slideshow->RecalcFrames();
    }
    EstimateOutputSize();
}

void CProjectDocument::ApplyFrameRateToAllImages()
{
    m_bModified = 1;
    for (auto& slideshow : m_slideshows) {
        for (auto& image : slideshow->m_images)
            image->m_setting.m_nFrameRateIndex = m_defaultSetting.m_nFrameRateIndex;
        slideshow->RecalcFrames();
    }
    EstimateOutputSize();
}

void CProjectDocument::EstimateOutputSize(bool warn)
{
    long long frames = 0;
    for (auto& slideshow : m_slideshows)
        frames += slideshow->GetTotalFrames();
    m_nTotalFrames = int(std::min<long long>(frames, INT_MAX));
    const COutputProfile* profile = m_outputProfiles.GetCurrentProfile();
    if (!profile) return;
    const int video = Atoi(profile->GetValueText(kProfileVideoBitRate));
    const int audio = Atoi(profile->GetValueText(kProfileAudioBitRate));
    const float perSecond = float((double(video) + double(audio)) * double(1.05f) * (1.0 / 8192));
    m_fEstimatedSizeMB = float(double(GetTotalSeconds()) * double(perSecond));
    if (warn && m_fEstimatedSizeMB > kWarnSizeMB) WarnOverSize();
}

int CProjectDocument::GetTotalSeconds() const
{
    return VideoSeconds(m_nTotalFrames, m_defaultSetting.m_nFrameRateIndex);
}

double CProjectDocument::GetFrameRate() const
{
    return FrameRateOf(m_defaultSetting.m_nFrameRateIndex);
}

int CProjectDocument::GetTotalImageCount() const
{
    int count = 0;
    for (auto& slideshow : m_slideshows)
        count += slideshow->GetImageCount();
    return count;
}

void CProjectDocument::SetOutputFileNames()
{
    // Without a readable profile the videos are still named, with the default extension.
    const QString extension = m_outputProfiles.GetOutputExtension();
    for (auto& slideshow : m_slideshows)
        slideshow->SetOutputFile(extension, m_defaultSetting.m_strOutputFolder);
}

QString CProjectDocument::GetSoundtrackPath() const
{
    if (m_slideshows.empty()) return QString();
    const QString joined = m_slideshows[0]->GetJoinedAudioPath();
    return joined.isEmpty() ? m_paths.m_strSilentAudio : joined;
}

void CProjectDocument::ShareSoundtrackPath()
{
    for (size_t i = 1; i < m_slideshows.size(); ++i)
        m_slideshows[i]->m_strJoinedMp2File = m_slideshows[0]->m_strJoinedMp2File;
}

namespace {

QString CleanAbsolute(const QString& folder)
{
    return QDir::cleanPath(QDir(folder).absolutePath());
}

bool PathIsTaken(const QString& path)
{
    QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

bool CProjectDocument::CreateOwnFolder(const QString& folder, QString* error)
{
    if (folder.isEmpty()) return MakeFolderPath(folder, error);
    // Every level made here is ours, from the first one that was missing.
    QStringList missing;
    for (QString level = CleanAbsolute(folder); !PathIsTaken(level);) {
        missing.prepend(level);
        const QString parent = QFileInfo(level).path();
        if (parent == level) break;
        level = parent;
    }
    if (!MakeFolderPath(folder, error)) return false;
    m_createdFolders.append(missing);
    return true;
}

bool CProjectDocument::IsOwnFolder(const QString& folder) const
{
    return !folder.isEmpty() && m_createdFolders.contains(CleanAbsolute(folder));
}

QStringList CProjectDocument::NamedWorkingCopies() const
{
    QStringList named;
    for (const auto& slideshow : m_slideshows)
        for (const auto& image : slideshow->m_images)
            if (image->m_strTempFile != image->m_strOriginalFile) named << image->m_strTempFile;
    return named;
}

bool CProjectDocument::IsProjectSaved() const
{
    if (!m_strSavedProjectFile.isEmpty() && m_strSavedProjectFile == m_paths.m_strProjectFile) return true;
    // A file at its name, though not this run's, keeps the folders too.
    const QFileInfo file(m_paths.m_strProjectFile);
    return file.exists() || file.isSymLink();
}

void CProjectDocument::NoteSavedCopies(const QString& projectFile)
{
    m_strSavedProjectFile = projectFile;
    // Its slideshows' covers go with it: drawn again when missing, but never taken from it.
    m_workingCopies.NoteNamedBySaved(KeptFiles());
}

bool CProjectDocument::CopyToFolder(const QString& folder, QString& path, QString& reason)
{
    // A project file may name anything: only a regular file is read, so a FIFO cannot hold the move.
    std::string read;
    QString why;
    if (!ReadRegularFile(path, read, &why)) {
        reason = QStringLiteral("%1: %2").arg(path, why);
        return false;
    }
    const QByteArray bytes = QByteArray::fromStdString(read);
    const QString copy = m_workingCopies.Create(folder, CWorkingCopies::StemOf(path),
                                                QFileInfo(path).suffix(), bytes, &reason);
    if (copy.isEmpty()) return false;
    path = copy;
    return true;
}

bool CProjectDocument::MoveWorkingFolder(const QString& newWorkingFolder, CFolderMove* report)
{
    CFolderMove ignored;
    CFolderMove& move = report ? *report : ignored;
    // A folder by a relative name would depend on where the program was started.
    if (newWorkingFolder.isEmpty() || QDir::isRelativePath(newWorkingFolder)) {
        move.m_strError =
            QStringLiteral("Can not create the folder %1: not a full path").arg(newWorkingFolder);
        return false;
    }
    const QString newTemp = JoinPath(newWorkingFolder, QStringLiteral("temp"));
    const QString oldTemp = m_defaultSetting.m_strTempFolder;
    if (CleanAbsolute(newTemp) == CleanAbsolute(oldTemp)) return true;
    // A temp folder cannot move into itself.
    if (IsInsideFolder(newTemp, oldTemp) || IsInsideFolder(oldTemp, newTemp)) {
        move.m_strError = QStringLiteral("The working folder %1 lies inside the temp folder %2 or holds it")
                              .arg(newWorkingFolder, oldTemp);
        WriteLog(move.m_strError);
        return false;
    }
    const QStringList before = m_createdFolders;
    QStringList made;
    const auto undo = [&] {
        for (const QString& path : made)
            m_workingCopies.RemoveIfUnneeded(path);
        for (qsizetype i = m_createdFolders.size() - 1; i >= before.size(); --i)
            RemoveEmptyFolder(m_createdFolders[i]);
        m_createdFolders = before;
    };
    // The folder the user typed is named when it is the one that cannot be made.
    if (!CreateOwnFolder(newWorkingFolder, &move.m_strError) || !CreateOwnFolder(newTemp, &move.m_strError)) {
        WriteLog(move.m_strError);
        undo();
        return false;
    }
    // Copies, never moves: the files a saved project names stay whole until the project is saved
    // with the new ones, and a kill at any moment leaves one complete set named. Each picture
    // gets a copy of its own, also where two pictures of an older project shared one.
    struct CPlanned
    {
        CSlideImageItem* m_pPicture;
        QString m_strTemp, m_strEdited;
    };
    std::vector<CPlanned> planned;
    QString reason;
    for (const auto& slideshow : m_slideshows) {
        for (const auto& image : slideshow->m_images) {
            CPlanned plan{image.get(), image->m_strTempFile, image->m_strEditedFile};
            const bool ownCopy =
                plan.m_strTemp != image->m_strOriginalFile && m_workingCopies.IsOwn(plan.m_strTemp);
            if (ownCopy && !CopyToFolder(newTemp, plan.m_strTemp, reason)) break;
            if (ownCopy) made << plan.m_strTemp;
            if (plan.m_strEdited == image->m_strTempFile) plan.m_strEdited = plan.m_strTemp;
            planned.push_back(std::move(plan));
        }
        if (!reason.isEmpty()) break;
    }
    if (!reason.isEmpty()) {
        move.m_strError =
            QStringLiteral("Can not copy the working files from %1 to %2: %3").arg(oldTemp, newTemp, reason);
        WriteLog(move.m_strError);
        undo();
        return false;
    }
    std::vector<std::pair<CSlideshow*, QByteArray>> covers;
    for (const auto& slideshow : m_slideshows) {
        QFile cover(slideshow->m_strCoverFile);
        if (m_workingCopies.IsMadeHere(cover.fileName()) && cover.open(QIODevice::ReadOnly))
            covers.emplace_back(slideshow.get(), cover.readAll());
    }
    m_defaultSetting.SetFolders(newWorkingFolder);
    for (auto& slideshow : m_slideshows)
        slideshow->SetTempFolder(newTemp);
    for (const CPlanned& plan : planned) {
        plan.m_pPicture->m_strTempFile = plan.m_strTemp;
        plan.m_pPicture->m_strEditedFile = plan.m_strEdited;
    }
    // A cover is drawn again when it is missing: one that cannot be written is no failure.
    for (const auto& [slideshow, bytes] : covers)
        if (WriteRebuildableFile(slideshow->m_strCoverFile, bytes))
            m_workingCopies.Record(slideshow->m_strCoverFile);
    m_workingCopies.RemoveUnneeded(KeptFiles());
    // The old folder goes only when this run made it and nothing else is left in it; the copies a
    // saved project names are no news to the user.
    const FolderEntryFilter notOurs = [&](const QString& name, bool isFolder) {
        return isFolder || !m_workingCopies.IsOwn(JoinPath(oldTemp, name));
    };
    move.m_stayed = FolderEntryNames(oldTemp, notOurs);
    if (!move.m_stayed.isEmpty()) {
        move.m_strStayedIn = oldTemp;
        WriteLog(QStringLiteral("Left in %1 what the program did not make: %2")
                     .arg(oldTemp, move.m_stayed.join(QStringLiteral(", "))));
    } else if (IsOwnFolder(oldTemp)) {
        RemoveEmptyFolder(oldTemp);
    }
    // The project file names the folders and the copies in them.
    m_bModified = 1;
    return true;
}

QStringList CProjectDocument::KeptFiles() const
{
    QStringList kept = NamedWorkingCopies();
    for (const auto& slideshow : m_slideshows)
        kept << slideshow->m_strCoverFile;
    return kept;
}

void CProjectDocument::DeleteUnsavedProjectFolders()
{
    // Only what this run made and no project file names; never by a file's name.
    m_workingCopies.RemoveUnneeded();
    if (IsProjectSaved()) return;
    for (const QString& folder :
         {m_defaultSetting.m_strTempFolder, m_defaultSetting.m_strOutputFolder, m_paths.m_strWorkingFolder})
        if (IsOwnFolder(folder)) RemoveEmptyFolder(folder);
}

void CProjectDocument::RemoveEmptyOwnFolders()
{
    for (const QString& folder :
         {m_defaultSetting.m_strTempFolder, m_defaultSetting.m_strOutputFolder, m_paths.m_strWorkingFolder})
        if (IsOwnFolder(folder)) RemoveEmptyFolder(folder);
}

int CProjectDocument::GetAudioLengthSeconds(const QString& path) const
{
    return QueryAudioLengthSeconds(m_paths.m_strAppFolder, path);
}
