#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Makes the thumbnails of a list of picture files on threads of its own, several at once, and
// reports each through its own signal in list order, then "done". The owner connects both queued
// (the signals are emitted on the worker's threads). It takes its request by value and knows
// nothing of the project or of widgets; the owner checks every result against what it shows when
// it arrives. The owner stops and joins it in its destructor.
class CThumbnailWorker : public QObject
{
    Q_OBJECT
public:
    struct CEntry
    {
        int m_nIndex;      // the picture's index when the request was made
        QString m_strPath; // its working copy
    };
    struct CRequest
    {
        unsigned m_nGeneration = 0;
        int m_nSizeClass = 1;
        std::vector<CEntry> m_entries;
    };
    struct CResult
    {
        unsigned m_nGeneration;
        CEntry m_entry;
        QImage m_thumbnail;
        bool m_bReadable = true; // false: the thumbnail is the unreadable mark
    };
    explicit CThumbnailWorker(int threads = 0);
    ~CThumbnailWorker() override;
    CThumbnailWorker(const CThumbnailWorker&) = delete;
    CThumbnailWorker& operator=(const CThumbnailWorker&) = delete;

    // Starts a request at once. One still running is told to stop and finishes its pictures in
    // hand beside it; its results and done still come, under its own generation. Never waits.
    void Start(CRequest request);
    // Asks the running request to end after the pictures in hand; its done still comes.
    void RequestStop();
    int ThreadCount() const { return m_nThreads; }
    // Requests whose threads have not all ended (the latest and the stopped ones).
    int LiveRequests() const;

signals:
    // Emitted on a worker thread: connect queued.
    void ThumbnailReady(const CThumbnailWorker::CResult& result);
    // After every thumbnail of the request; complete tells whether every entry was delivered.
    void Done(unsigned generation, bool complete);

private:
    struct CRun;
    static void Run(const std::shared_ptr<CRun>& run);
    static void Deliver(CRun& run, size_t slot, QImage thumbnail, bool readable);
    void JoinEnded();

    const int m_nThreads;
    std::shared_ptr<CRun> m_pCurrent;
    std::vector<std::shared_ptr<CRun>> m_retired; // stopped, their threads finishing
};