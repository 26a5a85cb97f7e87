#include "widgets/gridswitchbutton.h"

#include "widgets/bitmapresource.h"

#include <QMouseEvent>

CGridSwitchButton::CGridSwitchButton(QWidget* parent) : CSkinButton(parent)
{
    setObjectName(QString::number(IDC_PAGE_BAR));
    connect(this, &QAbstractButton::clicked, this, &CGridSwitchButton::OnGridClicked);
}

CGridSwitchButton::~CGridSwitchButton()
{
    for (QPointer<QWidget>& panel : m_panels)
        delete panel.data();
}

int CGridSwitchButton::SetCellBitmaps(int hoverId, QRgb hoverKey, int normalId, QRgb normalKey, int pressedId,
                                      QRgb pressedKey, int cellCount)
{
    const int result = LoadStateBitmaps(hoverId, hoverKey, normalId, normalKey, pressedId, pressedKey);
    m_nBaseBitmapId = hoverId;
    m_nCellCount = cellCount;
    return result;
}

void CGridSwitchButton::AddPanel(QWidget* panel)
{
    m_panels.emplace_back(panel);
    m_nPanelCount = static_cast<int>(m_panels.size());
}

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
    const int column = std::min(point.x() / columnWidth, columns - 1);
    return row * kCellsPerRow + column;
}

void CGridSwitchButton::SelectCell(int index)
{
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
    m_bHaveRelease = true;
    CSkinButton::mouseReleaseEvent(event);
    m_bHaveRelease = false;
}

void CGridSwitchButton::OnGridClicked()
{
    // The pointer of the click: the release that caused it, else where the pointer is now.
    const QPoint point = m_bHaveRelease ? m_ptLastRelease : mapFromGlobal(QCursor::pos());
    SelectCell(CellAt(point, size(), m_nCellCount));
}
