#pragma once

#include "model/pictureadding.h"
#include "model/refusedfiles.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <atomic>
#include <deque>
#include <memory>
#include <thread>

class CProjectDocument;
class CSlideshow;
class CThumbnailWorker;
class QDeadlineTimer;
class QImage;

// The picture extensions the folder import takes: the text after the last '.' (the whole name
// without one), lower-cased, is an extension of a format the program opens (ImageFormatOpens).
bool IsImportablePicture(const QString& path);

// The full paths of the importable files directly in the folder (no sub-folders), in name order as a
// file manager shows them (CompareNamesNaturally). Any thread: the process's current directory is
// left alone. A folder that cannot be read gives none.
QStringList ListPictureFiles(const QString& folder);

// The slideshow name a folder gives: its last path element; a root gives the path without its
// trailing separator.
QString FolderSlideshowName(const QString& folder);

// A name the project takes for a new slideshow: the name itself or, while it is taken, with "+"
// appended. Empty when none can be had: the project is full, or the name is long enough that the
// project's cut to 15 characters would take the "+" away again.
QString NewImportSlideshowName(const CProjectDocument& document, const QString& name);

// What an import of folders came to.
struct CFolderImportOutcome
{
    bool m_bAdded = false;     // a folder became a slideshow
    bool m_bOverLimit = false; // the output size limit stopped the import
    // Why each folder that found no room or no new name was given up, told when the import ends:
    // a box while it runs would hold a close request of the user's.
    QStringList m_givenUp;
    // The picture files that could not be loaded, each with its reason.
    CRefusedFiles m_refused{QStringLiteral("picture")};
};

// What one folder's fill came to.
enum class FolderFill : int
{
    Added = 0,      // pictures went in
    NoPictures = 1, // none did: the slideshow is gone again
    OverLimit = 2,  // the output size limit was passed
};

// One folder's slideshow: named after the folder, filled with its pictures in order until the
// first picture that passes the output size limit (left out, and the fill ends), given default music, or
// dropped again when no picture went in. Its cover bitmap is left to the caller (a large first picture takes
// a while to scale).
class CFolderSlideshowFill
{
public:
    CFolderSlideshowFill(CProjectDocument& document, QString folder, QStringList files,
                         CFolderImportOutcome& outcome);
    // Makes the slideshow; false when the folder ends here (no files, or given up: the outcome
    // keeps the message).
    bool Begin();
    // Adds pictures until the deadline; true when every file has been tried.
    bool AddUntil(const QDeadlineTimer& deadline);
    FolderFill Finish();
    // After Finish: the slideshow when it kept pictures, else null.
    CSlideshow* Filled() const { return m_pFilled; }

private:
    CProjectDocument& m_document;
    QString m_strFolder;
    QStringList m_files;
    CFolderImportOutcome& m_outcome;
    CSlideshow* m_pSlideshow = nullptr; // kept alive by the project even once removed
    CSlideshow* m_pFilled = nullptr;
    std::unique_ptr<CPictureAdding> m_pAdding; // while the slideshow takes pictures
};

// AddFolderAsSlideshow in one go, with the outcome CFolderSlideshowFill::Finish gives.
FolderFill AddFolderAsSlideshow(CProjectDocument& document, const QString& folder, const QStringList& files,
                                CFolderImportOutcome& outcome);

// Imports folders as one slideshow each, in order, without holding up the UI thread: a worker lists
// the folders, the UI thread adds the pictures in steps of a few milliseconds between its other
// events, and another worker scales each new slideshow's cover. Done is emitted once at the end.
// UI thread; dropping the object stops the run (not from a handler of Done connected directly).
class CFolderImport : public QObject
{
    Q_OBJECT
public:
    static constexpr int kStepMilliseconds = 8;

    CFolderImport(CProjectDocument& document, QStringList folders);
    ~CFolderImport() override;
    CFolderImport(const CFolderImport&) = delete;
    CFolderImport& operator=(const CFolderImport&) = delete;

    void Start();
    bool IsDone() const { return m_bDone; }
    const CFolderImportOutcome& Outcome() const { return m_outcome; }

signals:
    void Done();

private:
    struct CListedFolder
    {
        QString m_strFolder;
        QStringList m_files;
    };
    struct CCoverJob
    {
        CSlideshow* m_pSlideshow;
        QString m_strPicture; // the working copy it was asked for
    };
    void ListFolders();
    void OnListed(CListedFolder folder);
    void OnListingDone();
    void Step();
    bool StepFolders(const QDeadlineTimer& deadline);
    void EndFills();
    void QueueCover(CSlideshow* slideshow);
    void StartNextCover();
    void OnCover(const QImage& cover);
    void OnCoverDone();
    void TryEnd();

    CProjectDocument& m_document;
    const QStringList m_folders;
    CFolderImportOutcome m_outcome;
    std::deque<CListedFolder> m_listed;
    std::unique_ptr<CFolderSlideshowFill> m_pFill;
    std::deque<CCoverJob> m_covers; // the front one is being made while m_bCoverRunning
    std::unique_ptr<CThumbnailWorker> m_pCoverWorker;
    unsigned m_nCoverGeneration = 0;
    bool m_bCoverRunning = false;
    QTimer m_stepTimer;
    bool m_bListingDone = false;
    bool m_bFillsDone = false;
    bool m_bInStep = false; // a message box inside a step runs the event loop: no step re-enters
    bool m_bDone = false;
    std::atomic<bool> m_bStop{false};
    std::thread m_lister;
};
