// The output page's make-video run: the worker, its progress, cancel, the result and the power-off.
#include "app/pages/output/tabburn.h"

#include "platform/handoffsync.h"

#include "app/pages/output/makevideojob.h"
#include "app/pages/output/shellopen.h"
#include "imagekit/ximage.h"
#include "messages/windowroles.h"
#include "model/log.h"
#include "model/projectdocument.h"
#include "platform/localpath.h"
#include "platform/poweroff.h"
#include "platform/uiservices.h"
#include "widgets/skinbutton.h"
#include "widgets/timeleft.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <sys/stat.h>
#include <utility>

namespace {

constexpr int kMaxListedPictures = 20;

QString UnreadablePicturesText(const QStringList& pictures)
{
    QString text = QStringLiteral("These pictures could not be read; their slides show only the background:");
    for (int i = 0; i < std::min<int>(int(pictures.size()), kMaxListedPictures); ++i)
        text += QLatin1Char('\n') + pictures[i];
    if (pictures.size() > kMaxListedPictures)
        text += QString("\n... and %1 more (see the log).").arg(pictures.size() - kMaxListedPictures);
    return text;
}

} // namespace

QStringList CTabBurn::UnreadablePicturesOf(const CProjectDocument& doc)
{
    QStringList pictures;
    for (int i = 0; i < doc.GetSlideshowCount(); ++i) {
        const CSlideshow& slideshow = *doc.GetSlideshow(i);
        for (int j = 0; j < slideshow.GetImageCount(); ++j) {
            const QString& path = slideshow.GetImage(j)->m_strTempFile;
            CImageInfo info;
            // The header alone for pictures no thumbnail has looked at: quick on any project.
            const bool unreadable =
                slideshow.GetImage(j)->m_bUnreadable || !CxImage::ReadInfo(path, IMAGE_FORMAT_UNKNOWN, info);
            if (unreadable && !pictures.contains(path)) pictures.append(path);
        }
    }
    return pictures;
}

bool CTabBurn::RefuseRunThatCannotWork()
{
    QString refusal;
    if (!m_document.m_outputProfiles.GetCurrentProfile()) {
        refusal = m_document.m_outputProfiles.LoadProblemsText();
    } else if (const QStringList music =
                   UnreadableMusicOf(MusicJoinItemsOf(m_document.GetSlideshow(0)->m_audioFiles));
               !music.isEmpty()) {
        refusal = QStringLiteral("These music files can not be read, so no video is made:\n") +
                  music.join(QLatin1Char('\n'));
    }
    if (refusal.isEmpty()) return false;
    for (const QString& line : refusal.split(QLatin1Char('\n')))
        WriteLog(line);
    ShowMessage(refusal, kMessageCaption, kMbOk, kMbIconWarning);
    return true;
}

// Named before the run, so the user may mend them first; the run goes on with what it has.
void CTabBurn::NameUnreadablePictures()
{
    m_namedUnreadable = UnreadablePicturesOf(m_document);
    if (m_namedUnreadable.isEmpty()) return;
    WriteLog(
        QString("Unreadable pictures before the run: %1").arg(m_namedUnreadable.join(QStringLiteral(", "))));
    ShowMessage(UnreadablePicturesText(m_namedUnreadable), kMessageCaption, kMbOk, kMbIconWarning);
}

QStringList CTabBurn::FilesTheRunReplaces(const CProjectDocument& doc)
{
    QStringList files;
    for (int i = 0; i < doc.GetSlideshowCount(); ++i) {
        // The name the run renames its finished video to; a folder there is no file it replaces.
        const QString video = LocalPathOf(doc.GetSlideshow(i)->m_strVideoFile);
        struct stat st;
        if (::lstat(QFile::encodeName(video).constData(), &st) == 0 && !S_ISDIR(st.st_mode) &&
            !files.contains(video))
            files.append(video);
    }
    return files;
}

// One question for the whole run, before anything of it is made: No leaves every file as it is.
bool CTabBurn::ConfirmReplacedFiles()
{
    const QStringList files = FilesTheRunReplaces(m_document);
    if (files.isEmpty()) return true;
    const bool replace =
        ShowMessage(QStringLiteral("These files will be replaced:\n") + files.join(QLatin1Char('\n')),
                    kQueryCaption, kMbYesNo, kMbIconQuestion) == kIdYes;
    if (!replace) WriteLog(QStringLiteral("No video made: %1 kept").arg(files.join(QStringLiteral(", "))));
    return replace;
}

int CTabBurn::WholeRunProgress(const std::vector<int>& values, const std::vector<CVideoProgressBlock>& blocks)
{
    double done = 0;
    for (size_t i = 0; i < std::min(values.size(), blocks.size()); ++i) {
        if (blocks[i].m_nKind != CVideoProgressBlock::kKind) continue;
        done += double(std::min(unsigned(values[i]), unsigned(kProgressMax))) * double(blocks[i].m_fScale);
    }
    return std::min(int(done), int(kProgressMax));
}

std::vector<CVideoProgressBlock> CTabBurn::ProgressBlocksOf(const CProjectDocument& doc)
{
    std::vector<CVideoProgressBlock> blocks;
    const float total = float(std::max(1, doc.GetTotalFrames()));
    int before = 0;
    for (int i = 0; i < doc.GetSlideshowCount(); ++i) {
        const int frames = doc.GetSlideshow(i)->GetTotalFrames();
        CVideoProgressBlock block;
        block.m_nIndex = i;
        block.m_nBase = int(float(before) / total * float(kProgressMax));
        block.m_fScale = float(frames) / total;
        blocks.push_back(block);
        before += frames;
    }
    return blocks;
}

void CTabBurn::StartMakeVideo()
{
    CMakeVideoRequest request = MakeVideoRequestOf(m_document, m_strOutputFolder);
    m_progress = ProgressBlocksOf(m_document);
    m_pCreate->setText(QString::fromLatin1(kCancelText));
    m_pTimeLeft->Reset(int(m_document.GetTotalSeconds() * 1.5));
    m_pTimeLeft->Start();
    m_pStatus->setText(QStringLiteral("Making Video Files..."));
    m_pProgress->setValue(0);
    m_pBrowse->setEnabled(false);
    m_slideshowProgress = std::vector<std::atomic<int>>(m_progress.size());
    m_bBusy = true;
    m_bWorkerEnded = false;
    m_job = CreateMakeVideoJob(std::move(request));
    // Encoder threads, several at once: only each slideshow's value is kept; the timer shows the sum.
    m_job->SetProgress([this](int slideshow, int value) {
        if (slideshow >= 0 && slideshow < int(m_slideshowProgress.size()))
            m_slideshowProgress[size_t(slideshow)].store(value);
    });
    m_progressTimer.start();
    m_worker = std::thread(&CTabBurn::MakeVideoWorker, this);
    SendMakeVideoBusy(false);
}

// Worker thread: runs the job and hands the result to the UI thread; touches no widget.
void CTabBurn::MakeVideoWorker()
{
    CMakeVideoResult result = m_job->Run();
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        m_workerResult = std::move(result);
    }
    HandoffPosted();
    emit m_workerEvents.Ended();
}

// The worker's queued end; handled once.
void CTabBurn::HandleWorkerResult()
{
    HandoffArrived();
    if (m_bWorkerEnded) return;
    CMakeVideoResult result;
    {
        std::lock_guard<std::mutex> lock(m_resultMutex);
        result = std::move(m_workerResult);
    }
    OnRunEnded(result);
}

void CTabBurn::ShowProgress()
{
    std::vector<int> values;
    for (const std::atomic<int>& value : m_slideshowProgress)
        values.push_back(value.load());
    const int position = WholeRunProgress(values, m_progress);
    if (m_pProgress->value() == position) return;
    m_pProgress->setValue(position);
    m_pTimeLeft->SetProgress(position);
}

void CTabBurn::OnRunEnded(const CMakeVideoResult& result)
{
    if (m_worker.joinable()) m_worker.join();
    m_job.reset();
    m_bWorkerEnded = true;
    m_lastResult = result;
    m_progressTimer.stop();
    if (result.m_nResult == kRunSucceeded) m_pProgress->setValue(kProgressMax);
    m_pTimeLeft->Stop();
    const bool shutdown = m_pShutdown->isChecked();
    // The main dialog waits for the end of a cancel it asked for: it hears of the end once the
    // cancel is finished. Any other end it hears of at once, before a result is shown.
    const bool ownerCancel = m_bCancelling && !m_bCancelFromButton;
    RestoreIdle(result.m_nResult);
    if (!ownerCancel) SendMakeVideoBusy(true);
    ReportResult(result, shutdown);
    if (result.m_nResult == kRunSucceeded) {
        OpenFolderInShell(m_strOutputFolder);
        if (shutdown) RunPowerOffCountdown();
        WriteLog("End make Video files process successful");
    }
    if (m_bCancelling) FinishCancel();
    if (ownerCancel) SendMakeVideoBusy(true);
}

void CTabBurn::RestoreIdle(int result)
{
    // A stopped run's button is restored by the cancel that stopped it.
    if (result != kRunStopped) m_pCreate->setText(QString::fromLatin1(kCreateText));
    m_bBusy = false;
    m_pProgress->setValue(0);
    m_pStatus->setText(QStringLiteral("Main progress:"));
    m_pBrowse->setEnabled(true);
}

// Every run that was not stopped says its result first, then what went wrong. A success with the
// power-off chosen says it by the countdown; a failure is said anyway, as nothing powers off.
void CTabBurn::ReportResult(const CMakeVideoResult& result, bool shutdown)
{
    const bool succeeded = result.m_nResult == kRunSucceeded;
    if (succeeded && shutdown) return;
    if (result.m_nResult != kRunStopped) {
        // Any nonzero result, the encoder's own codes too, is a failure the user must hear of.
        ShowMessage(succeeded ? QStringLiteral("Make video files successful!")
                              : QStringLiteral("Make video files failed!"),
                    kMessageCaption);
        if (!succeeded && !result.m_strMessage.isEmpty()) ShowMessage(result.m_strMessage, kMessageCaption);
        QStringList unnamed;
        for (const QString& picture : result.m_unreadablePictures)
            if (!m_namedUnreadable.contains(picture)) unnamed.append(picture);
        if (!unnamed.isEmpty())
            ShowMessage(UnreadablePicturesText(unnamed), kMessageCaption, kMbOk, kMbIconWarning);
    }
    // Working files the run could not remove are named however it ended, a stopped run's too.
    if (!result.m_leftFiles.isEmpty())
        ShowMessage(result.m_leftFiles.join(QLatin1Char('\n')), kMessageCaption, kMbOk, kMbIconWarning);
}

void CTabBurn::RunPowerOffCountdown()
{
    IUiServices* ui = UiServices();
    const int answer =
        ui ? ui->CountdownMessageBox(QStringLiteral("10s later will shutdown the computer!\n"
                                                    "If you do not want to shut down press cancel."),
                                     QStringLiteral("Shut down"), kShutdownSeconds)
           : kIdCancel;
    if (answer != kIdOk) return;
    // Powering off would lose a project that could not be saved: the machine stays on and says why.
    if (!m_document.SaveProjectQuiet() && m_document.m_bModified) {
        if (m_document.SaveDeclined()) return;
        ShowMessage(m_document.SaveFailureText(), kMessageCaption, kMbOk, kMbIconError);
        return;
    }
    QString reason;
    if (!PowerOffService().PowerOff(&reason)) {
        WriteLog(QString("Power off refused: %1").arg(reason));
        ShowMessage(reason, kMessageCaption, kMbOk, kMbIconError);
    }
}

void CTabBurn::CancelFromButton()
{
    if (!m_bBusy || m_bCancelling) return;
    m_bCancelFromButton = true;
    CancelMakeVideo();
}

void CTabBurn::CancelMakeVideo()
{
    if (!m_bBusy || m_bCancelling) return;
    m_bCancelling = true;
    // The button waits with the user for the worker's end, which finishes the cancel.
    m_pCreate->setEnabled(false);
    if (m_job) m_job->RequestStop();
    // Finished by the worker's end, even one already on its way: the caller's event is not the place.
}

// After the worker's end: what the cancel leaves on the page.
void CTabBurn::FinishCancel()
{
    m_pCreate->setText(QString::fromLatin1(kCreateText));
    m_pStatus->setText(QStringLiteral("Ready to Sate"));
    m_pTimeLeft->Stop();
    m_bCancelling = false;
    const bool fromButton = std::exchange(m_bCancelFromButton, false);
    // A cancel that came after the run had ended stopped nothing: the run's own result was said.
    if (fromButton && m_lastResult.m_nResult == kRunStopped)
        ShowMessage(QStringLiteral("STOPED!"), kMessageCaption);
    m_pCreate->setEnabled(true);
    if (fromButton) SendMakeVideoBusy(true);
}
