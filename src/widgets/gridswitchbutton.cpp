/*
 * Maps a click or key on a bar of cells to one of several page windows, with cell index, panel
 * index and bitmap offset being the same number. A mouse click goes through CellAt to SelectCell,
 * keys go through StepCell to the same place, and CellChosen then tells the owner. SelectCell
 * hides the old page, shows the new one and loads its bitmap, so m_nCurrent, page and picture
 * change together. Bitmaps, panels and their place should be set before the first selection.
 */
#include "widgets/gridswitchbutton.h"

#include "widgets/bitmapresource.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

CGridSwitchButton::CGridSwitchButton(QWidget* parent) : CSkinButton(parent)
{
    connect(this, &QAbstractButton::clicked, this, &CGridSwitchButton::OnGridClicked);
}

// The pointers clear themselves when a page is destroyed elsewhere, for instance by its parent,
// and deleting null does nothing, so no page is destroyed twice.
CGridSwitchButton::~CGridSwitchButton()
{
    for (QPointer<QWidget>& panel : m_panels)
        delete panel.data();
}

// The hover id also becomes the base from which SelectCell counts its bitmaps: with base 300, cell
// 2 loads 302. The current cell is not changed.
int CGridSwitchButton::SetCellBitmaps(int hoverId, QRgb hoverKey, int normalId, QRgb normalKey, int pressedId,
                                      QRgb pressedKey, int cellCount)
{
    const int result = LoadStateBitmaps(hoverId, hoverKey, normalId, normalKey, pressedId, pressedKey);
    m_nBaseBitmapId = hoverId;
    m_nCellCount = cellCount;
    return result;
}

// The order of the calls matters: the first panel added belongs to cell 0, the next to cell 1.
void CGridSwitchButton::AddPanel(QWidget* panel)
{
    m_panels.emplace_back(panel);
    m_nPanelCount = static_cast<int>(m_panels.size());
}

// Leaves m_nCurrent alone, and SelectCell returns early for the index it already holds, so place
// the panels before the first selection.
void CGridSwitchButton::PlacePanels(const QRect& rect)
{
    for (QPointer<QWidget>& panel : m_panels) {
        if (!panel) continue;
        panel->hide();
        panel->setGeometry(rect);
    }
}

QWidget* CGridSwitchButton::Panel(int index) const
{
    if (index < 0 || index >= m_nPanelCount) return nullptr;
    return m_panels[index].data();
}

// Six cells make (6 + 3) / 4 = 2 rows, the second holding two wider cells. In an area of 400 by
// 100, cell 5 is row 1, column 1 and covers x 200 to 399 and y 50 to 99. The arithmetic must stay
// the same as in CellAt, or the focus mark would frame another cell than a click chooses.
QRect CGridSwitchButton::CellRect(int index, QSize client, int cellCount)
{
    if (cellCount <= 0 || index < 0 || index >= cellCount) return {};
    const int rows = (cellCount + kCellsPerRow - 1) / kCellsPerRow;
    const int rowHeight = client.height() / rows;
    const int row = index / kCellsPerRow;
    const int partial = cellCount % kCellsPerRow;
    const int columns = (partial != 0 && row == rows - 1) ? partial : kCellsPerRow;
    const int columnWidth = client.width() / columns;
    if (rowHeight <= 0 || columnWidth <= 0) return {};
    const int column = index % kCellsPerRow;
    // The last row and column take the leftover pixels, as CellAt gives them.
    const int right = column == columns - 1 ? client.width() : (column + 1) * columnWidth;
    const int bottom = row == rows - 1 ? client.height() : (row + 1) * rowHeight;
    return QRect(QPoint(column * columnWidth, row * rowHeight), QPoint(right - 1, bottom - 1));
}

int CGridSwitchButton::CellAt(QPoint point, QSize client, int cellCount)
{
    if (cellCount <= 0 || !QRect(QPoint(0, 0), client).contains(point)) return -1;
    const int rows = (cellCount + kCellsPerRow - 1) / kCellsPerRow;
    const int rowHeight = client.height() / rows;
    if (rowHeight <= 0) return -1;
    // Leftover pixels at the far edges belong to the last row and column.
    const int row = std::min(point.y() / rowHeight, rows - 1);
    const int partial = cellCount % kCellsPerRow;
    const int columns = (partial != 0 && row == rows - 1) ? partial : kCellsPerRow;
    const int columnWidth = client.width() / columns;
    if (columnWidth <= 0) return -1;
    // At a width of 403 with four columns of 100, x = 402 gives 4 and is held to column 3.
    const int column = std::min(point.x() / columnWidth, columns - 1);
    return row * kCellsPerRow + column;
}

void CGridSwitchButton::SelectCell(int index)
{
    // Also catches the -1 that CellAt gives for a miss, so the current page then stays.
    if (index < 0 || index >= m_nPanelCount || index == m_nCurrent) return;
    QWidget* previous = Panel(m_nCurrent < 0 ? index : m_nCurrent);
    if (previous) previous->hide();
    m_nCurrent = index;
    const int id = m_nBaseBitmapId + index;
    LoadStateBitmaps(id, kMagentaKey, id, kMagentaKey, id, kMagentaKey);
    if (QWidget* panel = Panel(index)) panel->show();
}

void CGridSwitchButton::mouseReleaseEvent(QMouseEvent* event)
{
    m_ptLastRelease = event->position().toPoint();
    // The point is valid only while the base class handles the release and raises clicked from it.
    // A click raised in another way finds the flag false and uses the pointer position.
    m_bHaveRelease = true;
    CSkinButton::mouseReleaseEvent(event);
    m_bHaveRelease = false;
}

void CGridSwitchButton::OnGridClicked()
{
    // The pointer of the click: the release that caused it, else where the pointer is now.
    const QPoint point = m_bHaveRelease ? m_ptLastRelease : mapFromGlobal(QCursor::pos());
    SelectCell(CellAt(point, size(), m_nCellCount));
    emit CellChosen();
}

// With no cell chosen yet, counting starts from 0. Wrapping adds pages before the second remainder
// because % keeps the sign in C++: from cell 0 of 4, step -1 gives (-1 + 4) % 4 = 3. Without
// wrapping, a step past an end stays put, returns false and emits nothing.
bool CGridSwitchButton::StepCell(int step, bool wrap)
{
    const int pages = std::min(m_nPanelCount, m_nCellCount);
    if (!isEnabled() || pages <= 0) return false;
    int next = std::max(m_nCurrent, 0) + step;
    if (wrap)
        next = ((next % pages) + pages) % pages;
    else
        next = std::clamp(next, 0, pages - 1);
    if (next == m_nCurrent) return false;
    const bool focused = hasFocus();
    SelectCell(next);
    emit CellChosen();
    // A page that takes the focus as it shows must not take it from the bar's next key.
    if (focused && !hasFocus()) setFocus(Qt::TabFocusReason);
    return true;
}

void CGridSwitchButton::keyPressEvent(QKeyEvent* event)
{
    // Arrows and Enter on the keypad carry this modifier; dropping it makes them work like the
    // main keys.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::NoModifier) return CSkinButton::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        StepCell(-1, false);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        StepCell(1, false);
        return;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // The focused cell, never the one under the pointer as a button's own click would take.
        if (m_nCurrent >= 0) emit CellChosen();
        return;
    default:
        CSkinButton::keyPressEvent(event);
    }
}

void CGridSwitchButton::keyReleaseEvent(QKeyEvent* event)
{
    // Space was taken on its press; its release must not click the button.
    if (event->key() == Qt::Key_Space) return;
    CSkinButton::keyReleaseEvent(event);
}

void CGridSwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    DrawItem(painter);
    if (!hasFocus()) return;
    // The mark stands on the page the keys move from, not around the whole bar.
    const QRect cell = CellRect(m_nCurrent, size(), m_nCellCount);
    DrawFocusMark(painter, cell.isEmpty() ? QRect() : cell.adjusted(1, 1, -1, -1));
}
