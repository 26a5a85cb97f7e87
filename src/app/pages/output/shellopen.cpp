/*
 * Opens a folder through the desktop's URL handler, or through an installed hook instead of it,
 * and writes a log line when the attempt reports failure.
 */
#include "app/pages/output/shellopen.h"

#include "model/log.h"

#include <QDesktopServices>
#include <QUrl>

namespace {

std::function<bool(const QString&)>& Hook()
{
    static std::function<bool(const QString&)> hook;
    return hook;
}

} // namespace

bool OpenFolderInShell(const QString& folder)
{
    const bool opened = Hook() ? Hook()(folder) : QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    if (!opened) WriteLog(QString("No file manager opened %1").arg(folder));
    return opened;
}

void SetOpenFolderHook(std::function<bool(const QString&)> hook)
{
    Hook() = std::move(hook);
}
