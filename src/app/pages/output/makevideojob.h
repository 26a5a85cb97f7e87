#pragma once

#include "render/makevideorun.h"

#include <QObject>
#include <functional>
#include <memory>

// The run the output page's worker drives: the make-video run, or what a test puts in its place.
// Run on the worker thread once; RequestStop from any thread.
class IMakeVideoJob
{
public:
    virtual ~IMakeVideoJob() = default;
    virtual void SetProgress(CMakeVideoRun::ProgressFn progress) = 0;
    virtual CMakeVideoResult Run() = 0;
    virtual void RequestStop() = 0;
};

// What the worker that runs a job tells its owner. The object lives on the owner's thread; the
// worker only emits, and the owner connects queued.
class CMakeVideoWorkerEvents : public QObject
{
    Q_OBJECT
signals:
    // The job has returned and its result waits for the owner.
    void Ended();
};

using MakeVideoJobFactory = std::function<std::unique_ptr<IMakeVideoJob>(CMakeVideoRequest request)>;

// The job for a request: the real run unless a factory was installed (null restores it). UI thread.
std::unique_ptr<IMakeVideoJob> CreateMakeVideoJob(CMakeVideoRequest request);
void SetMakeVideoJobFactory(MakeVideoJobFactory factory);
