/*
 * Builds help page paths and opens pages that exist, through the installed opener or else the
 * desktop's handler.
 */
#include "app/apphelp.h"

#include "platform/apppath.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {
HelpOpener& Opener()
{
    static HelpOpener opener;
    return opener;
}
} // namespace

QString HelpTopicPath(const QString& programFolder, const QString& topic)
{
    return JoinPath(JoinPath(programFolder, QString::fromLatin1(kHelpFolderName)), topic);
}

void SetHelpOpener(HelpOpener opener)
{
    Opener() = std::move(opener);
}

bool OpenHelpPage(const QString& path)
{
    // A folder also fails this test, so openers only get paths of files.
    if (!QFileInfo(path).isFile()) return false;
    if (Opener()) return Opener()(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
