#include "platform/usermessageevent.h"

#include "platform/handoffsync.h"

#include <QCoreApplication>

CUserMessageEvent::CUserMessageEvent(int message, intptr_t wParam, intptr_t lParam)
    : QEvent(TypeFor(message)), m_nMessage(message), m_wParam(wParam), m_lParam(lParam)
{
}

// A message posted from a worker may be dropped unread (its window gone): the queue still handed it over.
CUserMessageEvent::~CUserMessageEvent()
{
    HandoffAcquire(this);
}

void PostUserMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (!target) return;
    auto* event = new CUserMessageEvent(message, wParam, lParam);
    HandoffRelease(event);
    QCoreApplication::postEvent(target, event);
}

bool SendUserMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (!target) return false;
    CUserMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}

const CUserMessageEvent* CUserMessageEvent::From(const QEvent* event)
{
    // Every event is looked at here before it is read: a message made on another thread was
    // handed over by the event queue.
    HandoffAcquire(event);
    // Every private message is a user event type; other user events are not ours.
    if (!event || event->type() < QEvent::User || event->type() > QEvent::MaxUser) return nullptr;
    return dynamic_cast<const CUserMessageEvent*>(event);
}
