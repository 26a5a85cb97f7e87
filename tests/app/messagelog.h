#pragma once

#include "platform/usermessageevent.h"

#include <QObject>
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

// Records the private messages that reach a window, posted or sent. Installed on a window as an
// event filter; one made without a window is installed by the test.
class CMessageLog : public QObject
{
public:
    CMessageLog() = default;
    explicit CMessageLog(QObject* watched) { watched->installEventFilter(this); }

    int Count(int message) const
    {
        return int(
            std::count_if(m_got.begin(), m_got.end(), [&](const auto& m) { return m.first == message; }));
    }
    int Count(int message, intptr_t wParam) const
    {
        return int(std::count(m_got.begin(), m_got.end(), std::make_pair(message, wParam)));
    }

    std::vector<std::pair<int, intptr_t>> m_got;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (const CUserMessageEvent* message = CUserMessageEvent::From(event))
            m_got.emplace_back(message->Message(), message->WParam());
        return false;
    }
};
