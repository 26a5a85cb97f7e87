#pragma once

#include <span>
#include <vector>

// Who receives each private message, as the program's message table gives it. A row that is not
// handled names a window that ignores the message.
struct CUserMessageRoute
{
    int m_nMessage;
    const char* m_pszReceiver; // window class name
    bool m_bHandled;
};
std::span<const CUserMessageRoute> UserMessageRoutes();
// The messages a window class handles by the routing table.
std::vector<int> RoutedMessages(const char* receiver);
