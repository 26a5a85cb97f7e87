#pragma once

#include "widgets/foldertree.h"

#include <QDialog>
#include <QStringList>

// "Import photos from folder": a folder tree from the Desktop down in which the user ticks the
// folders whose pictures become one slideshow each. OK gathers the ticked file-system folders,
// children before their parents, as the tree gives them.
class CImportPhotosDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CImportPhotosDialog(QWidget* parent = nullptr, const QList<ShellFolderItem>& desktop =
                                                                CShellFolderTree::DefaultDesktopEntries());

    CShellFolderTree* FolderTree() const { return m_pTree; }
    const QStringList& Folders() const { return m_folders; }

    void accept() override;

private:
    CShellFolderTree* m_pTree = nullptr;
    QStringList m_folders;
};
