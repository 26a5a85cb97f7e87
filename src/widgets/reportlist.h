#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTableWidget>

// The list kit: a report list with full-row single selection, per-row images, bold rows, header
// images and cells that edit in place through a line edit or a combo box. An editor opens on a
// click on its cell (or F2 / Space on the current row); Enter or leaving the editor commits,
// Escape cancels. Rows and columns count from 0; an index outside the list is ignored.
class CReportList : public QTableWidget
{
    Q_OBJECT
public:
    enum CellKind : int
    {
        kTextCell = 0,
        kEditCell,
        kComboCell,
    };

    explicit CReportList(QWidget* parent = nullptr);

    // Window width less a vertical scroll bar and 2: what column widths are shares of.
    int UsableWidth() const;

    // Columns.
    int InsertColumn(int column, const QString& title, int width, Qt::Alignment align = Qt::AlignLeft);
    void SetColumnAlignment(int column, Qt::Alignment align);
    void SetHeaderImageList(const QList<QIcon>& images);
    // The header image of a column, -1 for none; shown when the header image list holds it.
    void SetHeaderImage(int column, int image);
    int GetHeaderImage(int column) const;

    // Rows.
    void SetSmallImageList(const QList<QIcon>& images);
    const QList<QIcon>& SmallImageList() const { return m_smallImages; }
    // Inserts a row before `row` (clamped into 0..count) with cell 0's text; its index, or -1.
    int InsertRow(int row, const QString& text, int image = -1);
    bool DeleteRow(int row);
    void DeleteAllRows();
    int RowCount() const { return rowCount(); }
    bool SetCellText(int row, int column, const QString& text);
    QString GetCellText(int row, int column) const;
    bool SetRowImage(int row, int image);
    // The row's image index; -1 when it has none, 0 for a row outside the list.
    int GetRowImage(int row) const;
    // Moves row `from` to stand before row `target` (0..count): a new row with cell 0's text and
    // the row image, cells 1..lastColumn copied, the source deleted. The new index, or -1.
    int MoveRow(int from, int target, int lastColumn);
    void SetRowBold(int row, bool bold);
    bool IsRowBold(int row) const;

    // In-cell editors.
    bool SetCellEdit(int row, int column, int maxLength = 0);
    // A combo of the entries, `dropRows` entries high, showing entry `selected` (-1: the cell text).
    bool SetCellCombo(int row, int column, const QStringList& entries, int dropRows, int selected);
    CellKind GetCellKind(int row, int column) const;
    QStringList GetComboEntries(int row, int column) const;
    // Opens the cell's editor; false for a plain cell or one outside the list.
    bool EditCell(int row, int column);
    bool IsEditing() const { return state() == QAbstractItemView::EditingState; }

    // Selection: the first selected row, or -1.
    int GetSelectedRow() const;
    void SelectRow(int row);
    void SetGridLines(bool on) { setShowGrid(on); }

signals:
    // An in-cell editor committed a text different from the cell's.
    void CellChanged(int row, int column);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Enter or Return, without modifiers, on a selected row while no editor is open: what a
    // list that has a main command for its rows runs it on.
    bool IsRowEnterKey(const QKeyEvent& event) const;

private:
    friend class CReportListDelegate;
    void FitRowsToFont();
    void SelectCurrentRow();
    bool ValidCell(int row, int column) const;
    QTableWidgetItem* Cell(int row, int column);
    void ApplyRowLook(int row, int column);
    void CommitEditorText(const QModelIndex& index, const QString& text);

    QList<QIcon> m_smallImages;
    QList<QIcon> m_headerImages;
    QList<Qt::Alignment> m_alignments;
};
