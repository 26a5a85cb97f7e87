#pragma once

#include "model/musicjoin.h"
#include "platform/stoptoken.h"
#include "render/encoderdriver.h"
#include "render/musicgate.h"
#include "render/rendertypes.h"
#include "render/runfiles.h"
#include "render/slideprefetch.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <thread>
#include <vector>

class CProjectDocument;

// One slideshow of a run: its index in the project, its video file and the render's snapshot.
struct CMakeVideoSlideshow
{
    int m_nIndex = 0;
    QString m_strVideoFile;
    CRenderSlideshow m_show;
};

// Everything a make-video run works on, by value: the run never reads the live project.
struct CMakeVideoRequest
{
    std::vector<CMakeVideoSlideshow> m_slideshows; // in project order
    std::vector<CMusicJoinItem> m_music;           // slideshow 0's music, shared by every slideshow
    QString m_strJoinedTrack;                      // the joined MP2 in the temp folder
    CMusicJoinSettings m_musicSettings;
    CProfileTexts m_profile;
    bool m_bHasProfile = false; // false: the catalogue has no current profile, every encode fails
    QString m_strAppFolder;     // where the modules lie
    QString m_strOutputFolder;
    QString m_strFolderError; // why the output or temp folder could not be made; the run fails with it
    int m_nParallel = 0;      // slideshows encoded at once; 0: as many as the machine keeps busy
    int m_nAspectRatio = 0;   // 0 = 4:3, 1 = 16:9: how television frame sizes are shown
    QString m_strRunRegistry; // where the run is listed while it works (ListRun); empty: nowhere
    QStringList m_ownFolders; // the project's own folders, for the reclaim after a kill
};

// How one slideshow's encode ended.
struct CSlideshowRunResult
{
    int m_nIndex = 0;
    QString m_strVideoFile;
    int m_nResult = kRunSucceeded; // kRunSucceeded, kRunFailed, kRunStopped or the encoder's own result
    int m_nPictures = 0;
    int m_nFrames = 0; // encoded
    double m_dSeconds = 0;
    QStringList m_unreadablePictures; // rendered as the background; each once, in slide order
    QString m_strFailure;             // why it failed, for the user: names the file and the reason
};

// How the run ended. Slideshows after the first failure are not reached and not listed.
struct CMakeVideoResult
{
    int m_nResult =
        kRunSucceeded; // kRunSucceeded every video made, kRunFailed, kRunStopped, else the encoder's own
    int m_nMusicResult = -1; // -1: not reached (no slideshow)
    double m_dMusicSeconds = 0;
    std::vector<CSlideshowRunResult> m_slideshows;
    int m_nFailedSlideshow = -1;      // project index of the slideshow that failed or was stopped
    QStringList m_unreadablePictures; // every slideshow's, each once
    QString m_strMessage;             // why the run could not start, or its video not be kept
    QString m_strJoinedTrack;         // the name the joined track was made under
    QStringList m_leftFiles;          // working files the run could not remove, each with why

    // Every video made, every picture read and every working file gone: anything else is worth
    // telling the user.
    bool IsPlainSuccess() const
    {
        return m_nResult == kRunSucceeded && m_unreadablePictures.isEmpty() && m_leftFiles.isEmpty();
    }
};

// The request for a project, taken on the thread that owns it. Like the output page before a run,
// this writes to the project: the output folder, every slideshow's video file name (output folder,
// name and the profile's extension), and slideshow 0's joined track in the temp folder shared by
// all. A temp folder that cannot be made here (a project from another machine) gives way to
// "temp" under the output folder. Creates the output folder; a folder that cannot be made is kept
// in m_strFolderError with the system's reason.
CMakeVideoRequest MakeVideoRequestOf(CProjectDocument& doc, const QString& outputFolder);

// How many slideshows encode at once on a machine with `cores` cores: as many as keep the cores
// busy (each encode keeps about two of them busy while others run beside it), at least
// one, no more than there are slideshows, and no more than the memory holds (memoryPerEncode bytes
// each out of memoryFree).
int ParallelEncodes(int slideshows, int cores, double memoryFree, double memoryPerEncode);
// The same for this machine and a request: its cores and free memory, the frame size's memory.
int ParallelEncodesFor(const CMakeVideoRequest& request);

// The make-video run without any window: the music converted and joined into one track, then the
// slideshows through the encoder driver, several at once (ParallelEncodesFor), and yet to the
// user as if one after another: the results, the log lines and each video's final name come in
// slideshow order, and the run ends at the first slideshow with a nonzero result, whose video and
// those of every later slideshow (stopped if running) are removed, while earlier ones are kept. Working files
// (the converted music, the joined track) are created exclusively, under a free name when the
// wanted one is taken, and removed at the end. Each video is encoded under a temporary name in the
// output folder and takes its name only once complete; a failed or stopped one is removed. The run
// locks its temp folder and does not start while another run holds it. Run once, on a worker thread;
// RequestStop may be called from any thread, and once asked the stop holds for every later step of the run.
class CMakeVideoRun
{
public:
    // Progress of a slideshow being encoded (its position in the request), 0..kProgressMax;
    // kProgressMax once it is complete. Called on the encoder driver's threads, once per encoded
    // frame, for several slideshows at the same time.
    using ProgressFn = std::function<void(int slideshow, int progress)>;
    // A slideshow's encode has ended; on the worker thread, in slideshow order.
    using SlideshowDoneFn = std::function<void(const CSlideshowRunResult& result)>;

    explicit CMakeVideoRun(CMakeVideoRequest request);
    CMakeVideoRun(const CMakeVideoRun&) = delete;
    CMakeVideoRun& operator=(const CMakeVideoRun&) = delete;

    void SetProgress(ProgressFn progress) { m_progress = std::move(progress); }
    void SetSlideshowDone(SlideshowDoneFn done) { m_done = std::move(done); }

    CMakeVideoResult Run();
    void RequestStop() { m_stop.RequestStop(); }

private:
    struct CSlideshowJob;
    class CSchedule;
    void SetQueueShare(int parallel);
    void MakeMusicAndVideos(int parallel, CRunFiles& files, CMakeVideoResult& result);
    void DecodeFirstSlides(int count, std::vector<std::thread>& decoders);
    bool StartJob(CSlideshowJob& job, CRunFiles& files);
    void EncodeOne(CSlideshowJob& job);
    void FinishJob(CSlideshowJob& job, CRunFiles& files, CMakeVideoResult& result);
    bool MakeWorkingFiles(CRunFiles& files, CMakeVideoResult& result);

    CMakeVideoRequest m_request;
    ProgressFn m_progress;
    SlideshowDoneFn m_done;
    CStopToken m_stop;
    CMusicGate m_music;                     // the joined track, which the first encodes start without
    size_t m_nQueueBytes = 0;               // each encode's share of the frames queued for the encoders
    std::vector<CEarlySlide> m_firstSlides; // of the slideshows that start first, by position
};
