#include "apptestapp.h"
#include "messages/posting.h"
#include "messages/usermessages.h"

#include <QCoreApplication>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

// Takes private messages as a window does, and notes the thread each one ran on.
class CReceiver : public QObject
{
public:
    std::vector<intptr_t> m_received;
    bool m_bAllOnUiThread = true;

protected:
    bool event(QEvent* e) override
    {
        if (const CUserMessageEvent* message = CUserMessageEvent::From(e)) {
            m_received.push_back(message->WParam());
            m_bAllOnUiThread = m_bAllOnUiThread && thread() == QThread::currentThread();
            return true;
        }
        return QObject::event(e);
    }
};

// The UI thread handles a worker's messages while the worker still runs: nothing but the event
// queue orders the two (the ThreadSanitizer build checks that this hand-off is seen as ordered).
TEST(WorkerPosting, MessagesFromARunningWorkerArriveInOrderOnTheUiThread)
{
    EnsureAppTestApp();
    CReceiver receiver;
    std::atomic<bool> release{false};
    std::thread worker([&] {
        for (int i = 1; i <= 3; ++i)
            PostUserMessage(&receiver, UM_PROJECT_CHANGED, i);
        while (!release.load())
            std::this_thread::yield();
    });
    // Posted events taken straight from the queue, without the wake-up the event loop reads.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (receiver.m_received.size() < 3 && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::sendPostedEvents(&receiver);
        std::this_thread::yield();
    }
    release = true;
    worker.join();
    EXPECT_EQ(receiver.m_received, (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_TRUE(receiver.m_bAllOnUiThread);
}

} // namespace
