#pragma once

#include "imagekit/imageformat.h"

#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Looks at many picture files (ProbeImageFile) on worker threads while the caller goes on with
// other work; a look at a file is mostly waiting on system calls. Take waits for the look it
// needs, taking on files itself rather than idling.
class CImageProbeBatch
{
public:
    explicit CImageProbeBatch(QStringList paths);
    // Workers stop after the file in hand and are joined.
    ~CImageProbeBatch();
    CImageProbeBatch(const CImageProbeBatch&) = delete;
    CImageProbeBatch& operator=(const CImageProbeBatch&) = delete;

    qsizetype Count() const { return m_paths.size(); }
    const QString& Path(qsizetype index) const { return m_paths[index]; }
    // The look at path index (readable false when it could not be opened); each index once.
    CImageFileProbe Take(qsizetype index);

private:
    // Claims the next run of paths and looks at them; false when none is left.
    bool ProbeNextRun();

    const QStringList m_paths;
    std::vector<CImageFileProbe> m_probes;
    std::unique_ptr<std::atomic<bool>[]> m_done;
    std::atomic<qsizetype> m_next{0};
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::condition_variable m_runDone;
    std::vector<std::thread> m_threads;
};
