#include "platform/posting.h"

#include <QCoreApplication>

CUserMessageEvent::CUserMessageEvent(int message, intptr_t wParam, intptr_t lParam)
    : QEvent(TypeFor(message)), m_nMessage(message), m_wParam(wParam), m_lParam(lParam)
{
}

void PostUserMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (!target) return;
    QCoreApplication::postEvent(target, new CUserMessageEvent(message, wParam, lParam));
}

bool SendUserMessage(QObject* target, int message, intptr_t wParam, intptr_t lParam)
{
    if (!target) return false;
    CUserMessageEvent event(message, wParam, lParam);
    return QCoreApplication::sendEvent(target, &event);
}

const CUserMessageEvent* CUserMessageEvent::From(const QEvent* event)
{
    // Every private message is a user event type; other user events are not ours.
    if (!event || event->type() < QEvent::User || event->type() > QEvent::MaxUser) return nullptr;
    return dynamic_cast<const CUserMessageEvent*>(event);
}
