#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The open/save file dialog and the folder browser, through the UI services (so tests answer them).
class CFileFolderPicker
{
public:
    // Folder browser flags: only file-system folders, their ancestors, the new dialog style.
    static constexpr int kBifReturnOnlyFsDirs = 0x0001;
    static constexpr int kBifReturnFsAncestors = 0x0008;
    static constexpr int kBifNewDialogStyle = 0x0040;
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    CFileFolderPicker() = default;
    // filter: "Text|pattern|...|" pairs, or Qt's own "Text (pattern);;..." form.
    CFileFolderPicker(bool openDialog, const QString& defaultExt, const QString& fileName, int flags,
                      const QString& filter, QWidget* owner);
    virtual ~CFileFolderPicker() = default;

    // 1 when a folder that exists was chosen (GetFolderPath gives it), 2 otherwise; the
    // initial folder is left as it was on cancel.
    int BrowseForFolder(const QString& title, const QString& initialFolder, int flags, QWidget* owner);
    QString GetFolderPath() const { return m_strFolder; }

    virtual int DoModal();
    QString GetPathName() const { return m_files.value(0); }
    QString GetFileName() const;
    QString GetFileTitle() const;
    QString GetFileExt() const;
    QString GetFileDir() const;
    QString GetFileDrive() const;
    // Multiple selection: a position of -1 ends the walk.
    int GetStartPosition() const { return m_files.isEmpty() ? -1 : 0; }
    QString GetNextPathName(int& position) const;

    static QString QtFilter(const QString& filter);

private:
    bool m_bOpen = true;
    QString m_strDefaultExt;
    QString m_strFileName;
    int m_nFlags = 0;
    QString m_strFilter;
    QString m_strFolder;
    QStringList m_files;
};
