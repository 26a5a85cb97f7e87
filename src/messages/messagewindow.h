#pragma once

#include "messages/posting.h"
#include "messages/usermessages.h"

#include <QEvent>
#include <QObject>
#include <QString>
#include <span>
#include <vector>

// A control's id is its objectName.
inline QString ControlObjectName(int id)
{
    return QString::number(id);
}

// Base of every window that receives private messages. The window class T declares one table,
//     static std::span<const CMessageEntry<T>> MessageTable();
// and this base runs the row of each message that arrives, posted or sent. A class that overrides
// event() itself passes unhandled events on to this base.
template <class T, class Base> class CMessageWindow : public Base
{
public:
    using Base::Base;

    // The messages the window handles, in table order (for checks against the routing table).
    static std::vector<int> HandledMessages()
    {
        std::vector<int> messages;
        for (const CMessageEntry<T>& row : T::MessageTable())
            messages.push_back(row.m_nMessage);
        return messages;
    }

protected:
    bool event(QEvent* e) override
    {
        if (const CUserMessageEvent* message = CUserMessageEvent::From(e)) {
            for (const CMessageEntry<T>& row : T::MessageTable()) {
                if (row.m_nMessage != message->Message()) continue;
                row.Dispatch(*static_cast<T*>(this), *message);
                return true;
            }
        }
        return Base::event(e);
    }
};
