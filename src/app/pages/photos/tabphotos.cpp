/*
 * Runs the photos page: a tree of slideshows beside a picture area that shows either thumbnails or
 * a detail list. Buttons, menu actions, list keys and several window messages meet in RunCommand,
 * which drops them while a folder import runs. The shared state is the document's m_nCurSlideshow:
 * a choice in the tree writes it, and RefillPictureList brings tree and view in line with it.
 * m_bRebuildingTree keeps the page's own changes to the tree from being taken for such a choice.
 * An import ends in OnImportEnded or EndImport, and both hand over to AfterImport.
 */
#include "app/pages/photos/tabphotos.h"

#include "app/pages/photos/folderimport.h"
#include "app/pages/photos/importphotosdialog.h"
#include "app/pages/photos/photothumbnaillist.h"
#include "app/pages/photos/slidedetaillist.h"
#include "app/shared/projecttree.h"
#include "messages/windowroles.h"
#include "model/projectdocument.h"
#include "platform/uiservices.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "widgets/balloontip.h"
#include "widgets/bitmapresource.h"
#include "widgets/dialogunits.h"
#include "widgets/skinbutton.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopedValueRollback>

namespace {

// The toolbar: every button 25 x 25 at y = 17 with its state bitmaps (hover, normal, pressed).
struct CToolbarEntry
{
    // Serves twice: as the button's object name, by which LayoutToolbar and PopupAtButton find it
    // again, and as the command its click runs. It therefore has to be unique on the page and
    // known to RunCommand.
    int m_nId;
    int m_nX;
    int m_nHover, m_nNormal, m_nPressed;
    const char* m_pszTip;
};
// Neighbours stand 37 apart, which leaves 12 pixels between buttons 25 wide. The wider step from
// 170 to 240 separates the slideshow commands from the picture commands.
constexpr CToolbarEntry ToolbarEntries[] = {
    {IDC_PHOTOS_IMPORT, 22, IDB_PHOTOS_IMPORT_HOVER, IDB_PHOTOS_IMPORT_NORMAL, IDB_PHOTOS_IMPORT_PRESSED,
     "Add Slideshow, Import Images From Folder"},
    {IDC_PHOTOS_ADD_SLIDESHOW, 59, IDB_PHOTOS_ADD_HOVER, IDB_PHOTOS_ADD_NORMAL, IDB_PHOTOS_ADD_PRESSED,
     "Add Slideshow, Add picture file"},
    {IDC_PHOTOS_DELETE_SLIDESHOW, 96, IDB_PHOTOS_DELETE_HOVER, IDB_PHOTOS_DELETE_NORMAL,
     IDB_PHOTOS_DELETE_PRESSED, "Delete Slideshow"},
    {IDC_PHOTOS_SLIDESHOW_UP, 133, IDB_PHOTOS_UP_HOVER, IDB_PHOTOS_UP_NORMAL, IDB_PHOTOS_UP_PRESSED,
     "Move Up Slideshow"},
    {IDC_PHOTOS_SLIDESHOW_DOWN, 170, IDB_PHOTOS_DOWN_HOVER, IDB_PHOTOS_DOWN_NORMAL, IDB_PHOTOS_DOWN_PRESSED,
     "Move Down Slideshow"},
    {IDC_PHOTOS_ADD_PICTURE, 240, IDB_PHOTOS_ADD_HOVER, IDB_PHOTOS_ADD_NORMAL, IDB_PHOTOS_ADD_PRESSED,
     "Add Picture"},
    {IDC_PHOTOS_DELETE_PICTURE, 277, IDB_PHOTOS_DELETE_HOVER, IDB_PHOTOS_DELETE_NORMAL,
     IDB_PHOTOS_DELETE_PRESSED, "Delete Picture"},
    {IDC_PHOTOS_PICTURE_UP, 314, IDB_PHOTOS_UP_HOVER, IDB_PHOTOS_UP_NORMAL, IDB_PHOTOS_UP_PRESSED,
     "Move Up Picture"},
    {IDC_PHOTOS_PICTURE_DOWN, 351, IDB_PHOTOS_DOWN_HOVER, IDB_PHOTOS_DOWN_NORMAL, IDB_PHOTOS_DOWN_PRESSED,
     "Move Down Picture"},
    {IDC_PHOTOS_ARRANGE, 388, IDB_PHOTOS_ARRANGE_HOVER, IDB_PHOTOS_ARRANGE_NORMAL, IDB_PHOTOS_ARRANGE_PRESSED,
     "Arrange Picture"},
    {IDC_PHOTOS_ROTATE_LEFT, 425, IDB_PHOTOS_ROTATE_LEFT_HOVER, IDB_PHOTOS_ROTATE_LEFT_NORMAL,
     IDB_PHOTOS_ROTATE_LEFT_PRESSED, "Rotate left Picture"},
    {IDC_PHOTOS_ROTATE_RIGHT, 462, IDB_PHOTOS_ROTATE_RIGHT_HOVER, IDB_PHOTOS_ROTATE_RIGHT_NORMAL,
     IDB_PHOTOS_ROTATE_RIGHT_PRESSED, "Rotate right Picture"},
    {IDC_PHOTOS_EDIT_PICTURE, 499, IDB_PHOTOS_EDIT_HOVER, IDB_PHOTOS_EDIT_NORMAL, IDB_PHOTOS_EDIT_PRESSED,
     "Edit Picture"},
    {IDC_PHOTOS_VIEW_MODE, 536, IDB_PHOTOS_VIEW_MODE_HOVER, IDB_PHOTOS_VIEW_MODE_NORMAL,
     IDB_PHOTOS_VIEW_MODE_PRESSED, "Look up mode"},
    {IDC_PHOTOS_HIDE_NAMES, 573, IDB_PHOTOS_HIDE_NAMES_HOVER, IDB_PHOTOS_HIDE_NAMES_NORMAL,
     IDB_PHOTOS_HIDE_NAMES_PRESSED, "Hide file name or not"},
};
constexpr int kToolbarY = 17;
constexpr int kToolbarButtonSize = 25;
// Both picture views take this same rectangle, so one of them has to be hidden at any time; the
// page starts with the detail list hidden.
const QRect kPictureViewRect(223, 57, 616, 362);
const QRect kTreeRect(8, 57, 202, 361);
const QPoint kDurationPos(630, 19);
const QSize kDurationSize(200, 14);

// The page's popup menus: the buttons' and the picture list's.
struct CMenuEntry
{
    int m_nId;
    const char* m_pszText;
};
constexpr CMenuEntry RearrangeMenu[] = {
    {ID_PHOTOS_NAME_ASCENDING, "Ascending by Name"},
    {ID_PHOTOS_NAME_DESCENDING, "Descending by Name"},
    {ID_PHOTOS_DATE_ASCENDING, "Ascending by Date"},
    {ID_PHOTOS_DATE_DESCENDING, "Descending by Date"},
};
constexpr CMenuEntry ThumbnailSizeMenu[] = {
    {ID_PHOTOS_SIZE_40X30, "40X30"},
    {ID_PHOTOS_SIZE_80X60, "80X60"},
    {ID_PHOTOS_SIZE_160X120, "160X120"},
    {ID_PHOTOS_SIZE_320X240, "320X240"},
};
constexpr CMenuEntry DisplayModeMenu[] = {
    {ID_PHOTOS_BIG_THUMBNAIL, "Big thumbnail"},
    {ID_PHOTOS_DETAIL_LIST, "Detail list"},
};
constexpr CMenuEntry ThumbnailPopupMenu[] = {
    {ID_PHOTOS_MODIFY_PIC, "Modify pic"},
    {ID_PHOTOS_DELETE, "Delete"},
    {ID_PHOTOS_RESET_IMAGE_EFFECT, "Reset image effect(No Pan/Zoom/Rotate)"},
    {ID_PHOTOS_RANDOM_IMAGE_EFFECT, "Randomize image effect (Pan/Zoom/Rotate)"},
    {ID_PHOTOS_RANDOM_TRANSITION, "Randomize transition effect"},
    {ID_PHOTOS_SET_COVER, "Set as menu thumbnail"},
};
struct CPopupMenu
{
    // The key CreatePopupMenu searches for, not a position in the table: 5 finds the third entry.
    int m_nPopup;
    const char* m_pszTitle;
    std::span<const CMenuEntry> m_entries;
};
const CPopupMenu PopupMenus[] = {
    {0, "Picture Rearrange", RearrangeMenu},
    {1, "Thumbnail Size", ThumbnailSizeMenu},
    {5, "Display Mode", DisplayModeMenu},
    {6, "Thumbnail popup menu", ThumbnailPopupMenu},
};

// Hours are not wrapped into days: 3725 gives 01:02:05 and 90000 gives 25:00:00. The input must
// not be negative, which UpdateTotalDuration sees to.
QString ClockText(int seconds)
{
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

} // namespace

CTabPhotos::CTabPhotos(QWidget* parent, CProjectDocument& document)
    : CMessageWindow(parent), m_document(document)
{
    setObjectName(ControlObjectName(IDD_TAB_PHOTOS));
    setFont(DialogFont());
    resize(kWidth, kHeight);
    SkinExcludeWindow(this);
    SkinSetWindowSkin(this, QStringLiteral("childdialog1"));
    CreateControls();
    LayoutToolbar();
    m_pDuration->setText(QStringLiteral("Slideshow Duration: 00:00:00"));
    m_pThumbnails->Init();
    m_pTree->Initialize();
    RebuildTree();
    m_pDetails->InitSlideDetailColumns();
    m_pDetails->hide();
    // Connected after the tree is built, so that filling it during construction does not run
    // OnTreeSelChanged.
    ConnectControls();
    // Registered last: whoever looks the page up by its role finds it with all controls made and
    // connected.
    RegisterWindow(kPhotosPageWindow, this);
}

CTabPhotos::~CTabPhotos()
{
    // The role is given up only if it still points here, so a page registered in the meantime
    // keeps its entry.
    if (RegisteredWindow(kPhotosPageWindow) == this) RegisterWindow(kPhotosPageWindow, nullptr);
    // An import still running stops with the page.
    if (m_pImport) {
        // Each override cursor set by ImportFolderImages needs one restore. It is
        // application-wide, so leaving it out would keep the wait cursor after the page is gone.
        m_pImport.reset();
        QApplication::restoreOverrideCursor();
    }
    CBalloonTip::Hide(m_pBalloon.data());
}

std::span<const CMessageEntry<CTabPhotos>> CTabPhotos::MessageTable()
{
    // Static, because the returned span only points at the rows and would dangle with a local
    // table.
    static constexpr CMessageEntry<CTabPhotos> table[] = {
        MessageRow<UM_SHOW_ADD_SLIDESHOW_TIP, &CTabPhotos::OnShowAddSlideshowTip>(),
        MessageRow<UM_ADD_SLIDESHOW, &CTabPhotos::OnAddSlideshowMessage>(),
        MessageRow<UM_DELETE_SLIDESHOW, &CTabPhotos::OnDeleteSlideshowMessage>(),
        MessageRow<UM_DELETE_ALL_SLIDESHOWS, &CTabPhotos::OnDeleteAllSlideshowsMessage>(),
        MessageRow<UM_REFILL_PICTURE_LIST, &CTabPhotos::OnRefillPictureList>(),
        MessageRow<UM_PHOTOS_PAGE_UNUSED, &CTabPhotos::OnUnusedMessage>(),
        MessageRow<UM_REBUILD_TREE, &CTabPhotos::OnRebuildTree>(),
        MessageRow<UM_DELETE_PICTURES, &CTabPhotos::OnDeletePicturesMessage>(),
        MessageRow<UM_REMAKE_THUMBNAIL, &CTabPhotos::OnRemakeThumbnail>(),
    };
    return table;
}

void CTabPhotos::CreateControls()
{
    for (const CToolbarEntry& entry : ToolbarEntries) {
        auto* button = new CSkinButton(this);
        button->setObjectName(ControlObjectName(entry.m_nId));
        button->LoadStateBitmaps(entry.m_nHover, kMagentaKey, entry.m_nNormal, kMagentaKey, entry.m_nPressed,
                                 kMagentaKey);
        button->SetTipText(QString::fromLatin1(entry.m_pszTip));
        button->SetCursorResource(IDC_HAND_CURSOR);
        const int id = entry.m_nId;
        // The click goes through RunCommand rather than straight to a handler, so it meets the
        // same import check as the menus.
        connect(button, &QPushButton::clicked, this, [this, id] { RunCommand(id); });
    }
    m_pSizeButton = new QPushButton(QStringLiteral("SIZE"), this);
    m_pSizeButton->setObjectName(ControlObjectName(IDC_PHOTOS_SIZE));
    // The button stays hidden, but its command remains in RunCommand; the size menu it opens is
    // placed below the Edit Picture button instead.
    m_pSizeButton->hide();
    connect(m_pSizeButton, &QPushButton::clicked, this, [this] { RunCommand(IDC_PHOTOS_SIZE); });

    m_pDuration = new QLabel(this);
    m_pDuration->setObjectName(ControlObjectName(IDC_PHOTOS_DURATION));
    m_pDuration->setGeometry(QRect(kDurationPos, kDurationSize));
    m_pTree = new CProjectStructureTree(this, m_document);
    m_pTree->setObjectName(ControlObjectName(IDC_PHOTOS_TREE));
    m_pTree->setGeometry(kTreeRect);
    m_pThumbnails = new CPhotoThumbnailList(this, m_document);
    m_pThumbnails->setGeometry(kPictureViewRect);
    m_pDetails = new CSlideDetailList(this);
    m_pDetails->setObjectName(ControlObjectName(IDC_SLIDE_DETAIL_LIST));
    m_pDetails->setGeometry(kPictureViewRect);
}

void CTabPhotos::LayoutToolbar()
{
    for (const CToolbarEntry& entry : ToolbarEntries)
        if (auto* button =
                findChild<CSkinButton*>(ControlObjectName(entry.m_nId), Qt::FindDirectChildrenOnly))
            button->setGeometry(entry.m_nX, kToolbarY, kToolbarButtonSize, kToolbarButtonSize);
    m_pDuration->move(kDurationPos);
}

void CTabPhotos::ConnectControls()
{
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &CTabPhotos::OnTreeSelChanged);
    // The filter sits on the viewport because Qt delivers an item view's mouse events there, not
    // to the list widget itself.
    m_pThumbnails->viewport()->installEventFilter(this);
    connect(m_pThumbnails, &CPhotoThumbnailList::EditKeyPressed, this,
            [this] { RunCommand(IDC_PHOTOS_EDIT_PICTURE); });
    connect(m_pThumbnails, &CPhotoThumbnailList::MenuKeyPressed, this, &CTabPhotos::OnPictureRightClick);
    connect(m_pDetails, &CSlideDetailList::EditKeyPressed, this,
            [this] { RunCommand(IDC_PHOTOS_EDIT_PICTURE); });
}

// The mode is stored in the thumbnail list and has no copy here, so page and list cannot disagree
// about it.
int CTabPhotos::ViewMode() const
{
    return m_pThumbnails->m_nViewMode;
}

// Returns null for an unknown number. The caller deletes the menu after use; giving it a parent
// alone would pile up one menu per click until the page goes.
QMenu* CTabPhotos::CreatePopupMenu(int popup, QWidget* parent)
{
    const auto found = std::find_if(std::begin(PopupMenus), std::end(PopupMenus),
                                    [popup](const CPopupMenu& menu) { return menu.m_nPopup == popup; });
    if (found == std::end(PopupMenus)) return nullptr;
    auto* menu = new QMenu(QString::fromLatin1(found->m_pszTitle), parent);
    menu->setFont(DialogFont());
    for (const CMenuEntry& entry : found->m_entries) {
        QAction* action = menu->addAction(QString::fromLatin1(entry.m_pszText));
        action->setObjectName(ControlObjectName(entry.m_nId));
        const int id = entry.m_nId;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    return menu;
}

void CTabPhotos::PopupAtButton(int popup, int buttonId)
{
    auto* button = findChild<QWidget*>(ControlObjectName(buttonId), Qt::FindDirectChildrenOnly);
    // Made before the check, so the early return has to delete it too; deleting null is harmless.
    // The chosen command runs while exec is still open, and the menu must live until then.
    QMenu* menu = CreatePopupMenu(popup, this);
    if (!button || !menu) {
        delete menu;
        return;
    }
    menu->exec(button->mapToGlobal(QPoint(0, button->height())));
    delete menu;
}

// The result tells whether the id is known, not whether anything was done: during an import a
// known command is dropped and still gives true. Callers must not take true for success.
bool CTabPhotos::RunCommand(int id)
{
    using Command = void (*)(CTabPhotos&);
    // The lambdas capture nothing and so convert to plain function pointers, which is why each
    // gets the page as its argument. A new button or menu entry needs a row here, or its click
    // does nothing.
    static const std::pair<int, Command> Commands[] = {
        {IDC_PHOTOS_IMPORT, [](CTabPhotos& p) { p.OnImportFolders(); }},
        {IDC_PHOTOS_ADD_SLIDESHOW, [](CTabPhotos& p) { p.m_document.NewSlideshowFromImages(); }},
        {IDC_PHOTOS_DELETE_SLIDESHOW, [](CTabPhotos& p) { p.OnDeleteSlideshow(); }},
        {IDC_PHOTOS_SLIDESHOW_UP, [](CTabPhotos& p) { p.m_pTree->MoveSelectedSlideshowUp(); }},
        {IDC_PHOTOS_SLIDESHOW_DOWN, [](CTabPhotos& p) { p.m_pTree->MoveSelectedSlideshowDown(); }},
        {IDC_PHOTOS_ADD_PICTURE, [](CTabPhotos& p) { p.OnAddPictures(); }},
        {IDC_PHOTOS_DELETE_PICTURE, [](CTabPhotos& p) { p.DeletePictures(); }},
        {ID_PHOTOS_DELETE, [](CTabPhotos& p) { p.DeletePictures(); }},
        {IDC_PHOTOS_PICTURE_UP, [](CTabPhotos& p) { p.MovePictureUp(); }},
        {IDC_PHOTOS_PICTURE_DOWN, [](CTabPhotos& p) { p.MovePictureDown(); }},
        {IDC_PHOTOS_ARRANGE,
         [](CTabPhotos& p) {
             if (!p.PictureCommandsBlocked()) p.PopupAtButton(0, IDC_PHOTOS_ARRANGE);
         }},
        {IDC_PHOTOS_ROTATE_LEFT, [](CTabPhotos& p) { p.OnRotateLeft(); }},
        {IDC_PHOTOS_ROTATE_RIGHT, [](CTabPhotos& p) { p.OnRotateRight(); }},
        {IDC_PHOTOS_EDIT_PICTURE, [](CTabPhotos& p) { p.OnEditPicture(); }},
        {ID_PHOTOS_MODIFY_PIC, [](CTabPhotos& p) { p.OnEditPicture(); }},
        {IDC_PHOTOS_VIEW_MODE, [](CTabPhotos& p) { p.PopupAtButton(5, IDC_PHOTOS_VIEW_MODE); }},
        {IDC_PHOTOS_HIDE_NAMES, [](CTabPhotos& p) { p.OnToggleNames(); }},
        {IDC_PHOTOS_SIZE, [](CTabPhotos& p) { p.PopupAtButton(1, IDC_PHOTOS_EDIT_PICTURE); }},
        {ID_PHOTOS_NAME_ASCENDING, [](CTabPhotos& p) { p.SortPictures(ID_PHOTOS_NAME_ASCENDING); }},
        {ID_PHOTOS_NAME_DESCENDING, [](CTabPhotos& p) { p.SortPictures(ID_PHOTOS_NAME_DESCENDING); }},
        {ID_PHOTOS_DATE_ASCENDING, [](CTabPhotos& p) { p.SortPictures(ID_PHOTOS_DATE_ASCENDING); }},
        {ID_PHOTOS_DATE_DESCENDING, [](CTabPhotos& p) { p.SortPictures(ID_PHOTOS_DATE_DESCENDING); }},
        // Only 80X60 also goes back to the thumbnail view.
        {ID_PHOTOS_SIZE_40X30, [](CTabPhotos& p) { p.SetThumbnailView(0, false); }},
        {ID_PHOTOS_SIZE_80X60, [](CTabPhotos& p) { p.SetThumbnailView(1, true); }},
        {ID_PHOTOS_SIZE_160X120, [](CTabPhotos& p) { p.SetThumbnailView(2, false); }},
        {ID_PHOTOS_SIZE_320X240, [](CTabPhotos& p) { p.SetThumbnailView(3, false); }},
        {ID_PHOTOS_SIZE_UNUSED, [](CTabPhotos& p) { p.SetThumbnailView(0, false); }},
        {ID_PHOTOS_BIG_THUMBNAIL, [](CTabPhotos& p) { p.SetThumbnailView(1, true); }},
        {ID_PHOTOS_DETAIL_LIST, [](CTabPhotos& p) { p.SetDetailView(); }},
        {ID_PHOTOS_RESET_IMAGE_EFFECT,
         [](CTabPhotos& p) { p.ApplyToSelection(ID_PHOTOS_RESET_IMAGE_EFFECT); }},
        {ID_PHOTOS_RANDOM_IMAGE_EFFECT,
         [](CTabPhotos& p) { p.ApplyToSelection(ID_PHOTOS_RANDOM_IMAGE_EFFECT); }},
        {ID_PHOTOS_RANDOM_TRANSITION, [](CTabPhotos& p) { p.ApplyToSelection(ID_PHOTOS_RANDOM_TRANSITION); }},
        {ID_PHOTOS_SET_COVER, [](CTabPhotos& p) { p.ApplyToSelection(ID_PHOTOS_SET_COVER); }},
    };
    const auto found = std::find_if(std::begin(Commands), std::end(Commands),
                                    [id](const auto& command) { return command.first == id; });
    if (found == std::end(Commands)) return false;
    // While folders are imported the page waits for them: nothing else may change the project here.
    if (!m_pImport) found->second(*this);
    return true;
}

void CTabPhotos::UpdateTotalDuration()
{
    // Without slideshows the document is not asked and the label shows zero; a negative total is
    // shown as zero too.
    const int seconds = m_document.GetSlideshowCount() > 0 ? m_document.GetTotalSeconds() : 0;
    m_pDuration->setText(QStringLiteral("Total Duration ") + ClockText(std::max(seconds, 0)));
}

void CTabPhotos::ClearPictureList()
{
    // Stopped before the items go, so that no thumbnail finished later is taken for a list that
    // has been emptied.
    m_pThumbnails->StopThumbnailWorker();
    m_pThumbnails->clear();
    m_pDetails->Clear();
}

// Empties both views when the project has no slideshow. RefillOrEmptyView differs in that it
// empties just the one in use.
void CTabPhotos::RefreshPictures()
{
    if (RefillPictureList() != 0) ClearPictureList();
}

void CTabPhotos::OnPageShown()
{
    PostSelectSlideshowNode(m_pTree, m_document.m_nCurSlideshow);
    RefreshPictures();
}

// Gives -1 only when the project has no slideshow, and then touches nothing: emptying the view is
// left to the caller. If slideshows exist but none is current, the view is emptied here and the
// result is 0.
int CTabPhotos::RefillPictureList()
{
    if (m_document.GetSlideshowCount() == 0) return -1;
    CSlideshow* slideshow = CurrentSlideshow();
    SelectCurrentNode();
    if (ViewMode() == kDetailView) {
        m_pDetails->FillSlideDetailList(slideshow);
        return 0;
    }
    // A fill is refused while the worker runs: it is stopped first, so the refill always happens.
    m_pThumbnails->StopThumbnailWorker();
    if (slideshow)
        m_pThumbnails->Fill(slideshow);
    else
        m_pThumbnails->clear();
    return 0;
}

void CTabPhotos::EmptyView()
{
    if (ViewMode() == kDetailView) {
        m_pDetails->Clear();
        return;
    }
    m_pThumbnails->StopThumbnailWorker();
    m_pThumbnails->clear();
}

void CTabPhotos::RefillOrEmptyView()
{
    if (RefillPictureList() != 0) EmptyView();
}

void CTabPhotos::RebuildTree()
{
    // Emptying the tree clears its selection; that is no choice of the user.
    m_bRebuildingTree = true;
    m_pTree->RebuildProjectTree();
    m_bRebuildingTree = false;
    SelectCurrentNode();
}

void CTabPhotos::SelectCurrentNode()
{
    QTreeWidgetItem* node = m_pTree->SlideshowNode(m_document.m_nCurSlideshow);
    // Nothing to do if the node is already the whole selection. With several nodes selected it
    // goes on and makes this one current.
    if (!node || (node->isSelected() && m_pTree->selectedItems().size() == 1)) return;
    // The view shows that slideshow already: no refill.
    const QScopedValueRollback guard(m_bRebuildingTree, true);
    m_pTree->setCurrentItem(node);
    node->setSelected(true);
}

void CTabPhotos::DeleteSlideshowNode(int index)
{
    {
        // Removing the selected node can make Qt select a neighbour. Unguarded, that neighbour's
        // index would be written to m_nCurSlideshow as if the user had picked it. The block ends
        // the guard before the right node is selected.
        const QScopedValueRollback guard(m_bRebuildingTree, true);
        m_pTree->DeleteSlideshowNode(index);
    }
    SelectCurrentNode();
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void CTabPhotos::PostProjectChanged()
{
    ::PostProjectChanged();
}

void CTabPhotos::OnTreeSelChanged()
{
    if (m_bRebuildingTree || m_pTree->selectedItems().isEmpty()) return;
    const int index = m_pTree->GetSelectedSlideshowIndex();
    if (index < 0 || index >= m_document.GetSlideshowCount()) return;
    // Set before the refill, because RefillPictureList selects the node of m_nCurSlideshow and
    // would otherwise pull the selection back to the old slideshow.
    m_document.m_nCurSlideshow = index;
    // Needed here although RefillPictureList stops the worker as well: in the detail view that
    // method returns before it gets to its own stop.
    m_pThumbnails->StopThumbnailWorker();
    RefillPictureList();
}

bool CTabPhotos::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pThumbnails->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::RightButton) OnPictureRightClick(mouse->position().toPoint());
    }
    // The release is passed on, not swallowed, so the list still finishes its own mouse handling.
    return CMessageWindow::eventFilter(watched, event);
}

void CTabPhotos::OnPictureRightClick(QPoint pos)
{
    // No menu over empty space. The Menu key comes through here too, with a point over the current
    // item, so it passes the same test.
    if (!m_pThumbnails->itemAt(pos)) return;
    QMenu* menu = CreatePopupMenu(6, this);
    const bool single = m_pThumbnails->GetSelectedIndices().size() == 1;
    for (QAction* action : menu->actions()) {
        // CreatePopupMenu names each action after its command id, and the id is read back from
        // that name. Editing and setting the cover need exactly one picture; the other entries
        // stay enabled for several.
        const int id = action->objectName().toInt();
        if (id == ID_PHOTOS_MODIFY_PIC || id == ID_PHOTOS_SET_COVER) action->setEnabled(single);
    }
    menu->exec(m_pThumbnails->viewport()->mapToGlobal(pos));
    delete menu;
}

void CTabPhotos::OnImportFolders()
{
    CImportPhotosDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    ImportFolderImages(dialog.Folders());
}

void CTabPhotos::ImportFolderImages(const QStringList& folders)
{
    // A second import is ignored: replacing m_pImport would drop the running one and set a second
    // wait cursor that a single restore does not undo.
    if (m_pImport) return;
    // The wait cursor shows the import until its end arrives; the page refuses its commands
    // meanwhile (RunCommand), the main window its project commands (IsImporting).
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The import is dropped after its done has returned, never inside it.
    m_pImport = std::make_unique<CFolderImport>(m_document, folders);
    connect(m_pImport.get(), &CFolderImport::Done, this, &CTabPhotos::OnImportEnded, Qt::QueuedConnection);
    // Started after the connection is made, so an import that finishes at once still has its end
    // heard.
    m_pImport->Start();
}

void CTabPhotos::EndImport()
{
    if (!m_pImport) return;
    // Dropping it stops its workers (joined, no events run) and keeps what it filled so far.
    m_pImport.reset();
    QApplication::restoreOverrideCursor();
    // The outcome is filled in by hand with true in front, so that the page is refreshed however
    // far the import got. The false at the end keeps the message boxes away.
    AfterImport(CFolderImportOutcome{true, false, {}}, false);
}

void CTabPhotos::OnImportEnded()
{
    // The queued signal can arrive after EndImport has dropped the import, or when a newer one is
    // already running. The first case is caught by the null test, the second by IsDone.
    if (!m_pImport || !m_pImport->IsDone()) return;
    // Copied out, since the import that holds it is destroyed on the next line while AfterImport
    // still needs it.
    const CFolderImportOutcome outcome = m_pImport->Outcome();
    m_pImport.reset();
    QApplication::restoreOverrideCursor();
    AfterImport(outcome, true);
}

void CTabPhotos::AfterImport(const CFolderImportOutcome& outcome, bool tell)
{
    // Reaching the limit refreshes the page as well, even if nothing is reported as added. When
    // neither holds, tree and view are left as they are.
    if (outcome.m_bAdded || outcome.m_bOverLimit) {
        m_pThumbnails->StopThumbnailWorker();
        m_document.EstimateOutputSize(false);
        PostProjectChanged();
        RefillPictureList();
        RebuildTree();
    }
    // Told once the view shows what was added: the boxes run events.
    if (!tell) return;
    for (const QString& text : outcome.m_givenUp)
        ShowMessage(text, kMessageCaption, kMbOk, kMbIconWarning);
    if (outcome.m_bAdded || outcome.m_bOverLimit) m_document.TellSizeLimit(outcome.m_bOverLimit);
    ReportRefusedPictures(outcome.m_refused);
}

void CTabPhotos::OnToggleNames()
{
    // The setting changes in the detail view too, where nothing is refilled; the thumbnails follow
    // it at their next fill.
    m_pThumbnails->SetNamesShown(!m_pThumbnails->NamesShown());
    if (ViewMode() == kThumbnailView && m_document.GetSlideshowCount() > 0) RefillPictureList();
}

void CTabPhotos::ShowAddSlideshowTip()
{
    auto* button =
        findChild<QWidget*>(ControlObjectName(IDC_PHOTOS_ADD_SLIDESHOW), Qt::FindDirectChildrenOnly);
    if (!button) return;
    const QPoint anchor = button->mapToGlobal(button->rect().center());
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    font.setWeight(QFont::Bold);
    // The pointer is replaced only when a tip was really made, so a null result does not lose
    // track of an earlier one.
    if (CBalloonTip* tip =
            CBalloonTip::Show(anchor.x(), anchor.y(), 130, 100, QStringLiteral("Please add slideshow here!"),
                              font, 5, true, this))
        m_pBalloon = tip;
}

void CTabPhotos::moveEvent(QMoveEvent* event)
{
    CMessageWindow::moveEvent(event);
    // The tip was placed in screen coordinates and would stay behind when the page moves, so it is
    // hidden.
    CBalloonTip::Hide(m_pBalloon.data());
}

void CTabPhotos::showEvent(QShowEvent* event)
{
    CMessageWindow::showEvent(event);
    m_pTree->setFocus();
}

void CTabPhotos::OnShowAddSlideshowTip()
{
    ShowAddSlideshowTip();
}

void CTabPhotos::OnAddSlideshowMessage()
{
    RunCommand(IDC_PHOTOS_ADD_SLIDESHOW);
}

void CTabPhotos::OnDeleteSlideshowMessage()
{
    RunCommand(IDC_PHOTOS_DELETE_SLIDESHOW);
}

void CTabPhotos::OnDeleteAllSlideshowsMessage()
{
    // This message does not go through RunCommand, so it has to make the import check itself.
    if (!m_pImport) OnDeleteAllSlideshows();
}

void CTabPhotos::OnRefillPictureList()
{
    if (m_document.GetSlideshowCount() > 0) RefillPictureList();
}

void CTabPhotos::OnRebuildTree()
{
    RebuildTree();
}

void CTabPhotos::OnDeletePicturesMessage()
{
    RunCommand(ID_PHOTOS_DELETE);
}

void CTabPhotos::OnRemakeThumbnail(int picture)
{
    CSlideshow* slideshow = CurrentSlideshow();
    // The index comes with a message and may no longer fit the current slideshow, so one out of
    // range is ignored.
    if (!slideshow || picture < 0 || picture >= slideshow->GetImageCount()) return;
    const int index = picture;
    // The thumbnail is remade in either view mode, because it belongs to the picture; only the
    // redraw below depends on the thumbnails being shown.
    slideshow->GetImage(index)->MakeThumbnail(kCoverThumbnailClass, true);
    if (ViewMode() == kThumbnailView) m_pThumbnails->RefreshThumbnail(slideshow, index);
}
