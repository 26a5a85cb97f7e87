/*
 * Asks for files or a folder through the interface that UiServices returns and keeps the answer
 * for the getters. Without that interface both dialogs answer kIdCancel. A cancelled call leaves
 * the earlier result in place, so check the return value before reading a path.
 */
#include "widgets/filepicker.h"

#include "platform/uiservices.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

namespace {
// The one bit of the flags that DoModal looks at, and only when opening.
constexpr int kOfnAllowMultiSelect = 0x0200;
}

CFileFolderPicker::CFileFolderPicker(bool openDialog, const QString& defaultExt, const QString& fileName,
                                     int flags, const QString& filter, QWidget*)
    : m_bOpen(openDialog), m_strDefaultExt(defaultExt), m_strFileName(fileName), m_nFlags(flags),
      m_strFilter(QtFilter(filter))
{
}

int CFileFolderPicker::BrowseForFolder(const QString& title, const QString& initialFolder, int, QWidget*)
{
    IUiServices* ui = UiServices();
    if (!ui) return kIdCancel;
    const QString chosen = ui->GetFolder(title, initialFolder);
    // A path that is not an existing folder counts as cancelled.
    if (chosen.isEmpty() || !QFileInfo(chosen).isDir()) return kIdCancel;
    m_strFolder = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    return kIdOk;
}

int CFileFolderPicker::DoModal()
{
    IUiServices* ui = UiServices();
    if (!ui) return kIdCancel;
    const QString folder = m_strFileName.isEmpty() ? QString() : QFileInfo(m_strFileName).absolutePath();
    QStringList files;
    if (m_bOpen) {
        files = ui->GetOpenFileNames(QString(), folder, m_strFilter, (m_nFlags & kOfnAllowMultiSelect) != 0);
    } else {
        QString file =
            ui->GetSaveFileName(QString(), m_strFileName.isEmpty() ? folder : m_strFileName, m_strFilter);
        // The extension goes on before the replace question, so that it asks about the final name.
        // With "txt", "report" becomes "report.txt", but "v1.2" already has the suffix "2" and
        // stays.
        if (!file.isEmpty() && !m_strDefaultExt.isEmpty() && QFileInfo(file).suffix().isEmpty())
            file += u'.' + m_strDefaultExt;
        if (!file.isEmpty() && AskReplaceFile(file)) files.append(file);
    }
    if (files.isEmpty()) return kIdCancel;
    m_files = files;
    return kIdOk;
}

QString CFileFolderPicker::GetFileName() const
{
    return QFileInfo(GetPathName()).fileName();
}

QString CFileFolderPicker::GetFileTitle() const
{
    // Only the last suffix is cut: "a.tar.gz" has the title "a.tar" and the extension "gz".
    return QFileInfo(GetPathName()).completeBaseName();
}

QString CFileFolderPicker::GetFileExt() const
{
    return QFileInfo(GetPathName()).suffix();
}

QString CFileFolderPicker::GetFileDir() const
{
    return GetPathName().isEmpty() ? QString() : QFileInfo(GetPathName()).absolutePath();
}

// The "drive": the mount the file lies on.
QString CFileFolderPicker::GetFileDrive() const
{
    if (GetPathName().isEmpty()) return QString();
    return QStorageInfo(GetFileDir()).rootPath();
}

QString CFileFolderPicker::GetNextPathName(int& position) const
{
    // Start with position 0 and stop once it is -1: with two files it goes 0, 1, -1, and the
    // second path comes back together with the -1.
    if (position < 0 || position >= m_files.size()) {
        position = -1;
        return QString();
    }
    const QString path = m_files.at(position);
    position = position + 1 < m_files.size() ? position + 1 : -1;
    return path;
}

QString CFileFolderPicker::QtFilter(const QString& filter)
{
    if (!filter.contains(u'|')) return filter;
    // Names and patterns alternate: "Text|*.txt;*.log|All|*.*||" becomes "Text (*.txt *.log);;All
    // (*.*)". Empty parts are dropped, as is a last name without a pattern.
    const QStringList parts = filter.split(u'|', Qt::SkipEmptyParts);
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(u';', u' ');
        out.append(QStringLiteral("%1 (%2)").arg(parts.at(i), patterns));
    }
    return out.join(QStringLiteral(";;"));
}
