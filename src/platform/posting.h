#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>

// A private message as a queued event: type QEvent::User + n, with wParam and lParam.
class CUserMessageEvent : public QEvent
{
public:
    CUserMessageEvent(int message, intptr_t wParam, intptr_t lParam);
    int Message() const { return m_nMessage; }
    intptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }
    static QEvent::Type TypeFor(int message) { return static_cast<QEvent::Type>(QEvent::User + message); }

private:
    int m_nMessage;
    intptr_t m_wParam;
    intptr_t m_lParam;
};

// Queues a message to a window object from any thread; a null or deleted target drops it.
void PostUserMessage(QObject* target, int message, intptr_t wParam = 0, intptr_t lParam = 0);

// Where the model posts its messages: the windows register themselves; tests replace the sink to
// record what was posted. Thread-safe.
using MessageSink = std::function<void(int receiver, int message, intptr_t wParam, intptr_t lParam)>;
enum MessageReceiver : int
{
    kMainDialog = 0,
    kPhotosPage = 1,
    kEffectsPage = 2,
    kStructurePage = 3,
    kOutputPage = 4,
    kReceiverCount = 5,
};
void RegisterMessageReceiver(int receiver, QObject* window);
void SetMessageSink(MessageSink sink);
void PostToReceiver(int receiver, int message, intptr_t wParam = 0, intptr_t lParam = 0);
