#pragma once

#include "app/pages/output/makevideojob.h"
#include "messages/messagewindow.h"
#include "platform/progressscale.h"
#include "render/makevideorun.h"

#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CProjectDocument;
class CReportList;
class CSkinButton;
class CTimeLeftDisplay;
class CTabBurn;
class IMakeVideoJob;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// The progress slice of one slideshow of the run: where it starts in the whole run (0..kProgressMax)
// and its share of all frames.
struct CVideoProgressBlock
{
    static constexpr int kKind = 5;
    int m_nKind = kKind;
    int m_nIndex = 0; // the slideshow's index in the project
    int m_nBase = 0;
    float m_fScale = 0;
};

// The output page: the output folder and its drive's free space, the output profile and its
// settings, and "Create Video Files", which runs the make-video run on a worker thread and turns
// into "Cancel" meanwhile. The worker never touches a widget: what it reports reaches the page by
// queued calls, and its per-frame progress is shown by a UI-thread timer. Works on the document it
// is handed.
// UI thread only, but for the busy and cancelling flags, the progress values the encodes store and
// the result the worker hands over.
class CTabBurn : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kProgressShowMs = 33; // the bar moves at most ~30 times a second
    static constexpr int kShutdownSeconds = 10;
    static constexpr int kSettingRows = 10;
    static constexpr const char* kCreateText = "Create Video Files";
    static constexpr const char* kCancelText = "Cancel";
    static constexpr const char* kNoProfileText = "No output profile could be read";

    explicit CTabBurn(QWidget* parent, CProjectDocument& document);
    ~CTabBurn() override;

    // What the page shows comes from the open project: its folder, space and settings. The main
    // dialog calls this each time the page is shown, and while it shows after New, Open and Settings.
    void OnPageShown();
    // Its steps, each also called on its own.
    void ShowOutputFolder();
    bool CheckOutputDiskSpace();
    void FillAdvancedSettings();
    // Asks a running run to stop and returns at once; the Create button is disabled until the
    // worker's end arrives and finishes the cancel. Then UM_MAKE_VIDEO_BUSY (ended) tells the main
    // dialog that the run is over.
    void CancelMakeVideo();
    bool IsMakingVideo() const { return m_bBusy.load(); }

    // The settings list applied to the current profile and the project's frame rate.
    void ApplyAdvancedSettings();
    void UpdateFreeSpace(const QString& folder);

    // The whole-run position while several slideshows encode at once: the share of all frames
    // done, from each slideshow's progress value (values[i] for blocks[i]).
    static int WholeRunProgress(const std::vector<int>& values,
                                const std::vector<CVideoProgressBlock>& blocks);
    // One block per slideshow of the project, in order.
    static std::vector<CVideoProgressBlock> ProgressBlocksOf(const CProjectDocument& doc);

    // The working copies of the project's pictures that its thumbnails or their headers found
    // unreadable, in project order.
    static QStringList UnreadablePicturesOf(const CProjectDocument& doc);
    // What stands at the names the run's videos take (the slideshows' output files, named first).
    static QStringList FilesTheRunReplaces(const CProjectDocument& doc);

    const CMakeVideoResult& LastResult() const { return m_lastResult; }
    bool IsCancelling() const { return m_bCancelling.load(); }

private:
    void CreateControls();
    void CreateSettingsControls();
    void LayoutControls();
    void SetupAdvancedSettingsColumns();
    void FillProfiles();
    void OnBrowse();
    void OnProfileChanged(int index);
    void OnAdvancedSettingChanged();
    // The project counts at the current profile's frame rate ("29.97" or "25"; any other keeps it).
    void ApplyProfileFrameRate();
    void OnCreateVideoFiles();

    // tabburnrun.cpp: the run.
    // Says what would fail the run at once (no profile, music that cannot be read); true: no run.
    bool RefuseRunThatCannotWork();
    // True when the run may go on: no file stands at a video's name, or the user wants them replaced.
    bool ConfirmReplacedFiles();
    void NameUnreadablePictures();
    void StartMakeVideo();
    void CancelFromButton();
    void MakeVideoWorker();
    void ShowProgress();
    void HandleWorkerResult();
    void OnRunEnded(const CMakeVideoResult& result);
    void RestoreIdle(int result);
    void ReportResult(const CMakeVideoResult& result, bool shutdown);
    void RunPowerOffCountdown();
    void FinishCancel();

    CProjectDocument& m_document;
    QProgressBar* m_pProgress = nullptr;
    std::vector<CVideoProgressBlock> m_progress; // each slideshow's share of the bar; UI thread only
    std::atomic<bool> m_bBusy{false};
    std::atomic<bool> m_bCancelling{false};
    std::vector<std::atomic<int>> m_slideshowProgress; // each slideshow's last value, set by the encodes
    bool m_bCancelFromButton = false;                  // the cancel ends with "STOPED!"
    QLabel* m_pFreeSpace = nullptr;
    QLineEdit* m_pOutputFolder = nullptr;
    QCheckBox* m_pShutdown = nullptr;
    CSkinButton* m_pCreate = nullptr;
    QLabel* m_pFolderLabel = nullptr;
    CSkinButton* m_pBrowse = nullptr;
    CTimeLeftDisplay* m_pTimeLeft = nullptr;
    QString m_strOutputFolder;
    QLabel* m_pStatus = nullptr;
    QProgressBar* m_pFreeSpaceBar = nullptr;
    CReportList* m_pSettings = nullptr;
    QComboBox* m_pProfile = nullptr;
    QLabel* m_pProfileLabel = nullptr;
    QLabel* m_pSettingsLabel = nullptr;
    std::array<QStringList, kProfileParameterCount> m_settingValues; // by ProfileParameterIndex

    QTimer m_progressTimer;
    std::unique_ptr<IMakeVideoJob> m_job;
    std::thread m_worker;
    CMakeVideoWorkerEvents m_workerEvents; // the worker's end, queued to HandleWorkerResult
    bool m_bWorkerEnded = false;           // UI thread: the result is being handled
    std::mutex m_resultMutex;              // guards the worker's result until the UI thread takes it
    CMakeVideoResult m_workerResult;
    CMakeVideoResult m_lastResult;
    QStringList m_namedUnreadable; // told before the run: not listed again after it
};
