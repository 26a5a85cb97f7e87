#include "model/projectnotify.h"

#include <mutex>

namespace {
std::mutex g_notifyMutex;
ProjectNotifySink g_notifySink;
} // namespace

void SetProjectNotifySink(ProjectNotifySink sink)
{
    std::lock_guard<std::mutex> lock(g_notifyMutex);
    g_notifySink = std::move(sink);
}

void NotifyProject(ProjectNotification what)
{
    ProjectNotifySink sink;
    {
        std::lock_guard<std::mutex> lock(g_notifyMutex);
        sink = g_notifySink;
    }
    // Called outside the lock, so a sink may notify again or replace itself.
    if (sink) sink(what);
}
