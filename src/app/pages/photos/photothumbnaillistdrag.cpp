// The photo list's reordering by drag and drop, with its insertion line and edge auto-scroll.
#include "app/pages/photos/photothumbnaillist.h"
#include "app/shared/dragformats.h"
#include "model/projectdocument.h"

#include <QDrag>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

// The state is decided before the base class handles the press, because the base handler may
// change the selection. A press on an unselected item must count as 0 here; asked afterwards, that
// item would already be selected and the press would start a reorder. Ctrl and Shift presses are
// left to extend or toggle the selection.
void CPhotoThumbnailList::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        const QListWidgetItem* it = itemAt(event->position().toPoint());
        const bool modifiers = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
        m_nDragState = it && it->isSelected() && !modifiers ? 1 : 0;
    }
    QListWidget::mousePressEvent(event);
}

void CPhotoThumbnailList::mouseReleaseEvent(QMouseEvent* event)
{
    // State 2 is left alone: it belongs to startDrag, which clears it itself after RunDrag
    // returns.
    if (event->button() == Qt::LeftButton && m_nDragState == 1) m_nDragState = 0;
    QListWidget::mouseReleaseEvent(event);
}

// The base version is not called, since Qt's own would remove the selected items after a move;
// here the items stay and DropReorder rewrites them. The payload is the list of selected indices
// at this moment, which the drop compares with the selection it finds.
void CPhotoThumbnailList::startDrag(Qt::DropActions)
{
    // Only a press on the selection without Ctrl or Shift drags.
    if (m_nDragState != 1) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData(kThumbnailClipFormat, EncodeIndexRecord(GetSelectedIndices())));
    m_nDragState = 2;
    RunDrag(drag);
    // Neither dropEvent nor dragLeaveEvent clears the insertion line or the scrolling, so it is
    // done here, whether the drag ended in a drop or was given up.
    m_nDragState = 0;
    m_nAutoScroll = 0;
    m_autoScrollTimer.stop();
    m_nInsertionItem = -1;
    viewport()->update();
}

void CPhotoThumbnailList::dragEnterEvent(QDragEnterEvent* event)
{
    if (!OwnDragPayload(event->mimeData(), kThumbnailClipFormat)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CPhotoThumbnailList::dragMoveEvent(QDragMoveEvent* event)
{
    if (!OwnDragPayload(event->mimeData(), kThumbnailClipFormat)) {
        event->ignore();
        return;
    }
    const QPoint point = event->position().toPoint();
    UpdateAutoScroll(point.y());
    UpdateInsertionLine(point);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CPhotoThumbnailList::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void CPhotoThumbnailList::dropEvent(QDropEvent* event)
{
    const auto payload = OwnDragPayload(event->mimeData(), kThumbnailClipFormat);
    if (!payload) {
        event->ignore();
        return;
    }
    // A record that does not decode changes nothing, yet the event is still accepted. The base
    // handler is left out so that Qt does not move items on its own.
    if (const auto dragged = DecodeIndexRecord(*payload)) DropReorder(event->position().toPoint(), *dragged);
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void CPhotoThumbnailList::UpdateInsertionLine(QPoint point)
{
    const int before = m_nInsertionItem;
    const QListWidgetItem* it = itemAt(point);
    m_nInsertionItem = it ? row(it) : -1;
    if (before != m_nInsertionItem) viewport()->update();
}

void CPhotoThumbnailList::paintEvent(QPaintEvent* event)
{
    QListWidget::paintEvent(event);
    // Without a target the index is -1, for which item() gives null. A selected target gets no
    // line, matching DropReorder, which refuses it.
    const QListWidgetItem* it = item(m_nInsertionItem);
    if (!it || it->isSelected()) return;
    const QRect cell = visualItemRect(it);
    QPainter p(viewport());
    p.fillRect(QRect(cell.left(), cell.top(), 2, m_nThumbHeight + 8), QColor(0xFF, 0x8C, 0x00));
}

// The timer starts when the direction changes, so further moves within the same edge band do not
// restart its interval. In a viewport 300 high, y = 14 scrolls up, 286 scrolls down, and 15 to 285
// stops.
void CPhotoThumbnailList::UpdateAutoScroll(int y)
{
    const int height = viewport()->height();
    if (y < 15 && m_nAutoScroll != 1) {
        m_nAutoScroll = 1;
        m_autoScrollTimer.start();
    } else if (y > height - 15 && m_nAutoScroll != 2) {
        m_nAutoScroll = 2;
        m_autoScrollTimer.start();
    } else if (y >= 15 && y <= height - 15) {
        m_nAutoScroll = 0;
        m_autoScrollTimer.stop();
    }
}

void CPhotoThumbnailList::OnAutoScrollTick()
{
    if (m_nAutoScroll == 0) {
        m_autoScrollTimer.stop();
        return;
    }
    const QSize grid = gridSize();
    const QSize area = viewport()->size();
    const int perPage = grid.width() > 0 && grid.height() > 0
                            ? (area.width() / grid.width()) * (area.height() / grid.height())
                            : 0;
    // A list that does not fill a page has nothing to scroll.
    const int pages = perPage > 0 ? count() / perPage : 0;
    if (pages == 0) return;
    QScrollBar* bar = verticalScrollBar();
    // One tick moves a fifth of a page: a range of 1000 over 5 pages gives 1000 / 5 / 5 = 40. A
    // step past either end is cut off by the scroll bar.
    const int step = (bar->maximum() - bar->minimum()) / pages / 5;
    if (m_nAutoScroll == 1 && bar->value() > bar->minimum()) bar->setValue(bar->value() - step);
    if (m_nAutoScroll == 2 && bar->value() < bar->maximum()) bar->setValue(bar->value() + step);
}

void CPhotoThumbnailList::DropReorder(QPoint point, const std::vector<int>& dragged)
{
    const QListWidgetItem* target = itemAt(point);
    if (!target || target->isSelected()) return;
    std::vector<int> selected = GetSelectedIndices();
    // Only the selection that was dragged moves, in the slideshow this list shows.
    if (selected.empty() || dragged != selected || !ShowsSlideshow()) return;
    const int t = row(target);
    const int n = int(selected.size());
    // Rows outside the span from the first to the last of selection and target keep their
    // pictures. Dragging 4 and 5 onto 1 redraws rows 1 to 5.
    const int first = std::min(selected.front(), t), last = std::max(selected.back(), t);
    const int newTarget = Slideshow()->MoveImagesTo(selected.data(), n, t, true);
    setUpdatesEnabled(false);
    for (int i = first; i <= last; ++i)
        ShowPicture(i);
    // The moved block ends just before the returned index: 5 with two pictures selects rows 3 and
    // 4.
    if (newTarget >= n) SelectOnly(newTarget - n, n);
    setUpdatesEnabled(true);
    viewport()->update();
}
