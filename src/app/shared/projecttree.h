#pragma once

#include "messages/messagewindow.h"

#include <QPersistentModelIndex>
#include <QTreeWidget>

class CProjectDocument;
class CRichToolTip;
class QMenu;

// The project as a two-level tree: the root "VideoDisc" and one node per slideshow, in the
// project's order. It selects, renames (in place, at most 15 characters) and moves slideshows,
// pops up the project and slideshow commands and shows a rich tooltip per node. Indices that
// arrive by message or selection are checked against the project before use.
class CProjectStructureTree : public CMessageWindow<CProjectStructureTree, QTreeWidget>
{
    Q_OBJECT
public:
    // Node kinds of the node data.
    enum NodeKind : int
    {
        kRootNode = 0,
        kSlideshowNode = 1,
    };
    static constexpr int kMaxLabelLength = 15;

    explicit CProjectStructureTree(QWidget* parent, CProjectDocument& document);
    static std::span<const CMessageEntry<CProjectStructureTree>> MessageTable();

    void Initialize();
    // 0 when every node went in, 1 otherwise.
    int RebuildProjectTree();
    // 0 when appended, 1 when there is no root.
    int AppendSlideshowNode(const QString& name, int pictures, int duration, const QString& coverPath);
    void UpdateRootData();
    // No selection: 0 (the root also gives 0); else the selected node's slideshow index.
    int GetSelectedSlideshowIndex() const;
    // 1 when the index-th slideshow node existed and was deleted, else 0.
    int DeleteSlideshowNode(int index);
    void UpdateSlideshowNode(int index);
    // Every slideshow node from the project again: names, counts and durations.
    void UpdateAllSlideshowNodes();
    void RefreshAllTooltips();
    void MoveSelectedSlideshowUp();
    void MoveSelectedSlideshowDown();
    void SetPopupMenuEnabled(bool enabled) { m_bPopupEnabled = enabled; }
    bool IsPopupMenuEnabled() const { return m_bPopupEnabled; }

    // Node access: the root (null when there is none) and the index-th slideshow node.
    QTreeWidgetItem* RootNode() const;
    QTreeWidgetItem* SlideshowNode(int index) const;
    static int NodeKindOf(const QTreeWidgetItem* node);
    static int NodeCountOf(const QTreeWidgetItem* node);
    static int NodeDurationOf(const QTreeWidgetItem* node);

    // The popup of a node kind (the project node's or a slideshow node's); each action's objectName is its
    // command id.
    QMenu* CreatePopupMenu(int kind, QWidget* parent);
    // A popup command by its id; false for an id the tree does not handle.
    bool RunCommand(int id);
    void EditSelectedLabel();
    CRichToolTip* ToolTip() const { return m_pToolTip; }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class CTreeLabelDelegate;
    void OnRefreshTreeNode(int slideshow);
    void OnSelectSlideshowNode(int slideshow);
    void OnRightClick(const QPoint& pos);
    void OnBeginLabelEdit(QTreeWidgetItem* node);
    void OnEndLabelEdit(const QString& text);
    void SetRootTooltip();
    void SetSlideshowTooltip(QTreeWidgetItem* node, const QString& coverPath);
    void SetNodeData(QTreeWidgetItem* node, int kind, int count, int duration);
    bool HasSlideshows() const;
    void MoveSelectedSlideshow(int step);

    CProjectDocument& m_document;
    QPersistentModelIndex m_editedNode; // invalid again once its node is gone
    bool m_bPopupEnabled = true;
    CRichToolTip* m_pToolTip = nullptr;
    QIcon m_nodeIcons[3]; // IDB_TREE_ROOT, IDB_TREE_SLIDESHOW, IDB_TREE_SPARE
};
