#pragma once

#include "resourceids.h"

#include "widgets/skinbutton.h"

#include <QPointer>
#include <vector>

// The page bar: one bitmap showing a row of tabs (four cells to a row); a click on a cell shows that
// cell's page window and hides the previous one, and shows bitmap base id + cell. UI thread only.
class CGridSwitchButton : public CSkinButton
{
    Q_OBJECT

public:
    static constexpr int kCellsPerRow = 4;

    explicit CGridSwitchButton(QWidget* parent = nullptr);
    // Destroys the page windows it holds (those still alive).
    ~CGridSwitchButton() override;

    int SetCellBitmaps(int hoverId, QRgb hoverKey, int normalId, QRgb normalKey, int pressedId,
                       QRgb pressedKey, int cellCount);
    void AddPanel(QWidget* panel);
    // Hides every page and gives it the rectangle (parent coordinates).
    void PlacePanels(const QRect& rect);
    void SelectCell(int index);

    int CurrentCell() const { return m_nCurrent; }
    int CellCount() const { return m_nCellCount; }
    int BaseBitmapId() const { return m_nBaseBitmapId; }
    int PanelCount() const { return m_nPanelCount; }
    QWidget* Panel(int index) const;

    // The cell under a point of a client area of the given size, -1 for none (outside, no cells, or
    // an area too small to hold a cell).
    static int CellAt(QPoint point, QSize client, int cellCount);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void OnGridClicked();

    std::vector<QPointer<QWidget>> m_panels;
    int m_nBaseBitmapId = 0;
    int m_nCurrent = -1;
    int m_nCellCount = 0;
    int m_nPanelCount = 0;
    QPoint m_ptLastRelease{-1, -1};
    bool m_bHaveRelease = false;
};
