#pragma once

#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// A TCP listener and a UDP socket on one port of 127.0.0.1 only: whatever reaches either (a
// connection, a datagram) shows that a name was taken for a network address.
class CLoopbackListener
{
public:
    CLoopbackListener()
    {
        // The TCP port is free; the same number for UDP nearly always is too.
        for (int attempt = 0; attempt < 20 && m_nPort == 0; ++attempt) {
            Close();
            m_nTcp = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            m_nUdp = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (m_nTcp < 0 || m_nUdp < 0 || ::bind(m_nTcp, Address(address), length) != 0 ||
                ::listen(m_nTcp, 4) != 0 || ::getsockname(m_nTcp, Address(address), &length) != 0)
                continue;
            if (::bind(m_nUdp, Address(address), sizeof address) == 0) m_nPort = ntohs(address.sin_port);
        }
    }
    ~CLoopbackListener() { Close(); }
    CLoopbackListener(const CLoopbackListener&) = delete;
    CLoopbackListener& operator=(const CLoopbackListener&) = delete;

    int Port() const { return m_nPort; }
    // "scheme://127.0.0.1:port" and the rest.
    QString Url(const QString& scheme, const QString& rest = QString()) const
    {
        return QString("%1://127.0.0.1:%2%3").arg(scheme).arg(m_nPort).arg(rest);
    }

    // Whether a connection or a datagram came within `milliseconds` (bounded; 0 looks once).
    bool Reached(int milliseconds) const
    {
        pollfd fds[2] = {{m_nTcp, POLLIN, 0}, {m_nUdp, POLLIN, 0}};
        return ::poll(fds, 2, milliseconds) > 0 && ((fds[0].revents | fds[1].revents) & POLLIN);
    }

private:
    static sockaddr* Address(sockaddr_in& address) { return reinterpret_cast<sockaddr*>(&address); }
    void Close()
    {
        if (m_nTcp >= 0) ::close(m_nTcp);
        if (m_nUdp >= 0) ::close(m_nUdp);
        m_nTcp = m_nUdp = -1;
    }

    int m_nTcp = -1;
    int m_nUdp = -1;
    int m_nPort = 0;
};
