#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>

// The window-message stand-in: a numbered message with two words, queued or sent to an object.
// It knows no message of the program's own (those are in messages/).

// A private message as a queued event: type QEvent::User + n, with wParam and lParam.
class CUserMessageEvent : public QEvent
{
public:
    CUserMessageEvent(int message, intptr_t wParam, intptr_t lParam);
    ~CUserMessageEvent() override;
    int Message() const { return m_nMessage; }
    intptr_t WParam() const { return m_wParam; }
    intptr_t LParam() const { return m_lParam; }
    static QEvent::Type TypeFor(int message) { return static_cast<QEvent::Type>(QEvent::User + message); }
    // The message an event carries; null for any other event.
    static const CUserMessageEvent* From(const QEvent* event);

private:
    int m_nMessage;
    intptr_t m_wParam;
    intptr_t m_lParam;
};

// Queues a message to a window object from any thread; a null or deleted target drops it.
void PostUserMessage(QObject* target, int message, intptr_t wParam = 0, intptr_t lParam = 0);

// Delivers a message at once on the calling (UI) thread, as a sent message; false when the target
// is null.
bool SendUserMessage(QObject* target, int message, intptr_t wParam = 0, intptr_t lParam = 0);
