/*
 * Builds the import dialog at fixed places given in dialog units and gathers the ticked folders
 * when OK is pressed. Cancel goes straight to reject(), so m_folders then stays as it was.
 */
#include "app/pages/photos/importphotosdialog.h"

#include "messages/messagewindow.h"
#include "resourceids.h"
#include "widgets/dialogunits.h"
#include "widgets/placecontrol.h"

#include <QPushButton>

CImportPhotosDialog::CImportPhotosDialog(QWidget* parent, const QList<ShellFolderItem>& desktop)
    : QDialog(parent)
{
    setObjectName(ControlObjectName(IDD_IMPORT_PHOTOS));
    setWindowTitle(QStringLiteral("Import photos from folder"));
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(QSize(222, 232)));
    m_pTree = new CShellFolderTree(this);
    PlaceControl(m_pTree, IDC_FOLDER_TREE, {7, 7, 208, 194});
    m_pTree->SetDesktopEntries(desktop);
    m_pTree->InitImageLists();
    m_pTree->FillFromDesktop();

    auto button = [this](int id, const char* text, QRect dlu) {
        return PlaceControl(new QPushButton(QString::fromLatin1(text), this), id, dlu);
    };
    QPushButton* clear = button(IDC_IMPORT_CLEAR_ALL, "Clear All Select", {7, 209, 70, 15});
    QPushButton* ok = button(IDOK, "OK", {111, 209, 50, 15});
    QPushButton* cancel = button(IDCANCEL, "Cancel", {165, 209, 50, 15});
    ok->setDefault(true);
    // The null argument names no single item, the same argument accept() passes when it collects
    // from the tree.
    connect(clear, &QPushButton::clicked, this, [this] { m_pTree->UncheckAll(nullptr); });
    connect(ok, &QPushButton::clicked, this, &CImportPhotosDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &CImportPhotosDialog::reject);
}

void CImportPhotosDialog::accept()
{
    // Emptied first, so a dialog accepted twice does not keep folders from the earlier OK. The
    // folders are gathered before QDialog::accept(), because that ends exec() and emits
    // accepted(), after which callers read Folders().
    m_folders.clear();
    m_pTree->CollectCheckedFolders(nullptr, m_folders);
    QDialog::accept();
}
