#include "platform/posting.h"

#include <QCoreApplication>
#include <mutex>

CUserMessageEvent::CUserMessageEvent(int message, intptr_t wParam, intptr_t lParam)
    : QEvent(TypeFor(message)), m_nMessage(message), m_wParam(wParam), m_lParam(lParam)
{
}

void PostUserMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (!target) return;
    QCoreApplication::postEvent(target, new CUserMessageEvent(message, wParam, lParam));
}

namespace {
std::mutex g_sinkMutex;
QPointer<QObject> g_receivers[kReceiverCount];
MessageSink g_sink;
} // namespace

void RegisterMessageReceiver(int receiver, QObject* window)
{
    if (receiver < 0 || receiver >= kReceiverCount) return;
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_receivers[receiver] = window;
}

void SetMessageSink(MessageSink sink)
{
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    g_sink = std::move(sink);
}

void PostToReceiver(int receiver, int message, intptr_t wParam, intptr_t lParam)
{
    if (receiver < 0 || receiver >= kReceiverCount) return;
    std::lock_guard<std::mutex> lock(g_sinkMutex);
    if (g_sink) {
        g_sink(receiver, message, wParam, lParam);
        return;
    }
    // QPointer is read under the lock; posting itself is thread-safe.
    PostUserMessage(g_receivers[receiver].data(), message, wParam, lParam);
}
