/*
 * Polls the event until one wait succeeds, then answers from m_bSeen alone; without an event it
 * stays unset.
 */
#include "model/stoplatch.h"

#include "platform/autoevent.h"

bool CStopLatch::IsSet()
{
    if (!m_bSeen && m_pEvent && m_pEvent->TryWait()) m_bSeen = true;
    return m_bSeen;
}

int CStopLatch::Ask(void* latch)
{
    return static_cast<CStopLatch*>(latch)->IsSet() ? 1 : 0;
}
