/*
 * Lays out a list, three buttons and a one-line edit box at fixed dialog-unit positions. The
 * widgets are children of the page, which deletes them, and the list and edit box can be found by
 * object name.
 */
#include "editor/artfontpage.h"

#include "messages/messagewindow.h"

#include <QLineEdit>
#include <QListWidget>

CArtFontPage::CArtFontPage(CModifyDialog* dialog, QWidget* parent)
    : CEditorPage(IDD_ART_FONT_PAGE, dialog, parent)
{
    auto* list = new QListWidget(this);
    list->setObjectName(ControlObjectName(IDC_ARTFONT_LIST));
    list->setGeometry(Dlu(6, 6, 96, 80));
    AddButton(IDC_ARTFONT_ADD, QStringLiteral("Add ArtFont"), {6, 92, 46, 14});
    AddButton(IDC_ARTFONT_DELETE, QStringLiteral("Del ArtFont"), {56, 92, 46, 14});
    AddButton(IDC_ARTFONT_FONT, QStringLiteral("Font"), {6, 110, 46, 14});
    auto* edit = new QLineEdit(this);
    edit->setObjectName(ControlObjectName(IDC_ARTFONT_EDIT));
    edit->setGeometry(Dlu(6, 128, 96, 13));
}
