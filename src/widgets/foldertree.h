#pragma once

#include <QFileIconProvider>
#include <QPixmap>
#include <QTreeWidget>

// Check state of a tree item: the index of its state image.
enum FolderCheckState : int
{
    kFolderStateNone = 0,      // no check box
    kFolderStateUnchecked = 1, // an empty box
    kFolderStateChecked = 2,   // a ticked box
    kFolderStateGrey = 3,      // a grey box: not selectable (virtual folders)
};

// One folder of the namespace under the Desktop root. An empty path is a virtual folder: the
// Desktop itself, or the computer, whose children are the mounted volumes.
struct ShellFolderItem
{
    QString name;
    QString path;
    QString canonicalPath; // for loop detection and de-duplication
    bool hasSubfolders = false;
    bool isComputer = false;
    bool isLink = false;
    bool IsFileSystem() const { return !path.isEmpty(); }
};
Q_DECLARE_METATYPE(ShellFolderItem)

// A tree of the folders from the Desktop down with a three-state check box per item. Folders are
// enumerated lazily, the first time an item is expanded or selected, and never again; a link back
// to an enclosing folder is shown but not entered. UI thread only.
class CShellFolderTree : public QTreeWidget
{
    Q_OBJECT
public:
    static constexpr int kStateIconSize = 16;
    // The check box of state s is the bitmap kStateBitmapBase + s.
    static constexpr int kStateBitmapBase = 224;

    explicit CShellFolderTree(QWidget* parent = nullptr);

    // The Desktop's own entries; the default is the home folder, the desktop folder and the
    // computer (mounted volumes).
    void SetDesktopEntries(const QList<ShellFolderItem>& entries);
    static QList<ShellFolderItem> DefaultDesktopEntries();

    void InitImageLists();
    void FillFromDesktop();
    int OnItemExpanding(QTreeWidgetItem* item);
    bool OnSelChanged(QString& path);
    void UncheckAll(QTreeWidgetItem* item);
    void CollectCheckedFolders(QTreeWidgetItem* item, QStringList& folders) const;

    static int CheckStateOf(const QTreeWidgetItem* item);
    void SetCheckStateOf(QTreeWidgetItem* item, int state);
    static QString PathOf(const QTreeWidgetItem* item);
    static bool IsExpandedOnce(const QTreeWidgetItem* item);
    // Where the item's check box is drawn (viewport coordinates); empty when not visible.
    QRect StateIconRect(QTreeWidgetItem* item) const;
    QTreeWidgetItem* FindItemByPath(const QString& path) const;
    QPixmap StateImage(int state) const;

    void PropagateCheckState(QTreeWidgetItem* item, int state);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Space ticks or clears the current folder's box, as a click on the box does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTreeWidgetItem* AddItem(QTreeWidgetItem* parent, const ShellFolderItem& record);
    void EnumerateChildren(QTreeWidgetItem* item);
    void EnsureChildren(QTreeWidgetItem* item);
    bool IsLoopBack(QTreeWidgetItem* parent, const QString& canonical) const;
    bool OnStateIcon(QTreeWidgetItem* item, const QPoint& pos) const;
    void ToggleCheck(QTreeWidgetItem* item);

    QList<ShellFolderItem> m_desktopEntries;
    QPixmap m_stateImages[4];
    QFileIconProvider m_iconProvider;
};
