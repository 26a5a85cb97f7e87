#pragma once

#include <QString>
#include <functional>

// Opens a folder in the desktop's file manager; false when none took it (nothing else happens).
// Tests install a recorder with SetOpenFolderHook, so no test opens a real file manager.
bool OpenFolderInShell(const QString& folder);
// Null restores the desktop's own opener. UI thread.
void SetOpenFolderHook(std::function<bool(const QString& folder)> hook);
