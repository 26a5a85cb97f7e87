// The storyboard's keys and wheel: the current cell moves as in the platform's item views.
#include "app/pages/effects/imageline.h"
#include "widgets/skinbutton.h"

#include <QKeyEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int kPageCells = StoryboardPageStep / StoryboardCellWidth;
constexpr int kWheelStep = 120; // one notch of a wheel

} // namespace

int CImageLine::CurrentCell() const
{
    const int pictures = std::min(PictureCount(), CellCount());
    return pictures > 0 ? std::clamp(m_nCurrent, 0, pictures - 1) : -1;
}

bool CImageLine::HandleKey(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    const int current = CurrentCell();
    switch (event.key()) {
    case Qt::Key_Left:
        MoveCurrent(current - 1, modifiers);
        return true;
    case Qt::Key_Right:
        MoveCurrent(current + 1, modifiers);
        return true;
    case Qt::Key_PageUp:
        MoveCurrent(current - kPageCells, modifiers);
        return true;
    case Qt::Key_PageDown:
        MoveCurrent(current + kPageCells, modifiers);
        return true;
    case Qt::Key_Home:
        MoveCurrent(0, modifiers);
        return true;
    case Qt::Key_End:
        MoveCurrent(PictureCount() - 1, modifiers);
        return true;
    case Qt::Key_Space:
        if (!plain && modifiers != Qt::ControlModifier) return false;
        ToggleCurrent();
        return true;
    case Qt::Key_F2:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter must not reach the dialog the page sits in either.
        if (plain) EditCurrent();
        return plain;
    case Qt::Key_Menu:
        OpenMenuAtCurrent();
        return true;
    case Qt::Key_F10:
        if (modifiers != Qt::ShiftModifier) return false;
        OpenMenuAtCurrent();
        return true;
    default:
        return false;
    }
}

// Plain: the cell alone is selected and becomes the anchor; Shift: the range from the anchor,
// as a Shift press makes it; Ctrl: only the current cell moves.
void CImageLine::MoveCurrent(int cell, Qt::KeyboardModifiers modifiers)
{
    const int pictures = std::min(PictureCount(), CellCount());
    if (!Slideshow() || pictures <= 0) return;
    if (m_pEdit) OnEditCommit();
    cell = std::clamp(cell, 0, pictures - 1);
    m_nCurrent = cell;
    if (modifiers & Qt::ShiftModifier) {
        if (m_nAnchor < 0 || m_nAnchor >= pictures) m_nAnchor = cell;
        DeselectAll();
        m_rangeList.clear();
        SelectRange(m_nAnchor, cell);
        m_nRangeEnd = cell;
    } else if (!(modifiers & Qt::ControlModifier)) {
        DeselectAll();
        m_rangeList.clear();
        m_nAnchor = m_nRangeEnd = cell;
        SelectRange(cell, cell);
    }
    // A later mouse gesture starts its own range; what the keys selected stays selected.
    m_rangeList.clear();
    ScrollIntoView(cell);
    Redraw();
}

void CImageLine::ToggleCurrent()
{
    const int current = CurrentCell();
    if (current < 0 || !Slideshow()) return;
    CSlideCell& cell = *m_cells[size_t(current)];
    cell.m_bSelected = !cell.m_bSelected;
    m_nAnchor = m_nRangeEnd = current;
    m_rangeList.clear();
    Redraw();
}

void CImageLine::EditCurrent()
{
    const int current = CurrentCell();
    if (current < 0 || !Slideshow()) return;
    ScrollIntoView(current);
    BeginInPlaceEdit(*m_cells[size_t(current)], StoryboardState::EditPictureTime);
}

void CImageLine::OpenMenuAtCurrent()
{
    const int current = CurrentCell();
    if (current < 0 || !Slideshow()) return;
    if (m_pEdit) OnEditCommit();
    ScrollIntoView(current);
    // At the middle of the cell's picture part: its picture menu.
    const QPoint point = CellOrigin(current) + QPoint(94, StoryboardCellHeight / 2);
    OpenMenu(*m_cells[size_t(current)], point, mapToGlobal(point));
}

void CImageLine::ScrollIntoView(int cell)
{
    // Whole cells only: the last one of the strip shows in part.
    const int whole = std::max(1, width() / StoryboardCellWidth);
    if (cell < m_nFirstVisible)
        ScrollTo(cell * StoryboardCellWidth);
    else if (cell > m_nFirstVisible + whole - 1)
        ScrollTo((cell - whole + 1) * StoryboardCellWidth);
}

void CImageLine::DrawCurrentMark(QPainter& painter) const
{
    const int current = CurrentCell();
    if (current < m_nFirstVisible || current >= m_nFirstVisible + m_nVisible) return;
    const QRect cell(CellOrigin(current), QSize(StoryboardCellWidth, StoryboardCellHeight));
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor::fromRgb(CSkinButton::kFocusMarkColor), 1, Qt::DotLine));
    painter.drawRect(cell.adjusted(3, 3, -4, -4));
    painter.restore();
}

void CImageLine::wheelEvent(QWheelEvent* event)
{
    const QPoint angle = event->angleDelta();
    m_nWheelDelta += angle.y() != 0 ? angle.y() : angle.x();
    const int steps = m_nWheelDelta / kWheelStep;
    if (steps == 0) {
        event->accept();
        return;
    }
    m_nWheelDelta -= steps * kWheelStep;
    if (m_pEdit) OnEditCommit();
    // A turn away from the user goes back towards the first picture, as in a horizontal list.
    ScrollTo(m_nScrollPos - steps * StoryboardCellWidth);
    event->accept();
}
