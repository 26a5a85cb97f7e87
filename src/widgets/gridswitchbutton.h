#pragma once

#include "widgets/skinbutton.h"

#include <QPointer>
#include <vector>

// The page bar: one bitmap showing a row of tabs (four cells to a row); a click on a cell shows that
// cell's page window and hides the previous one, and shows bitmap base id + cell. With the focus it
// takes keys as a tab bar does: Left/Up and Right/Down show the neighbouring page, Space and Enter
// the focused one; its focus mark frames the current cell. UI thread only.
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
    // Shows the page `step` cells away from the current one, wrapping at the ends when asked, and
    // reports it with CellChosen; false when no other page is there or the bar is disabled.
    bool StepCell(int step, bool wrap);

    int CurrentCell() const { return m_nCurrent; }
    int CellCount() const { return m_nCellCount; }
    int PanelCount() const { return m_nPanelCount; }
    QWidget* Panel(int index) const;

    // The cell under a point of a client area of the given size, -1 for none (outside, no cells, or
    // an area too small to hold a cell).
    static int CellAt(QPoint point, QSize client, int cellCount);
    // The rectangle of a cell in a client area of the given size (the inverse of CellAt); empty
    // for a cell outside the grid.
    static QRect CellRect(int index, QSize client, int cellCount);

signals:
    // A click or a key chose a page (also the page already shown); the current cell is the chosen one.
    void CellChosen();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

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
