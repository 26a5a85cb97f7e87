/*
 * Shows the project as one root node with a child per slideshow, and turns keys, clicks and menu
 * choices into commands. A child's position under the root is the slideshow's index in the
 * document, and the lookups rest on that. Node data is copied from the document, so it has to be
 * refreshed or rebuilt after a change, and tooltips registered again because they belong to node
 * rectangles. Renames and moves change the document first and then the node; saving, loading,
 * adding and deleting are posted as messages.
 */
#include "app/shared/projecttree.h"

#include "imagekit/ximage.h"
#include "messages/windowroles.h"
#include "model/projectdocument.h"
#include "resourceids.h"
#include "widgets/bitmapresource.h"
#include "widgets/dialogunits.h"
#include "widgets/richtooltip.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <cmath>

namespace {

// Data kept in column 0 of a node. The count is the number of pictures on a slideshow node and the
// number of slideshows on the root; the duration is in whole seconds.
enum NodeRole : int
{
    kKindRole = Qt::UserRole,
    kCountRole,
    kDurationRole,
};

const char* const kRootText = "VideoDisc";

struct CTreeMenuEntry
{
    int m_nId;
    const char* m_pszText;
};
// The project node's popup menu, then a slideshow node's.
constexpr CTreeMenuEntry ProjectNodeMenu[] = {
    {ID_TREE_SAVE_PROJECT, "Save Project"},
    {ID_TREE_LOAD_PROJECT, "Load Project"},
    {ID_TREE_ADD_SLIDESHOW, "Add Slideshow"},
    {ID_TREE_DEL_ALL_SLIDESHOW, "Del All Slideshow"},
};
constexpr CTreeMenuEntry SlideshowNodeMenu[] = {
    {ID_TREE_EDIT_CAPTURE, "Edit capture"},
    {ID_TREE_DEL_SLIDESHOW, "Del"},
    {ID_TREE_MOVE_UP, "Move Up"},
    {ID_TREE_MOVE_DOWN, "Move Down"},
};

// The tooltip look both node kinds share.
CRichToolTipInfo NodeTooltipInfo()
{
    CRichToolTipInfo info;
    info.m_nWidth = 212;
    info.m_bLineAfterHeader = true;
    info.m_bLineBeforeFooter = false;
    info.m_colorBegin = ColorFromColorRef(0xFFFFFF);
    // These values are in COLORREF order, with blue in the highest of the three bytes: 0xFBF6F2 is
    // red F2, green F6, blue FB.
    info.m_colorMiddle = ColorFromColorRef(0xFBF6F2);
    info.m_colorEnd = ColorFromColorRef(0xEFDACA);
    info.m_colorText = ColorFromColorRef(0x4C4C4C);
    return info;
}

// Drops the fraction, so 83.9 becomes 83. Infinite, NaN, zero and negative durations become 0;
// converting a non-finite double to int would be undefined.
int WholeSeconds(double seconds)
{
    return std::isfinite(seconds) && seconds > 0 ? static_cast<int>(seconds) : 0;
}

} // namespace

// The in-place label editor: at most 15 characters, and the end of an edit goes to the tree's
// rename instead of into the node.
class CTreeLabelDelegate : public QStyledItemDelegate
{
public:
    explicit CTreeLabelDelegate(CProjectStructureTree* tree) : QStyledItemDelegate(tree), m_pTree(tree) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setMaxLength(CProjectStructureTree::kMaxLabelLength);
        m_pTree->OnBeginLabelEdit(m_pTree->itemFromIndex(index));
        return editor;
    }
    // Qt calls this when an edit is committed, not when Escape cancels it. Nothing is written to
    // the model here, so a refused rename leaves the old label standing.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override
    {
        if (auto* edit = qobject_cast<QLineEdit*>(editor)) m_pTree->OnEndLabelEdit(edit->text());
    }

private:
    CProjectStructureTree* m_pTree;
};

CProjectStructureTree::CProjectStructureTree(QWidget* parent, CProjectDocument& document)
    : CMessageWindow(parent), m_document(document)
{
    setFont(DialogFont());
    setHeaderHidden(true);
    setColumnCount(1);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new CTreeLabelDelegate(this));
}

std::span<const CMessageEntry<CProjectStructureTree>> CProjectStructureTree::MessageTable()
{
    static constexpr CMessageEntry<CProjectStructureTree> table[] = {
        MessageRow<UM_REFRESH_TREE_NODE, &CProjectStructureTree::OnRefreshTreeNode>(),
        MessageRow<UM_SELECT_SLIDESHOW_NODE, &CProjectStructureTree::OnSelectSlideshowNode>(),
    };
    return table;
}

// Call this before the first rebuild, or the nodes get empty icons and no tooltips. The bitmap
// order has to match the node kinds, which serve as indices into m_nodeIcons. A second call keeps
// the tooltip window and just reloads the icons.
void CProjectStructureTree::Initialize()
{
    if (!m_pToolTip) m_pToolTip = new CRichToolTip(this);
    const int bitmaps[3] = {IDB_TREE_ROOT, IDB_TREE_SLIDESHOW, IDB_TREE_SPARE};
    for (int i = 0; i < 3; ++i)
        m_nodeIcons[i] = QIcon(QPixmap::fromImage(LoadBitmapResource(bitmaps[i])));
}

bool CProjectStructureTree::HasSlideshows() const
{
    return m_document.GetSlideshowCount() > 0;
}

QTreeWidgetItem* CProjectStructureTree::RootNode() const
{
    return topLevelItemCount() > 0 ? topLevelItem(0) : nullptr;
}

QTreeWidgetItem* CProjectStructureTree::SlideshowNode(int index) const
{
    QTreeWidgetItem* root = RootNode();
    return root && index >= 0 && index < root->childCount() ? root->child(index) : nullptr;
}

int CProjectStructureTree::NodeKindOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kKindRole).toInt() : -1;
}

int CProjectStructureTree::NodeCountOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kCountRole).toInt() : 0;
}

int CProjectStructureTree::NodeDurationOf(const QTreeWidgetItem* node)
{
    return node ? node->data(0, kDurationRole).toInt() : 0;
}

void CProjectStructureTree::SetNodeData(QTreeWidgetItem* node, int kind, int count, int duration)
{
    node->setData(0, kKindRole, kind);
    node->setData(0, kCountRole, count);
    node->setData(0, kDurationRole, duration);
}

// Throws away all nodes and makes them anew from the document, so item pointers held across this
// call dangle. Gives 0 when each slideshow got its node, and 1 when appending one failed, which
// ends the loop early.
int CProjectStructureTree::RebuildProjectTree()
{
    // An edit that ends after the rebuild must not rename anything through a node of the old tree.
    m_editedNode = QPersistentModelIndex();
    clear();
    auto* root = new QTreeWidgetItem(QStringList(QString::fromLatin1(kRootText)));
    root->setIcon(0, m_nodeIcons[kRootNode]);
    // Only slideshow names are labels a user may edit.
    root->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    SetNodeData(root, kRootNode, 0, 0);
    addTopLevelItem(root);
    int result = 0;
    for (int i = 0; i < m_document.GetSlideshowCount(); ++i) {
        CSlideshow* show = m_document.GetSlideshow(i);
        result = AppendSlideshowNode(show->GetName(), show->GetImageCount(),
                                     WholeSeconds(show->GetDurationSeconds()), show->m_strCoverFile);
        if (result != 0) break;
    }
    UpdateRootData();
    return result != 0 ? 1 : 0;
}

int CProjectStructureTree::AppendSlideshowNode(const QString& name, int pictures, int duration,
                                               const QString& coverPath)
{
    QTreeWidgetItem* root = RootNode();
    if (!root) return 1;
    auto* node = new QTreeWidgetItem(QStringList(name));
    node->setIcon(0, m_nodeIcons[kSlideshowNode]);
    node->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    // The order matters: the tooltip reads count and duration from the node data, and its
    // rectangle exists only once the node sits under an expanded root.
    SetNodeData(node, kSlideshowNode, pictures, duration);
    root->addChild(node);
    root->setExpanded(true);
    SetSlideshowTooltip(node, coverPath);
    // The root's number is the document's count, not the number of nodes made so far: in a rebuild
    // of three slideshows it is 3 from the first node on.
    UpdateRootData();
    SetRootTooltip();
    return 0;
}

void CProjectStructureTree::UpdateRootData()
{
    if (QTreeWidgetItem* root = RootNode(); root && HasSlideshows())
        root->setData(0, kCountRole, m_document.GetSlideshowCount());
}

// With nothing selected, and for the root at the top, the result is 0; for a slideshow node it is
// the position among its siblings, so the third gives 2. A node that follows a root node on its
// own level gives -1.
int CProjectStructureTree::GetSelectedSlideshowIndex() const
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty()) return 0;
    QTreeWidgetItem* node = selected.first();
    QTreeWidgetItem* parent = node->parent();
    const int position = parent ? parent->indexOfChild(node) : indexOfTopLevelItem(node);
    for (int i = 0; i < position; ++i) {
        const QTreeWidgetItem* sibling = parent ? parent->child(i) : topLevelItem(i);
        if (NodeKindOf(sibling) == kRootNode) return -1;
    }
    return position;
}

// Removes the node alone, not the slideshow. The root's number comes from the document, which has
// to drop the slideshow first for that number to fall. Gives 1 when a node was deleted, 0 for an
// index without one.
int CProjectStructureTree::DeleteSlideshowNode(int index)
{
    QTreeWidgetItem* node = SlideshowNode(index);
    UpdateRootData();
    if (!node) return 0;
    delete node;
    RefreshAllTooltips();
    return 1;
}

// Copies name, picture count and duration but leaves the tooltip as it was; RefreshAllTooltips has
// to follow where the tooltip must be current, as in OnRefreshTreeNode.
void CProjectStructureTree::UpdateSlideshowNode(int index)
{
    QTreeWidgetItem* node = SlideshowNode(index);
    // The tree may lag behind the project for a moment: a node without its slideshow stays as it is.
    CSlideshow* show = m_document.GetSlideshow(index);
    if (!node || !show) return;
    node->setText(0, show->GetName());
    node->setData(0, kCountRole, show->GetImageCount());
    node->setData(0, kDurationRole, WholeSeconds(show->GetDurationSeconds()));
}

void CProjectStructureTree::UpdateAllSlideshowNodes()
{
    for (int i = 0; i < m_document.GetSlideshowCount(); ++i)
        UpdateSlideshowNode(i);
}

void CProjectStructureTree::SetRootTooltip()
{
    QTreeWidgetItem* root = RootNode();
    if (!m_pToolTip || !root) return;
    CRichToolTipInfo info = NodeTooltipInfo();
    info.m_strHeader = QStringLiteral("DVD disk");
    info.m_strBody = QStringLiteral("Slideshow: %1").arg(NodeCountOf(root));
    m_pToolTip->AddTool(visualItemRect(root), info);
}

void CProjectStructureTree::SetSlideshowTooltip(QTreeWidgetItem* node, const QString& coverPath)
{
    if (!m_pToolTip || !node) return;
    const int seconds = NodeDurationOf(node);
    CRichToolTipInfo info = NodeTooltipInfo();
    info.m_strHeader = QStringLiteral("Slideshow Info");
    // Hours, minutes and seconds take at least two digits each: 3725 seconds give 01:02:05.
    info.m_strBody = QStringLiteral("Image: %1\nDuration: %2:%3:%4")
                         .arg(NodeCountOf(node))
                         .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                         .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                         .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    info.m_strBodyImage = coverPath;
    m_pToolTip->AddTool(visualItemRect(node), info);
}

// The old tools go first, or rectangles from the former layout would stay registered. A node
// without a slideshow gets an empty cover path.
void CProjectStructureTree::RefreshAllTooltips()
{
    if (!m_pToolTip) return;
    m_pToolTip->RemoveAllTools();
    QTreeWidgetItem* root = RootNode();
    if (!root) return;
    SetRootTooltip();
    for (int i = 0; i < root->childCount(); ++i) {
        CSlideshow* show = m_document.GetSlideshow(i);
        SetSlideshowTooltip(root->child(i), show ? show->m_strCoverFile : QString());
    }
}

void CProjectStructureTree::MoveSelectedSlideshowUp()
{
    MoveSelectedSlideshow(-1);
}

void CProjectStructureTree::MoveSelectedSlideshowDown()
{
    MoveSelectedSlideshow(1);
}

// The step is -1 for up and 1 for down. The document moves first, and when it refuses with a
// nonzero result the tree stays untouched, so both keep the same order.
void CProjectStructureTree::MoveSelectedSlideshow(int step)
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    QTreeWidgetItem* root = RootNode();
    if (!HasSlideshows() || selected.isEmpty() || !root) return;
    QTreeWidgetItem* node = selected.first();
    if (NodeKindOf(node) != kSlideshowNode || node->parent() != root) return;
    const int index = root->indexOfChild(node);
    const int target = index + step;
    // Both ends, and a tree that shows more nodes than the project has slideshows, change nothing.
    if (target < 0 || target >= root->childCount() || target >= m_document.GetSlideshowCount()) return;
    if ((step < 0 ? m_document.MoveSlideshowUp(index) : m_document.MoveSlideshowDown(index)) != 0) return;
    // The target needs no correction after the take: moving index 1 down among three nodes leaves
    // two, and inserting at 2 puts it last. Taking the node out loses its selection, so it is
    // selected again.
    root->takeChild(index);
    root->insertChild(target, node);
    setCurrentItem(node);
    node->setSelected(true);
    RefreshAllTooltips();
}

// -1 refreshes all nodes, an index in range just that one. Another number changes no slideshow
// node, but the root data and the tooltips are still renewed.
void CProjectStructureTree::OnRefreshTreeNode(int slideshow)
{
    if (slideshow == -1) {
        if (QTreeWidgetItem* root = RootNode())
            for (int i = 0; i < root->childCount(); ++i)
                UpdateSlideshowNode(i);
    } else if (slideshow >= 0 && slideshow < m_document.GetSlideshowCount()) {
        UpdateSlideshowNode(slideshow);
    }
    UpdateRootData();
    RefreshAllTooltips();
}

void CProjectStructureTree::OnSelectSlideshowNode(int slideshow)
{
    if (slideshow < 0) return;
    QTreeWidgetItem* node = SlideshowNode(slideshow);
    if (!node) return;
    setCurrentItem(node);
    node->setSelected(true);
}

// A persistent index turns invalid when its node is deleted during the edit, where a plain item
// pointer would dangle.
void CProjectStructureTree::OnBeginLabelEdit(QTreeWidgetItem* node)
{
    m_editedNode = node ? QPersistentModelIndex(indexFromItem(node)) : QPersistentModelIndex();
}

// Forgets the node before the checks, so one edit renames at most once. The document is given the
// old name to find the slideshow by, and a nonzero result leaves the label unchanged.
void CProjectStructureTree::OnEndLabelEdit(const QString& text)
{
    QTreeWidgetItem* node = m_editedNode.isValid() ? itemFromIndex(m_editedNode) : nullptr;
    m_editedNode = QPersistentModelIndex();
    if (NodeKindOf(node) != kSlideshowNode) return;
    const QString old = node->text(0);
    if (m_document.RenameSlideshow(old, text) != 0) return;
    // The project holds the name to its length; the node shows what it kept.
    const QString kept = text.left(CProjectDocument::kMaxSlideshowName);
    node->setText(0, kept);
}

void CProjectStructureTree::EditSelectedLabel()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    if (selected.isEmpty() || NodeKindOf(selected.first()) != kSlideshowNode) return;
    setCurrentItem(selected.first());
    editItem(selected.first(), 0);
}

QMenu* CProjectStructureTree::CreatePopupMenu(int kind, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setFont(DialogFont());
    const std::span<const CTreeMenuEntry> entries = kind == kRootNode
                                                        ? std::span<const CTreeMenuEntry>(ProjectNodeMenu)
                                                        : std::span<const CTreeMenuEntry>(SlideshowNodeMenu);
    for (const CTreeMenuEntry& entry : entries) {
        QAction* action = menu->addAction(QString::fromLatin1(entry.m_pszText));
        action->setObjectName(ControlObjectName(entry.m_nId));
        const int id = entry.m_nId;
        connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
    }
    return menu;
}

void CProjectStructureTree::mouseReleaseEvent(QMouseEvent* event)
{
    CMessageWindow::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton) OnRightClick(event->position().toPoint());
}

// A click beside the nodes counts as one on the root. The node is selected first, because label
// editing and moves work on the selection. exec() returns only once the menu has closed, so the
// menu can be deleted right after.
void CProjectStructureTree::OnRightClick(const QPoint& pos)
{
    if (!m_bPopupEnabled) return;
    QTreeWidgetItem* node = itemAt(pos);
    if (!node) node = RootNode();
    if (!node) return;
    setCurrentItem(node);
    node->setSelected(true);
    QMenu* menu = CreatePopupMenu(NodeKindOf(node), this);
    menu->exec(viewport()->mapToGlobal(pos));
    delete menu;
}

void CProjectStructureTree::keyPressEvent(QKeyEvent* event)
{
    // Keys from the number pad carry the keypad modifier; masking it lets the pad's Enter and
    // Delete act like the main ones.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    QTreeWidgetItem* node = currentItem();
    const bool menu =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menu) {
        event->accept();
        if (node) OnRightClick(visualItemRect(node).center());
        return;
    }
    if (modifiers != Qt::NoModifier || !node) return CMessageWindow::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Delete:
        // Where the tree has its commands (the photos page), Delete is its "Del".
        if (m_bPopupEnabled && NodeKindOf(node) == kSlideshowNode) {
            node->setSelected(true);
            RunCommand(ID_TREE_DEL_SLIDESHOW);
        }
        // Accepted even when nothing was deleted, so the key does not travel on to the page.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Opens or closes a node with children; it never reaches the dialog the page sits in.
        if (node->childCount() > 0) node->setExpanded(!node->isExpanded());
        event->accept();
        return;
    default:
        CMessageWindow::keyPressEvent(event);
    }
}

// The menu entries and the Delete key both end here. Label editing and moves run at once in the
// tree; the rest is posted, with parentWidget() passed along for adding and deleting slideshows.
// False means an unknown id.
bool CProjectStructureTree::RunCommand(int id)
{
    switch (id) {
    case ID_TREE_EDIT_CAPTURE:
        EditSelectedLabel();
        return true;
    case ID_TREE_SAVE_PROJECT:
        PostSaveProject();
        return true;
    case ID_TREE_LOAD_PROJECT:
        PostLoadProject();
        return true;
    case ID_TREE_ADD_SLIDESHOW:
        PostAddSlideshow(parentWidget());
        return true;
    case ID_TREE_DEL_SLIDESHOW:
        PostDeleteSlideshow(parentWidget());
        return true;
    case ID_TREE_DEL_ALL_SLIDESHOW:
        PostDeleteAllSlideshows(parentWidget());
        return true;
    case ID_TREE_EDIT_MENU:
        PostEditMenu();
        return true;
    case ID_TREE_MOVE_UP:
        MoveSelectedSlideshowUp();
        return true;
    case ID_TREE_MOVE_DOWN:
        MoveSelectedSlideshowDown();
        return true;
    default:
        return false;
    }
}
