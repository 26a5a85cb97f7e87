#pragma once

#include "app/pages/effects/numericinplaceedit.h"
#include "app/pages/effects/storyboardcell.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CProjectDocument;
class CSlideshow;
class CTransitionParam;
class QMenu;
class QAction;
class QScrollBar;

inline constexpr int StoryboardPageStep = 414;
inline constexpr int StoryboardAutoScrollTimer = 1150; // the auto-scroll timer, 100 ms
inline constexpr int StoryboardAutoScrollMs = 100;

// What a press on the storyboard has started; the numbers are the program's own.
enum class StoryboardState : int
{
    Idle = 0,
    RangeSelect = 1,
    PressedOnSelection = 3,
    Dragging = 4,
    EditTransitionTime = 5,
    EditPictureTime = 6,
};

// Where the storyboard scrolls by itself while a selection or a drag is held at its edge.
enum class StoryboardAutoScroll : int
{
    Left = 0,
    Right = 1,
    None = 2,
};

// The storyboard: one cell per picture of a slideshow, with its thumbnail, transition, times and
// index. Selects, reorders by dragging, deletes, edits times in place, takes transitions dropped
// from the effect list and applies effects and times to all or the selected pictures. It changes
// the slideshow only through CSlideshow and posts UM_STORYBOARD_CHANGED to its parent after edits
// and deletions. UI thread only.
class CImageLine : public QWidget
{
    Q_OBJECT
public:
    // Shows the pictures of slideshows of the project; 620 x 120 on the effects page.
    explicit CImageLine(QWidget* parent, CProjectDocument& project);
    ~CImageLine() override;

    void LoadSlideshow(CSlideshow* slideshow);
    void Clear();
    void ApplySingleEffect(bool selectedOnly, int kind);
    void ApplyPictureDuration(bool selectedOnly, int seconds);
    void ApplyTransition(bool selectedOnly, const CTransitionParam& transition);
    void ApplyTransitionDuration(bool selectedOnly, int seconds);
    // UM_THUMBNAILS_READY, passed on by the main dialog and the effects page: the slideshow's list
    // index; the cells reload only when it is the slideshow shown.
    void OnThumbnailsReady(int slideshowIndex);
    void SelectAll();
    void DeleteSelected();
    // The cells' times from the slideshow again, after a recount the storyboard did not make.
    void RefreshTimes();

    // The slideshow shown, null when none or when it has left the project.
    CSlideshow* Slideshow() const;
    int CellCount() const { return int(m_cells.size()); }
    int VisibleCount() const { return m_nVisible; }
    int FirstVisible() const { return m_nFirstVisible; }
    int ScrollPosition() const { return m_nScrollPos; }
    StoryboardState State() const { return m_nState; }
    const CSlideCell& Cell(int index) const { return *m_cells[size_t(index)]; }
    std::vector<int> SelectedIndices() const;
    CNumericInPlaceEdit* InPlaceEdit() const { return m_pEdit; }
    // The picture cell the keys move from (framed while the storyboard has the focus); -1 when
    // no picture is shown.
    int CurrentCell() const;
    QScrollBar* ScrollBar() const { return m_pScrollBar; }
    const QImage& BackBuffer() const { return m_backBuffer; }
    // The tooltip text for a point of the client area; empty over placeholders.
    QString ToolTipTextAt(QPoint point) const;

    // Runs a right-press menu and gives the chosen action; tests answer here without a menu loop.
    using CMenuRunner = std::function<QAction*(QMenu& menu, QPoint globalPos)>;
    static void SetMenuRunner(CMenuRunner runner);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Cells and drawing.
    void RebuildCells(CSlideshow* slideshow);
    void AppendPlaceholders(int count);
    void DrawCells(int first);
    void Redraw();
    void ResetScrollBar(int position);
    int CellFromPoint(int x) const;
    QPoint CellOrigin(int cell) const;
    CSlideCell* PictureCellAt(QPoint point) const;
    int PictureCount() const;
    const CSlideImageItem* Picture(int index) const;
    void RefreshAllPictureTimes();
    void RefreshAllTransitionTimes();

    // Scrolling.
    void OnScrollAction(int action);
    void ScrollTo(int position);
    void UpdateAutoScroll(int x);
    void OnAutoScrollTick();

    // Selection.
    void PressOnPicture(CSlideCell& cell, QPoint point);
    void PressSelect(int index, Qt::KeyboardModifiers modifiers);
    void SelectRange(int a, int b);
    void DeselectAll();
    int FirstSelectedIndex() const;

    // Drag and drop (imagelinedrag.cpp).
    void StartDrag();
    bool AcceptDrag(QDropEvent* event) const;
    void OnDragOverReorder(QPoint point);
    void OnDragOverTransition(QPoint point);
    void MoveDropMarkerForScroll();
    void ClearDropMarkers();
    void ClearTransitionHighlights();
    void DropReorder(QPoint point, const std::vector<int>& dragged);
    void DropTransition(QPoint point, int effectSetIndex);

    // Keys (imagelinekeys.cpp).
    bool HandleKey(const QKeyEvent& event);
    void MoveCurrent(int cell, Qt::KeyboardModifiers modifiers);
    void ToggleCurrent();
    void EditCurrent();
    void OpenMenuAtCurrent();
    void ScrollIntoView(int cell);
    void DrawCurrentMark(QPainter& painter) const;

    // In-place editing and menus (imagelineedit.cpp).
    void BeginInPlaceEdit(CSlideCell& cell, StoryboardState state);
    void OnEditCommit();
    void CancelInPlaceEdit();
    void CloseEdit();
    void OpenMenu(CSlideCell& cell, QPoint point, QPoint globalPos);
    void OnMenuCommand(int id);
    void RandomizeTransitions();
    void FollowSlideshow();
    std::vector<int> Targets(bool selectedOnly) const;
    void RemoveCells(const std::vector<int>& indices);
    void NotifyChanged();

    CProjectDocument& m_project;
    CSlideshow* m_pSlideshow = nullptr;
    std::vector<std::unique_ptr<CSlideCell>> m_cells;
    std::vector<int> m_rangeList; // indices of the cells of the current range gesture
    QImage m_backBuffer;
    QImage m_defaultImage;
    QScrollBar* m_pScrollBar = nullptr;
    int m_nScrollPos = 0;
    int m_nScrollRange = 0;
    int m_nFirstVisible = 0;
    int m_nVisible = 1;
    StoryboardState m_nState = StoryboardState::Idle;
    int m_nAnchor = 0;
    int m_nRangeEnd = 0;
    StoryboardAutoScroll m_nAutoScroll = StoryboardAutoScroll::None;
    QTimer m_autoScrollTimer;
    QPointer<CNumericInPlaceEdit> m_pEdit;
    QString m_strSavedText;
    int m_nEditedCell = -1;
    int m_nMenuCell = -1;
    int m_nCurrent = 0;    // the keys' cell, kept within the pictures by CurrentCell
    int m_nWheelDelta = 0; // wheel turns short of one step (fine-grained wheels and pads)
    // Grows with every rebuild of the cells, so a drag started on older cells is not dropped.
    unsigned m_nCellGeneration = 0;
    unsigned m_nDragGeneration = 0;
    bool m_bOwnDrag = false;
};
