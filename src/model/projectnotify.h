#pragma once

#include <functional>

// What the project document tells the windows after a change. The model names no window: the
// window layer installs the sink that turns each notification into its private messages, and
// tests install one that records.
enum class ProjectNotification
{
    PictureListChanged, // the current slideshow's pictures must be shown anew
    TreeChanged,        // slideshows added, removed or renamed
    ProjectChanged,     // the size estimate and duration must be shown anew
    CoverChanged,       // a slideshow's cover picture changed
};

using ProjectNotifySink = std::function<void(ProjectNotification)>;

// Thread-safe; a null sink drops every notification.
void SetProjectNotifySink(ProjectNotifySink sink);
void NotifyProject(ProjectNotification what);
