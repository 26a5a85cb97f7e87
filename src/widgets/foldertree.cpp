/*
 * Builds the folder tree from records kept as item data and turns the ticked boxes into a list of
 * paths. An item carries its ShellFolderItem, its check state and a mark saying its children were
 * read; the delegate paints the box from the state, and mouse and Space handling change it.
 * Expanding and selecting both end in EnsureChildren, which reads the folder and hands its state
 * down to the new items. InitImageLists must run before boxes can be seen, and SetDesktopEntries
 * only counts for the next FillFromDesktop. CollectCheckedFolders finally walks the loaded items
 * and drops folders reached twice.
 */
#include "widgets/foldertree.h"

#include "platform/nameorder.h"
#include "widgets/bitmapresource.h"

#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSet>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyledItemDelegate>
#include <algorithm>
#include <functional>

namespace {

enum ItemRole : int
{
    // The roles live on column 0 and start above Qt::UserRole, so they do not collide with the
    // text and icon roles that Qt itself reads.
    kRecordRole = Qt::UserRole + 1,
    kStateRole,
    kExpandedOnceRole,
};

constexpr int kStateGap = 2;

// Draws the state image left of the item's icon and text.
class CStateImageDelegate : public QStyledItemDelegate
{
public:
    explicit CStateImageDelegate(CShellFolderTree* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

    // The box takes the left edge of the row and the base class paints icon and text in what
    // remains, 16 + 2 = 18 pixels further right. The shift applies even when no box is drawn, so
    // texts of one level stay aligned. StateIconRect repeats this geometry for hit testing; change
    // both together.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const int state = index.data(kStateRole).toInt();
        const QPixmap image = m_tree->StateImage(state);
        if (state != kFolderStateNone && !image.isNull()) {
            // Centres the box in the row: a 16 pixel image in a 20 pixel row starts 2 pixels down.
            const int top = option.rect.top() + (option.rect.height() - image.height()) / 2;
            painter->drawPixmap(option.rect.left(), top, image);
        }
        QStyleOptionViewItem rest(option);
        rest.rect.setLeft(option.rect.left() + CShellFolderTree::kStateIconSize + kStateGap);
        QStyledItemDelegate::paint(painter, rest, index);
    }

    // Reserves the 18 pixels that paint takes from the left, otherwise long names would be cut
    // off. The height is at least 18, leaving a pixel above and below the box.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        return QSize(size.width() + CShellFolderTree::kStateIconSize + kStateGap,
                     qMax(size.height(), CShellFolderTree::kStateIconSize + 2));
    }

private:
    CShellFolderTree* m_tree;
};

// A null item gives a default record, whose empty path makes IsFileSystem false, so callers need
// no null check of their own.
ShellFolderItem RecordOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kRecordRole).value<ShellFolderItem>() : ShellFolderItem();
}

// Stops at the first entry found, so a folder with thousands of subfolders costs little more than
// one with a single subfolder. The filter is the one FolderChildren uses, which keeps the expander
// in step with what expanding will list.
bool HasSubfolders(const QString& path)
{
    QDirIterator it(path, QDir::Dirs | QDir::NoDotAndDotDot);
    return it.hasNext();
}

QList<ShellFolderItem> FolderChildren(const QString& path)
{
    QList<ShellFolderItem> children;
    QFileInfoList entries = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // The order the folder import takes them in: names as a file manager shows them.
    std::stable_sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return CompareNamesNaturally(a.fileName(), b.fileName()) < 0;
    });
    for (const QFileInfo& info : entries) {
        ShellFolderItem record;
        record.name = info.fileName();
        // The path keeps the way the folder was reached, links included, while canonicalPath
        // resolves them. Two records with different paths can therefore be the same folder.
        record.path = info.absoluteFilePath();
        record.canonicalPath = info.canonicalFilePath();
        if (record.canonicalPath.isEmpty()) continue; // dangling link
        record.isLink = info.isSymLink();
        record.hasSubfolders = HasSubfolders(record.path);
        children.append(record);
    }
    return children;
}

// A volume named Data mounted at /mnt/data is listed as "Data (/mnt/data)"; one without a name of
// its own shows just its root path. Volumes that are not ready are left out.
QList<ShellFolderItem> VolumeChildren()
{
    QList<ShellFolderItem> children;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        if (!volume.isValid() || !volume.isReady()) continue;
        ShellFolderItem record;
        record.path = volume.rootPath();
        record.name = volume.displayName().isEmpty() ? record.path : volume.displayName();
        if (record.name != record.path) record.name += QStringLiteral(" (%1)").arg(record.path);
        record.canonicalPath = QFileInfo(record.path).canonicalFilePath();
        record.hasSubfolders = HasSubfolders(record.path);
        children.append(record);
    }
    return children;
}

} // namespace

CShellFolderTree::CShellFolderTree(QWidget* parent)
    : QTreeWidget(parent), m_desktopEntries(DefaultDesktopEntries())
{
    setHeaderHidden(true);
    setColumnCount(1);
    setItemDelegate(new CStateImageDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnItemExpanding(item); });
    // OnSelChanged is called here for its side effect of loading the children; the path it fills
    // in is dropped.
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem*, QTreeWidgetItem*) {
        QString path;
        OnSelChanged(path);
    });
}

// Canonical path and subfolder flag are worked out again here for entries with a path, whatever
// the caller put in them, because loop detection and the expander depend on them. Virtual entries
// keep the values given. Items already in the tree do not change.
void CShellFolderTree::SetDesktopEntries(const QList<ShellFolderItem>& entries)
{
    m_desktopEntries = entries;
    for (ShellFolderItem& entry : m_desktopEntries) {
        if (!entry.IsFileSystem()) continue;
        entry.canonicalPath = QFileInfo(entry.path).canonicalFilePath();
        entry.hasSubfolders = HasSubfolders(entry.path);
    }
}

// The desktop folder is left out when it is missing or is the home folder itself, which would
// otherwise be listed twice. The subfolder flags are set without looking at the disk;
// EnumerateChildren removes the expander if nothing is found.
QList<ShellFolderItem> CShellFolderTree::DefaultDesktopEntries()
{
    QList<ShellFolderItem> entries;
    const QString home = QDir::homePath();
    ShellFolderItem homeItem{QDir(home).dirName(), home, QFileInfo(home).canonicalFilePath(), true, false};
    entries.append(homeItem);
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QFileInfo(desktop).isDir() && QDir(desktop) != QDir(home))
        entries.append(
            {QDir(desktop).dirName(), desktop, QFileInfo(desktop).canonicalFilePath(), true, false});
    entries.append({QStringLiteral("Computer"), QString(), QString(), true, true});
    return entries;
}

void CShellFolderTree::InitImageLists()
{
    // Loads bitmaps 225 to 227 for states 1 to 3. Slot 0 stays a null pixmap, as kFolderStateNone
    // has no box.
    for (int state = kFolderStateUnchecked; state <= kFolderStateGrey; ++state)
        m_stateImages[state] = QPixmap::fromImage(LoadBitmapResource(kStateBitmapBase + state));
    setIconSize(QSize(16, 16));
}

QPixmap CShellFolderTree::StateImage(int state) const
{
    return state > 0 && state < 4 ? m_stateImages[state] : QPixmap();
}

// The new item starts without a box, so whoever adds items must run PropagateCheckState on the
// parent afterwards, as EnsureChildren and FillFromDesktop do. A record with subfolders shows an
// expander although it has no child items yet; that is what lets the user trigger the loading.
QTreeWidgetItem* CShellFolderTree::AddItem(QTreeWidgetItem* parent, const ShellFolderItem& record)
{
    auto* item = new QTreeWidgetItem(parent);
    item->setText(0, record.name);
    item->setData(0, kRecordRole, QVariant::fromValue(record));
    item->setData(0, kStateRole, kFolderStateNone);
    QIcon icon;
    if (record.IsFileSystem())
        icon = m_iconProvider.icon(QFileInfo(record.path));
    else
        icon =
            m_iconProvider.icon(record.isComputer ? QFileIconProvider::Computer : QFileIconProvider::Desktop);
    item->setIcon(0, icon);
    item->setChildIndicatorPolicy(record.hasSubfolders ? QTreeWidgetItem::ShowIndicator
                                                       : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    return item;
}

void CShellFolderTree::FillFromDesktop()
{
    clear();
    ShellFolderItem desktop;
    desktop.name = QStringLiteral("Desktop");
    desktop.hasSubfolders = true;
    auto* root = new QTreeWidgetItem(this);
    root->setText(0, desktop.name);
    root->setData(0, kRecordRole, QVariant::fromValue(desktop));
    root->setIcon(0, m_iconProvider.icon(QFileIconProvider::Desktop));
    SetCheckStateOf(root, kFolderStateGrey);
    // Filling the root directly also marks it as loaded, so the itemExpanded signal raised by
    // setExpanded below finds nothing to do in EnsureChildren.
    EnumerateChildren(root);
    PropagateCheckState(root, kFolderStateUnchecked);
    root->setExpanded(true);
    if (QTreeWidgetItem* first = root->child(0)) {
        first->setExpanded(true);
        setCurrentItem(first);
    }
}

// Compares with the given item and then its ancestors up to the root. With a link /a/b/c that
// points to /a, the canonical path /a matches the ancestor /a and the answer is true. An empty
// canonical path never matches.
bool CShellFolderTree::IsLoopBack(QTreeWidgetItem* parent, const QString& canonical) const
{
    for (QTreeWidgetItem* up = parent; up; up = up->parent())
        if (!canonical.isEmpty() && RecordOf(up).canonicalPath == canonical) return true;
    return false;
}

void CShellFolderTree::EnumerateChildren(QTreeWidgetItem* item)
{
    // Marked before the loop check returns, so a looping link is not examined again on a later
    // expand or selection.
    item->setData(0, kExpandedOnceRole, true);
    const ShellFolderItem record = RecordOf(item);
    // A link back to an enclosing folder stays a leaf: entering it would repeat the tree forever.
    if (record.IsFileSystem() && IsLoopBack(item->parent(), record.canonicalPath)) return;
    QList<ShellFolderItem> children;
    // The root is recognised by having no parent. It has no path and is not the computer, so the
    // later branches would give it no children.
    if (!item->parent())
        children = m_desktopEntries;
    else if (record.isComputer)
        children = VolumeChildren();
    else if (record.IsFileSystem())
        children = FolderChildren(record.path);
    for (ShellFolderItem& child : children) {
        // The looping child is still added, but without an expander, and OnSelChanged does not try
        // to load it either.
        if (child.IsFileSystem() && IsLoopBack(item, child.canonicalPath)) child.hasSubfolders = false;
        AddItem(item, child);
    }
    // From here the real children decide about the expander; one promised by hasSubfolders
    // disappears if the folder turned out to be empty.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// Reads the children once and lets them inherit: below a ticked folder they start ticked, below an
// unticked one unticked. Grey belongs to virtual folders and is not inherited, so the volumes
// under the computer start with an empty box.
void CShellFolderTree::EnsureChildren(QTreeWidgetItem* item)
{
    if (IsExpandedOnce(item)) return;
    EnumerateChildren(item);
    const int state = CheckStateOf(item);
    PropagateCheckState(item, state == kFolderStateGrey ? kFolderStateUnchecked : state);
}

int CShellFolderTree::OnItemExpanding(QTreeWidgetItem* item)
{
    if (item) EnsureChildren(item);
    return 0;
}

// Returns true and sets path only for a folder on disk; otherwise path is left untouched.
// Selecting the computer loads its volumes but still returns false.
bool CShellFolderTree::OnSelChanged(QString& path)
{
    QTreeWidgetItem* item = currentItem();
    if (!item) return false;
    // Children found this way take their check state like those of an expanded folder, so they
    // can be ticked at once.
    if (RecordOf(item).hasSubfolders) EnsureChildren(item);
    const ShellFolderItem record = RecordOf(item);
    if (!record.IsFileSystem()) return false;
    path = record.path;
    return true;
}

// Changes everything loaded below the item, not the item itself. Virtual children stay grey, yet
// the state passes through them to the folders underneath. Folders not loaded yet get their state
// later from EnsureChildren.
void CShellFolderTree::PropagateCheckState(QTreeWidgetItem* item, int state)
{
    for (int i = 0; i < item->childCount(); ++i) {
        QTreeWidgetItem* child = item->child(i);
        PropagateCheckState(child, state);
        const ShellFolderItem record = RecordOf(child);
        if (!record.IsFileSystem())
            SetCheckStateOf(child, kFolderStateGrey);
        else
            SetCheckStateOf(child, state);
    }
}

// Clears the ticks below the item but not its own; null means the whole tree. Only ticked items
// are written, so grey boxes keep their state.
void CShellFolderTree::UncheckAll(QTreeWidgetItem* item)
{
    QTreeWidgetItem* from = item ? item : invisibleRootItem();
    for (int i = 0; i < from->childCount(); ++i) {
        QTreeWidgetItem* child = from->child(i);
        if (CheckStateOf(child) == kFolderStateChecked) SetCheckStateOf(child, kFolderStateUnchecked);
        UncheckAll(child);
    }
}

// Appends to the list and keeps what is in it. The starting item itself is not collected, and null
// starts at the top. Subfolders that were never loaded are not listed, even below a ticked folder;
// the ticked folder stands in the list for itself.
void CShellFolderTree::CollectCheckedFolders(QTreeWidgetItem* item, QStringList& folders) const
{
    // Depth first, children before their parent.
    QList<ShellFolderItem> checked;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* parent) {
        for (int i = 0; i < parent->childCount(); ++i) {
            QTreeWidgetItem* child = parent->child(i);
            walk(child);
            const ShellFolderItem record = RecordOf(child);
            if (CheckStateOf(child) == kFolderStateChecked && record.IsFileSystem()) checked.append(record);
        }
    };
    walk(item ? item : invisibleRootItem());
    // A folder reached twice (through a link) is collected once, under its own path when it has one.
    auto key = [](const ShellFolderItem& r) { return r.canonicalPath.isEmpty() ? r.path : r.canonicalPath; };
    // Needs a full pass before the filtering, because a link may come earlier in the walk than the
    // folder it points to. With /x/l linking to /y/d and both ticked, only /y/d is added; if just
    // the link is ticked, /x/l is added.
    QSet<QString> real;
    for (const ShellFolderItem& record : checked)
        if (!record.isLink) real.insert(key(record));
    QSet<QString> seen;
    for (const QString& folder : folders)
        seen.insert(QFileInfo(folder).canonicalFilePath());
    for (const ShellFolderItem& record : checked) {
        const QString k = key(record);
        if (seen.contains(k) || (record.isLink && real.contains(k))) continue;
        seen.insert(k);
        folders.append(record.path);
    }
}

int CShellFolderTree::CheckStateOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kStateRole).toInt() : kFolderStateNone;
}

void CShellFolderTree::SetCheckStateOf(QTreeWidgetItem* item, int state)
{
    if (item) item->setData(0, kStateRole, state);
}

QString CShellFolderTree::PathOf(const QTreeWidgetItem* item)
{
    return RecordOf(item).path;
}

bool CShellFolderTree::IsExpandedOnce(const QTreeWidgetItem* item)
{
    return item && item->data(0, kExpandedOnceRole).toBool();
}

// Searches only items already loaded and compares cleaned text, so /home/u/ finds /home/u. Links
// are not resolved. Virtual items are skipped, and null means not found.
QTreeWidgetItem* CShellFolderTree::FindItemByPath(const QString& path) const
{
    const QString wanted = QDir::cleanPath(path);
    QTreeWidgetItemIterator it(const_cast<CShellFolderTree*>(this));
    for (; *it; ++it)
        if (!PathOf(*it).isEmpty() && QDir::cleanPath(PathOf(*it)) == wanted) return *it;
    return nullptr;
}

QRect CShellFolderTree::StateIconRect(QTreeWidgetItem* item) const
{
    const QRect r = visualItemRect(item);
    if (r.isEmpty()) return QRect();
    return QRect(r.left(), r.top() + (r.height() - kStateIconSize) / 2, kStateIconSize, kStateIconSize);
}

bool CShellFolderTree::OnStateIcon(QTreeWidgetItem* item, const QPoint& pos) const
{
    return CheckStateOf(item) != kFolderStateNone && StateIconRect(item).contains(pos);
}

// Items with a grey box or none do not react. The new state goes down to the loaded children,
// while the parent's box stays as it is.
void CShellFolderTree::ToggleCheck(QTreeWidgetItem* item)
{
    const int state = CheckStateOf(item);
    if (state != kFolderStateUnchecked && state != kFolderStateChecked) return;
    const int next = state == kFolderStateChecked ? kFolderStateUnchecked : kFolderStateChecked;
    SetCheckStateOf(item, next);
    PropagateCheckState(item, next);
}

void CShellFolderTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    // Probes the middle of the same row. A valid index means the press was on the indent or
    // expander, which the base class must handle; below the last row the press is swallowed and
    // the selection stays.
    if (!item) {
        // On the expand buttons itemAt finds nothing either; let those through.
        const QModelIndex index = indexAt(QPoint(viewport()->width() / 2, pos.y()));
        if (index.isValid()) QTreeWidget::mousePressEvent(event);
        return;
    }
    if (OnStateIcon(item, pos)) {
        // Ticks without selecting or focusing the item.
        ToggleCheck(item);
        return;
    }
    QTreeWidget::mousePressEvent(event);
}

void CShellFolderTree::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentItem()) {
        ToggleCheck(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

// Qt delivers the second press of a quick pair as a double click, not as a press. Without this
// override, every other click of fast ticking would be lost.
void CShellFolderTree::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(pos);
    if (item && OnStateIcon(item, pos)) {
        ToggleCheck(item);
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}
