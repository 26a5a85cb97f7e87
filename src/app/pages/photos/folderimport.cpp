/*
 * Turns folders of pictures into slideshows while the UI stays responsive. A lister thread reads
 * the folders in turn and queues their file lists to the UI thread, where Step fills one slideshow
 * after another in short slices; the document is changed on that thread alone. Filled slideshows
 * then queue for their covers, which the thumbnail worker makes one at a time. Done is emitted
 * once, when filling is over and the cover queue is empty. AddFolderAsSlideshow runs the same fill
 * in a single blocking call.
 */
#include "app/pages/photos/folderimport.h"

#include "platform/handoffsync.h"

#include "app/pages/photos/thumbnailworker.h"
#include "imagekit/imageformat.h"
#include "imagekit/ximage.h"
#include "model/audiolength.h"
#include "model/folderops.h"
#include "model/projectdocument.h"
#include "model/projectnotify.h"
#include "platform/nameorder.h"
#include "platform/uiservices.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

namespace {

QString FolderGivenUpText(const QString& folder, bool projectFull)
{
    const QString reason =
        projectFull
            ? QStringLiteral("the project already holds %1 slideshows!").arg(CProjectDocument::kMaxSlideshows)
            : QStringLiteral("its name is taken and no new slideshow name can be made from it!");
    // Both texts go in with one arg call, which replaces the markers in a single pass: a folder
    // name containing "%2" is left as it is.
    return QStringLiteral("The folder %1 is not imported: %2").arg(folder, reason);
}

// The comparison is exact, so "Trip" and "trip" count as two names.
bool IsSlideshowNameTaken(const CProjectDocument& document, const QString& name)
{
    return std::any_of(document.m_slideshows.begin(), document.m_slideshows.end(),
                       [&](const auto& slideshow) { return slideshow->GetName() == name; });
}

} // namespace

bool IsImportablePicture(const QString& path)
{
    // The last dot counts: "a.b.JPG" gives "jpg". Without a dot lastIndexOf returns -1 and the
    // whole text is looked up as the extension.
    const QString extension = path.mid(path.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    return ImageFormatOpens(ImageFormatFromExtension(extension));
}

// Lists the folder itself without its subfolders. It runs on the lister thread during an import,
// so it must stay free of the document and of widgets.
QStringList ListPictureFiles(const QString& folder)
{
    QStringList files;
    if (folder.isEmpty()) return files;
    // Plain files only: a pipe or device named like a picture would block whoever opens it.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString path = it.next();
        // The name is tested first, which spares the file query for everything that is no picture.
        // isFile follows links, so a link to a picture file is accepted.
        if (IsImportablePicture(it.fileName()) && it.fileInfo().isFile()) files.append(path);
    }
    // The file system's own order is that of its directory blocks: users expect the names in order.
    SortPathsByName(files);
    return files;
}

// "/photos/Trip" gives "Trip". A path ending in a slash has no last part to take and gives the
// whole path without that slash.
QString FolderSlideshowName(const QString& folder)
{
    if (folder.endsWith(QLatin1Char('/'))) return folder.chopped(1);
    return folder.mid(folder.lastIndexOf(QLatin1Char('/')) + 1);
}

// Adds "+" until the name is free: with "Trip" and "Trip+" taken the result is "Trip++". An empty
// result means that the project is full or that no name within the length limit is left.
QString NewImportSlideshowName(const CProjectDocument& document, const QString& name)
{
    if (document.GetSlideshowCount() >= CProjectDocument::kMaxSlideshows) return {};
    QString candidate = name;
    for (;;) {
        // The shortened form is what gets tested and returned, so an overlong folder name is
        // checked in the form the slideshow would really carry.
        const QString kept = candidate.left(CProjectDocument::kMaxSlideshowName);
        if (CProjectDocument::IsUsableSlideshowName(kept) && !IsSlideshowNameTaken(document, kept))
            return kept;
        // One more "+" would fall to the cut: no name can be had.
        if (candidate.size() >= CProjectDocument::kMaxSlideshowName) return {};
        candidate += QLatin1Char('+');
    }
}

CFolderSlideshowFill::CFolderSlideshowFill(CProjectDocument& document, QString folder, QStringList files,
                                           CFolderImportOutcome& outcome)
    : m_document(document), m_strFolder(std::move(folder)), m_files(std::move(files)), m_outcome(outcome)
{
}

// False means there is nothing to fill and no slideshow was made. A folder without pictures is
// passed over silently, while one that could not get a slideshow is added to the outcome with its
// reason.
bool CFolderSlideshowFill::Begin()
{
    if (m_files.isEmpty()) return false;
    // Read before the attempt, so that the reason given matches the state in which the folder was
    // turned away.
    const bool full = m_document.GetSlideshowCount() >= CProjectDocument::kMaxSlideshows;
    const QString name = NewImportSlideshowName(m_document, FolderSlideshowName(m_strFolder));
    if (name.isEmpty() || m_document.AddSlideshow(name) != 0) {
        m_outcome.m_givenUp.append(FolderGivenUpText(m_strFolder, full));
        return false;
    }
    // AddSlideshow has put the new slideshow last. The document owns it; this pointer merely marks
    // which one is being filled.
    m_pSlideshow = m_document.m_slideshows.back().get();
    // Holds back the cover while pictures are added. Finish lifts this, and the cover is then made
    // once for the finished slideshow.
    m_pSlideshow->m_bCoverDeferred = true;
    m_pAdding = std::make_unique<CPictureAdding>(m_document, *m_pSlideshow, m_files, m_outcome.m_refused,
                                                 CPictureAdding::SearchPath::Keep);
    return true;
}

// True means that no more pictures will be added; false means that time ran out and the next call
// carries on where this one stopped.
bool CFolderSlideshowFill::AddUntil(const QDeadlineTimer& deadline)
{
    if (!m_pAdding) return true;
    bool more = true;
    // The UI runs between steps: a slideshow deleted meanwhile takes no more pictures.
    while (more && !deadline.hasExpired())
        more = m_document.IndexOfSlideshow(m_pSlideshow) >= 0 && m_pAdding->AddNext();
    return !more;
}

// Ends the bulk adding and decides whether the slideshow stays. One that got no picture is removed
// again, so a folder of unreadable files leaves no empty slideshow behind.
FolderFill CFolderSlideshowFill::Finish()
{
    if (!m_pSlideshow) return FolderFill::NoPictures;
    // Clearing the member makes a second call, or one after a failed Begin, return NoPictures
    // without touching anything.
    CSlideshow* slideshow = std::exchange(m_pSlideshow, nullptr);
    // Has to be asked before m_pAdding is released below.
    const bool overLimit = m_pAdding->ReachedLimit();
    m_pAdding->Finish();
    m_pAdding.reset();
    slideshow->m_bCoverDeferred = false;
    const int index = m_document.IndexOfSlideshow(slideshow);
    if (index >= 0 && slideshow->GetImageCount() > 0) {
        slideshow->AddDefaultMusic();
        m_pFilled = slideshow;
        return overLimit ? FolderFill::OverLimit : FolderFill::Added;
    }
    if (index >= 0) m_document.RemoveSlideshow(index);
    // A limit passed with the first picture still ends the import.
    return overLimit ? FolderFill::OverLimit : FolderFill::NoPictures;
}

FolderFill AddFolderAsSlideshow(CProjectDocument& document, const QString& folder, const QStringList& files,
                                CFolderImportOutcome& outcome)
{
    CFolderSlideshowFill fill(document, folder, files, outcome);
    if (!fill.Begin()) return FolderFill::NoPictures;
    // Without a deadline the call returns when the pictures are used up, so the caller waits for
    // the whole folder.
    fill.AddUntil(QDeadlineTimer(QDeadlineTimer::Forever));
    const FolderFill result = fill.Finish();
    // Sets the index to the value it already has, for the setter's effect: it makes the cover that
    // was held back during the fill.
    if (CSlideshow* slideshow = fill.Filled()) slideshow->SetCoverIndex(slideshow->GetCoverIndex());
    return result;
}

CFolderImport::CFolderImport(CProjectDocument& document, QStringList folders)
    : m_document(document), m_folders(std::move(folders))
{
    m_stepTimer.setSingleShot(true);
    // A zero interval fires on the next pass of the event loop, so waiting input and paint events
    // get their turn between two slices.
    m_stepTimer.setInterval(0);
    connect(&m_stepTimer, &QTimer::timeout, this, &CFolderImport::Step);
    m_pCoverWorker = std::make_unique<CThumbnailWorker>(1);
    connect(
        m_pCoverWorker.get(), &CThumbnailWorker::ThumbnailReady, this,
        [this](const CThumbnailWorker::CResult& result) {
            HandoffArrived();
            OnCover(result.m_thumbnail);
        },
        Qt::QueuedConnection);
    connect(m_pCoverWorker.get(), &CThumbnailWorker::Done, this, &CFolderImport::OnCoverDone,
            Qt::QueuedConnection);
}

CFolderImport::~CFolderImport()
{
    m_bStop = true;
    // The lister uses this object and m_folders, so it has to be gone before they are. The flag
    // above makes it return before its next folder; the one it is reading is finished first.
    if (m_lister.joinable()) m_lister.join();
    // With the worker gone StartNextCover returns at once, so the QueueCover below just adds to
    // m_covers and the loop after it makes the cover.
    m_pCoverWorker.reset();
    // A slideshow half filled keeps what it has and leaves its bulk adding; covers not made yet are
    // made here.
    if (m_pFill) {
        m_pFill->Finish();
        if (CSlideshow* slideshow = m_pFill->Filled()) QueueCover(slideshow);
    }
    // A cover whose making was cut short is included, because a job leaves the queue in
    // OnCoverDone and not when it starts.
    for (const CCoverJob& job : m_covers)
        if (m_document.IndexOfSlideshow(job.m_pSlideshow) >= 0)
            job.m_pSlideshow->SetCoverIndex(job.m_pSlideshow->GetCoverIndex());
}

void CFolderImport::Start()
{
    // The lister stays joinable until the destructor joins it, so a second Start does nothing: one
    // object does one import.
    if (m_lister.joinable() || m_bDone) return;
    m_lister = std::thread(&CFolderImport::ListFolders, this);
}

void CFolderImport::ListFolders()
{
    for (const QString& folder : m_folders) {
        if (m_bStop) return;
        // The call queued below carries its own copy of the list, so the two threads share no
        // list.
        CListedFolder listed{folder, ListPictureFiles(folder)};
        QMetaObject::invokeMethod(
            this, [this, listed] { OnListed(listed); }, Qt::QueuedConnection);
    }
    // Queued after the lists and delivered in that order, so m_bListingDone becomes true once they
    // have all arrived.
    QMetaObject::invokeMethod(
        this, [this] { OnListingDone(); }, Qt::QueuedConnection);
}

void CFolderImport::OnListed(CListedFolder folder)
{
    if (m_bDone) return;
    m_listed.push_back(std::move(folder));
    // A list that arrives while a step is running just waits in m_listed, where that step's loop
    // finds it.
    if (!m_bInStep) m_stepTimer.start();
}

void CFolderImport::OnListingDone()
{
    m_bListingDone = true;
    // Needed even when nothing is waiting: the step then finds the queue empty and ends the
    // filling, which nothing else would do for an import without folders.
    if (!m_bInStep && !m_bDone) m_stepTimer.start();
}

void CFolderImport::Step()
{
    // Events may be handled while pictures are added, and a nested call would work on the same
    // m_pFill.
    if (m_bInStep || m_bDone) return;
    m_bInStep = true;
    const bool more = StepFolders(QDeadlineTimer(kStepMilliseconds));
    m_bInStep = false;
    // No restart when the step ran out of lists: OnListed or OnListingDone starts the timer again.
    if (more && !m_bDone) m_stepTimer.start();
}

// Returns true when another slice is wanted, false when it must wait for the lister or the filling
// has ended. A fill cut off by the deadline stays in m_pFill, and the next slice continues it.
bool CFolderImport::StepFolders(const QDeadlineTimer& deadline)
{
    for (;;) {
        if (!m_pFill) {
            if (m_listed.empty()) {
                if (m_bListingDone) EndFills();
                return false;
            }
            CListedFolder next = std::move(m_listed.front());
            m_listed.pop_front();
            m_pFill = std::make_unique<CFolderSlideshowFill>(m_document, std::move(next.m_strFolder),
                                                             std::move(next.m_files), m_outcome);
            // Any reason is already in m_outcome. The loop goes straight to the next folder, so a
            // row of folders without pictures costs no extra slices.
            if (!m_pFill->Begin()) {
                m_pFill.reset();
                continue;
            }
        }
        if (!m_pFill->AddUntil(deadline)) return true;
        const FolderFill result = m_pFill->Finish();
        if (CSlideshow* slideshow = m_pFill->Filled()) QueueCover(slideshow);
        m_pFill.reset();
        if (result == FolderFill::Added) m_outcome.m_bAdded = true;
        if (result == FolderFill::OverLimit) {
            // The limit holds for the whole import, so the folders still waiting are dropped and
            // not tried.
            m_outcome.m_bOverLimit = true;
            EndFills();
            return false;
        }
        // Time left after a finished folder goes to the next one, so several small folders can
        // share a slice.
        if (deadline.hasExpired()) return true;
    }
}

// Ends the adding but not always the import: covers may still be outstanding, and then the last
// OnCoverDone brings the end through TryEnd.
void CFolderImport::EndFills()
{
    m_bFillsDone = true;
    m_bStop = true;
    m_stepTimer.stop();
    m_listed.clear();
    TryEnd();
}

void CFolderImport::QueueCover(CSlideshow* slideshow)
{
    CSlideImageItem* picture = nullptr;
    if (slideshow->GetCoverImage(picture) != 0) return;
    // The picture's path is kept with the job so that OnCover can tell whether the slideshow still
    // has the same cover picture.
    m_covers.push_back({slideshow, picture->m_strTempFile});
    StartNextCover();
}

void CFolderImport::StartNextCover()
{
    // One request at a time, since OnCover and OnCoverDone take the front job to be the one being
    // made.
    if (m_bCoverRunning || m_covers.empty() || !m_pCoverWorker) return;
    m_bCoverRunning = true;
    CThumbnailWorker::CRequest request;
    request.m_nGeneration = ++m_nCoverGeneration;
    request.m_nSizeClass = kCoverThumbnailClass;
    request.m_entries.push_back({0, m_covers.front().m_strPicture});
    m_pCoverWorker->Start(std::move(request));
}

void CFolderImport::OnCover(const QImage& cover)
{
    if (m_covers.empty()) return;
    const CCoverJob& job = m_covers.front();
    CSlideImageItem* picture = nullptr;
    // A cover chosen or changed meanwhile was written by its own setter.
    if (m_document.IndexOfSlideshow(job.m_pSlideshow) < 0 || job.m_pSlideshow->GetCoverImage(picture) != 0 ||
        picture->m_strTempFile != job.m_strPicture)
        return;
    CxImage bitmap;
    QByteArray bytes;
    // A cover that cannot be converted or written is given up without another attempt; OnCoverDone
    // drops its job all the same.
    if (!bitmap.CreateFromQImage(cover) || !bitmap.Encode(bytes, IMAGE_FORMAT_BMP) ||
        !WriteRebuildableFile(job.m_pSlideshow->m_strCoverFile, bytes))
        return;
    m_document.m_bStructureChanged = true;
    NotifyProject(ProjectNotification::CoverChanged);
}

void CFolderImport::OnCoverDone()
{
    HandoffArrived();
    // Removed whether or not a cover came of it, so one bad picture cannot hold up the covers
    // behind it or the end of the import.
    if (!m_covers.empty()) m_covers.pop_front();
    m_bCoverRunning = false;
    StartNextCover();
    TryEnd();
}

// Called after the filling ends and after each cover, so whichever finishes last ends the import.
void CFolderImport::TryEnd()
{
    if (m_bDone || !m_bFillsDone || !m_covers.empty()) return;
    // Set before the signal, so a call that comes back here from a receiver of Done does not emit
    // it again.
    m_bDone = true;
    emit Done();
}
