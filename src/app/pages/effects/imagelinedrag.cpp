// The storyboard's drags: its own pictures reordered, transitions dropped from the effect list.
#include "app/pages/effects/imageline.h"
#include "app/shared/dragformats.h"
#include "model/projectdocument.h"

#include <QCursor>
#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <algorithm>

// Turns a drag over the storyboard into a change of the slideshow in two phases. While the pointer
// moves, the drag events recognise the payload by its format and just mark the cell under the
// point; dropEvent then decodes the payload and lets DropReorder or DropTransition change the
// model. StartDrag notes m_nCellGeneration and keeps m_bOwnDrag set for as long as RunDrag runs,
// so that DropReorder can tell whether the dragged indices still fit the cells. Markers,
// auto-scroll and state are reset once RunDrag returns, whatever the outcome.
void CImageLine::StartDrag()
{
    const std::vector<int> selected = SelectedIndices();
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData(kImageLineClipFormat, EncodeIndexRecord(selected)));
    m_nDragGeneration = m_nCellGeneration;
    m_bOwnDrag = true;
    RunDrag(drag);
    m_bOwnDrag = false;
    ClearDropMarkers();
    m_nAutoScroll = StoryboardAutoScroll::None;
    m_autoScrollTimer.stop();
    m_nState = StoryboardState::Idle;
    Redraw();
}

// Qt sends move and drop events to a widget that accepted the enter event, so a foreign payload is
// refused here.
void CImageLine::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* data = event->mimeData();
    if (OwnDragPayload(data, kImageLineClipFormat) || OwnDragPayload(data, kTransitionEffectClipFormat)) {
        event->setDropAction(Qt::MoveAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CImageLine::dragMoveEvent(QDragMoveEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QPoint point = event->position().toPoint();
    if (OwnDragPayload(data, kImageLineClipFormat)) {
        UpdateAutoScroll(point.x());
        OnDragOverReorder(point);
    } else if (OwnDragPayload(data, kTransitionEffectClipFormat)) {
        UpdateAutoScroll(point.x());
        OnDragOverTransition(point);
    } else {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// Auto-scroll stops first, so the cells stay put under the drop point. A payload of a known format
// that fails to decode changes nothing, yet the event is still accepted.
void CImageLine::dropEvent(QDropEvent* event)
{
    const QMimeData* data = event->mimeData();
    const QPoint point = event->position().toPoint();
    m_nAutoScroll = StoryboardAutoScroll::None;
    m_autoScrollTimer.stop();
    if (const auto payload = OwnDragPayload(data, kImageLineClipFormat)) {
        const auto dragged = DecodeIndexRecord(*payload);
        if (dragged) DropReorder(point, *dragged);
    } else if (const auto record = OwnDragPayload(data, kTransitionEffectClipFormat)) {
        const auto index = DecodeEffectRecord(*record);
        if (index) DropTransition(point, *index);
    } else {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

// Hides the marker but leaves its side alone, so MarkerBefore keeps its last answer.
void CImageLine::ClearDropMarkers()
{
    for (auto& cell : m_cells)
        cell->ClearDropMarker();
}

void CImageLine::ClearTransitionHighlights()
{
    for (auto& cell : m_cells)
        cell->SetTransitionHighlight(false);
}

// Clearing every cell first leaves at most one marker, and none when the point is off the
// pictures. A selected cell gets no marker because DropReorder refuses a target that is itself
// being moved.
void CImageLine::OnDragOverReorder(QPoint point)
{
    ClearDropMarkers();
    CSlideCell* cell = Slideshow() ? PictureCellAt(point) : nullptr;
    if (cell && !cell->m_bSelected) cell->SetDropMarker(true, point - CellOrigin(cell->Index()));
    Redraw();
}

void CImageLine::OnDragOverTransition(QPoint point)
{
    ClearTransitionHighlights();
    CSlideCell* cell = Slideshow() ? PictureCellAt(point) : nullptr;
    if (cell) cell->SetTransitionHighlight(true);
    Redraw();
}

// Marks the cell at the edge being scrolled towards: with first visible 3 and 7 visible, Left
// gives cell 3, otherwise cell 9. There is no event to take a point from, so the cursor position
// is read. Placeholders past the last picture get no marker.
void CImageLine::MoveDropMarkerForScroll()
{
    ClearDropMarkers();
    const int i =
        m_nAutoScroll == StoryboardAutoScroll::Left ? m_nFirstVisible : m_nFirstVisible + m_nVisible - 1;
    if (i < 0 || i >= CellCount() || i >= PictureCount()) return;
    CSlideCell& cell = *m_cells[size_t(i)];
    if (!cell.m_bSelected) cell.SetDropMarker(true, mapFromGlobal(QCursor::pos()) - CellOrigin(i));
}

void CImageLine::DropReorder(QPoint point, const std::vector<int>& dragged)
{
    CSlideshow* slideshow = Slideshow();
    CSlideCell* target = slideshow ? PictureCellAt(point) : nullptr;
    if (!target) return;
    std::vector<int> indices = SelectedIndices();
    // The cells were rebuilt, or the selection changed, since the drag began: the dragged indices
    // no longer name the pictures the user took.
    if (dragged != indices || (m_bOwnDrag && m_nDragGeneration != m_nCellGeneration) || indices.empty()) {
        Redraw();
        return;
    }
    // The target's column on screen, taken before the move because m_nFirstVisible is recalculated
    // from it below.
    const int t = target->Index(), offset = t - m_nFirstVisible;
    const int n = int(indices.size());
    if (std::find(indices.begin(), indices.end(), t) != indices.end()) {
        Redraw();
        return;
    }
    // The last use of target: after RebuildCells the cells are looked up afresh through m_cells,
    // and their selection has to be set again.
    const int newTarget = slideshow->MoveImagesTo(indices.data(), n, t, target->MarkerBefore());
    RebuildCells(slideshow);
    for (int i : indices)
        if (i >= 0 && i < PictureCount()) m_cells[size_t(i)]->m_bSelected = true;
    // Chooses the scroll position after the move. With first visible 4, a drop on cell 9 has
    // offset 5; for 2 pictures and newTarget 8 the strip starts at 3, so cell 8 appears in the
    // same column. A drop on cell 5 has offset 1; for 3 pictures and newTarget 6 the strip starts
    // at 3 to leave room for the group.
    if (offset < n) {
        const int m = n > m_nVisible ? m_nVisible - 1 : n;
        m_nFirstVisible = std::max(newTarget - m, 0);
    } else {
        m_nFirstVisible = newTarget - offset;
    }
    // Keeps the strip from running past its end: 20 cells with 7 visible allow a first cell of 13
    // at most.
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, CellCount() - m_nVisible));
    Redraw();
}

void CImageLine::DropTransition(QPoint point, int effectSetIndex)
{
    CSlideshow* slideshow = Slideshow();
    CSlideCell* cell = slideshow ? PictureCellAt(point) : nullptr;
    const CTransitionParam* transition = m_project.m_effectSet.GetParam(effectSetIndex);
    if (!cell || !transition) {
        ClearTransitionHighlights();
        Redraw();
        return;
    }
    const int index = cell->Index();
    // The model changes first, since RefreshTransitionPicture picks the cover from the transition
    // type stored in the image.
    slideshow->SetTransition(&index, 1, *transition);
    cell->RefreshTransitionPicture(*slideshow->GetImage(index));
    ClearTransitionHighlights();
    Redraw();
}
