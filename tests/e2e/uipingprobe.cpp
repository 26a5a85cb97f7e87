/*
 * Measures from a second thread how long a window leaves its oldest ping unanswered. The
 * constructor opens the connection and starts the thread; Run then owns that connection, sends,
 * collects answers and checks the wait in one loop, and closes it at the end. The target window,
 * the stop flag and the answer count cross threads as atomics, while the state of the wait is
 * local to the loop.
 */
#include "uipingprobe.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    // The 0 asks the server to create the atom if it does not exist yet. A failed request gives a
    // null reply, which becomes XCB_ATOM_NONE; free() accepts the null.
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

} // namespace

CUiPingProbe::CUiPingProbe(const QByteArray& display, int timeoutMs, std::function<void(int)> onSilent)
    : m_nTimeoutMs(timeoutMs), m_onSilent(std::move(onSilent))
{
    xcb_connection_t* c = xcb_connect(display.constData(), nullptr);
    if (!c || xcb_connection_has_error(c)) {
        // A connection in error still holds memory and has to be disconnected.
        if (c) xcb_disconnect(c);
        return;
    }
    m_bConnected = true;
    m_thread = std::thread([this, c] { Run(c); });
}

CUiPingProbe::~CUiPingProbe()
{
    // The flag has to be set before the join, or the loop would not end. The loop looks at it once
    // a round, after a sleep of 50 ms.
    m_bStop = true;
    if (m_thread.joinable()) m_thread.join();
}

void CUiPingProbe::Run(void* connection)
{
    auto* c = static_cast<xcb_connection_t*>(connection);
    const xcb_atom_t protocols = Atom(c, "WM_PROTOCOLS");
    const xcb_atom_t ping = Atom(c, "_NET_WM_PING");
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // Qt sends the answer to the root window for whoever listens to its structure (or redirects
    // its children, which only a window manager may).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    uint32_t stamp = 0, asked = 0, askedWindow = 0;
    Clock::time_point askedAt, sentAt;
    bool waiting = false, reported = false;
    while (!m_bStop && !xcb_connection_has_error(c)) {
        const uint32_t window = m_window;
        // Another window, or 0, drops the wait, so silence of the old window is not charged to the
        // new one.
        if (window != askedWindow) waiting = false, askedWindow = window;
        const Clock::time_point now = Clock::now();
        if (window && now - sentAt >= std::chrono::milliseconds(500)) {
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = window;
            event.type = protocols;
            event.data.data32[0] = ping;
            event.data.data32[1] = ++stamp;
            event.data.data32[2] = window;
            xcb_send_event(c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
            xcb_flush(c);
            sentAt = now;
            // The silence counts from the oldest ping not answered.
            if (!waiting) waiting = true, asked = stamp, askedAt = now;
        }
        while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
            // The top bit marks events sent by a client, as this answer is; it is masked off to
            // compare the type.
            if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                auto* m = reinterpret_cast<xcb_client_message_event_t*>(e);
                // Any ping since the oldest open one will do. With 5, 6 and 7 sent, an answer to 5
                // ends the wait; if 8 then opens a new one, a late 6 is ignored.
                if (m->type == protocols && m->data.data32[0] == ping && m->data.data32[2] == askedWindow &&
                    waiting && m->data.data32[1] >= asked) {
                    waiting = false;
                    ++m_nAnswers;
                }
            }
            std::free(e);
        }
        const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - askedAt);
        // The flag is not reset, so a later silence is not reported again.
        if (waiting && !reported && silent.count() >= m_nTimeoutMs) {
            reported = true;
            m_onSilent(int(silent.count()));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    xcb_disconnect(c);
}
