/*
 * A table widget that acts as a list of whole rows, with a delegate that paints and edits its
 * cells. Custom roles on the items hold each cell's kind and editor settings, the image index and
 * the bold flag, so this state travels with a row when others are inserted or removed. Column
 * alignments and the two image lists belong to the list object and are applied to the items again
 * when they change. A click or key reaches the delegate's createEditor() through EditCell(); a
 * commit returns through setModelData() to CommitEditorText(), which emits CellChanged().
 */
#include "widgets/reportlist.h"

#include "widgets/textfit.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QToolTip>

namespace {

// What a cell keeps beside its text.
enum CellRole : int
{
    // The values start above Qt::UserRole, so they don't collide with the roles an item uses for
    // its text, icon, font and alignment. A role that was not set reads as an invalid QVariant,
    // which the readers turn into 0, false, an empty list or -1.
    kKindRole = Qt::UserRole + 1,
    kEntriesRole,
    kDropRowsRole,
    kMaxLengthRole,
    // Header items use this role too, for their column's index into the header image list.
    kImageRole, // cell 0: the row's image index
    kBoldRole,  // cell 0: the row is bold
};

// The combo of a cell. Keys change its entry without ending the edit; a pick from its drop-down
// ends it at once.
class CCellComboBox : public QComboBox
{
public:
    using QComboBox::QComboBox;
    // Stays true until the event loop runs again after hidePopup(), so it still answers true
    // inside the activated() handler of a pick.
    bool PickedFromPopup() const { return m_bPopupOpen; }
    void showPopup() override
    {
        m_bPopupOpen = true;
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        // The zero timer fires once control is back in the event loop. Clearing the flag inline
        // would make the delegate take the pick for a key change and leave the editor open. With
        // the combo as context, the call is dropped if the combo is destroyed first.
        QComboBox::hidePopup();
        // The pick's activated() follows in the same call; forget the popup after it.
        QTimer::singleShot(0, this, [this] { m_bPopupOpen = false; });
    }

private:
    bool m_bPopupOpen = false;
};

} // namespace

// Makes the line edit or combo box of an editable cell and hands the committed text back to the list.
class CReportListDelegate : public QStyledItemDelegate
{
public:
    explicit CReportListDelegate(CReportList* list) : QStyledItemDelegate(list), m_pList(list) {}

    // The kind role selects the widget and the other roles configure it; a kind other than
    // kComboCell gets a line edit. The view disposes of the returned widget when the edit ends.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        if (index.data(kKindRole).toInt() == CReportList::kComboCell) {
            auto* combo = new CCellComboBox(parent);
            combo->setFont(m_pList->font());
            combo->addItems(index.data(kEntriesRole).toStringList());
            combo->setMaxVisibleItems(std::max(1, index.data(kDropRowsRole).toInt()));
            WidenDropDown(combo);
            // A pick from the drop-down is the user's answer: commit at once.
            connect(combo, &QComboBox::activated, this, [this, combo] {
                // Arrow keys on the closed combo emit activated() as well. Those return here, and
                // the edit goes on.
                if (!combo->PickedFromPopup()) return;
                // createEditor() is const and the signals are not, hence the cast. The commit
                // comes first, because closeEditor() makes the view let go of the combo whose text
                // the commit reads.
                auto* self = const_cast<CReportListDelegate*>(this);
                emit self->commitData(combo);
                emit self->closeEditor(combo);
            });
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        edit->setFont(m_pList->font());
        edit->setFrame(false);
        // A limit of 0, which an unset role also reads as, leaves the line edit's default length;
        // passing it on would forbid typing.
        if (const int limit = index.data(kMaxLengthRole).toInt(); limit > 0) edit->setMaxLength(limit);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // A text that is not among the entries gives -1, and the combo then shows entry 0.
            const int at = combo->findText(text);
            combo->setCurrentIndex(at >= 0 ? at : 0);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
            // With the whole text selected, the first character typed replaces it.
            edit->selectAll();
        }
    }
    // A text wider than its column ends at a word and "...", not in the middle of a word.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // initStyleOption() fills the copy with the item's text, font and icon, then only the text
        // is shortened. The control is drawn directly because the base paint() would fill its own
        // option from the index and bring the full text back.
        QStyleOptionViewItem look = option;
        initStyleOption(&look, index);
        look.text = ShownText(look);
        const QWidget* widget = look.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &look, painter, widget);
    }
    // An elided cell shows its whole text as its tooltip.
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override
    {
        // A tooltip set on the item itself takes precedence, and other help events keep the base
        // handling.
        if (event->type() != QEvent::ToolTip || index.data(Qt::ToolTipRole).isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        QStyleOptionViewItem look = option;
        initStyleOption(&look, index);
        // Uses the same ShownText() as paint(), so both agree on whether the text is cut. For an
        // uncut text, a tooltip left over from another cell is hidden.
        const QString shown = ShownText(look);
        if (shown == look.text) {
            QToolTip::hideText();
            return false;
        }
        QToolTip::showText(event->globalPos(), look.text, view->viewport(), option.rect);
        return true;
    }
    // Leaves the model argument aside: CommitEditorText() writes the item and also emits
    // CellChanged(), which a plain model write would not do.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            m_pList->CommitEditorText(index, combo->currentText());
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            m_pList->CommitEditorText(index, edit->text());
    }

private:
    static QString ShownText(const QStyleOptionViewItem& look)
    {
        // The style insets item text by the focus frame margin plus one pixel on each side, so
        // both insets come off the width: a text rectangle of 100 with a metric of 2 leaves 100 -
        // 2 * 3 = 94 pixels. Without this the style could elide the shortened text a second time.
        const QWidget* widget = look.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &look, widget);
        return ElideAtWordEnd(look.text, look.fontMetrics, textRect.width() - 2 * margin);
    }

    CReportList* m_pList;
};

CReportList::CReportList(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With no triggers the base class opens no editor by itself. The mouse and key handlers do it
    // through EditCell(), whose explicit edit() call is not bound by the triggers.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A report list is one stop of Tab, as the platform's list controls are: the arrows move
    // inside it, Tab goes on to the next control instead of walking its cells for ever.
    setTabKeyNavigation(false);
    setShowGrid(false);
    setWordWrap(false);
    // setItemDelegate() takes no ownership; the delegate is freed as a child of the list.
    setItemDelegate(new CReportListDelegate(this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    FitRowsToFont();
}

// Row height is the font height plus 6, so a font 16 pixels high gives rows of 22. Each cell item
// carries a font of its own and would keep the old one after a font change if the loop did not
// renew it.
void CReportList::FitRowsToFont()
{
    verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    horizontalHeader()->setFont(font());
    for (int row = 0; row < rowCount(); ++row)
        for (int column = 0; column < columnCount(); ++column)
            ApplyRowLook(row, column);
}

void CReportList::changeEvent(QEvent* event)
{
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) FitRowsToFont();
}

// The scroll bar's width comes off whether or not the bar is shown, so widths based on this need
// not change when the rows start to overflow. A list 300 wide with an extent of 17 gives 281; one
// narrower than the deductions gives 0.
int CReportList::UsableWidth() const
{
    return std::max(0, width() - style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) - 2);
}

// Returns the index really used: with 3 columns, a request for 9 is clamped to 3 and appends.
int CReportList::InsertColumn(int column, const QString& title, int width, Qt::Alignment align)
{
    column = std::clamp(column, 0, columnCount());
    insertColumn(column);
    auto* header = new QTableWidgetItem(title);
    // The header item has to exist before SetColumnAlignment() runs, as that skips a missing one.
    setHorizontalHeaderItem(column, header);
    setColumnWidth(column, std::max(0, width));
    // m_alignments holds one entry per column, in column order. Inserting here shifts the entries
    // of later columns along with them; a column added by calling insertColumn() directly would
    // put the two out of step.
    m_alignments.insert(column, align);
    SetColumnAlignment(column, align);
    return column;
}

void CReportList::SetColumnAlignment(int column, Qt::Alignment align)
{
    if (column < 0 || column >= columnCount()) return;
    // Stored as well as applied, because cells created later take their alignment from here in
    // ApplyRowLook().
    m_alignments[column] = align;
    if (QTableWidgetItem* header = horizontalHeaderItem(column))
        header->setTextAlignment(align | Qt::AlignVCenter);
    for (int row = 0; row < rowCount(); ++row)
        if (QTableWidgetItem* cell = item(row, column)) cell->setTextAlignment(align | Qt::AlignVCenter);
}

void CReportList::SetHeaderImageList(const QList<QIcon>& images)
{
    // Assigned before the loop, since SetHeaderImage() looks the icons up in it. The indexes stay
    // on the header items: a column with index 2 shows no icon under a list of two images and gets
    // one when a longer list arrives.
    m_headerImages = images;
    for (int column = 0; column < columnCount(); ++column)
        SetHeaderImage(column, GetHeaderImage(column));
}

void CReportList::SetHeaderImage(int column, int image)
{
    QTableWidgetItem* header = horizontalHeaderItem(column);
    if (!header) return;
    // The index is kept even when the list has no such image, so images may be assigned before the
    // list is set.
    header->setData(kImageRole, image);
    header->setIcon(image >= 0 && image < m_headerImages.size() ? m_headerImages[image] : QIcon());
}

int CReportList::GetHeaderImage(int column) const
{
    const QTableWidgetItem* header = horizontalHeaderItem(column);
    if (!header) return -1;
    const QVariant image = header->data(kImageRole);
    return image.isValid() ? image.toInt() : -1;
}

void CReportList::SetSmallImageList(const QList<QIcon>& images)
{
    m_smallImages = images;
    for (int row = 0; row < rowCount(); ++row)
        SetRowImage(row, GetRowImage(row));
}

int CReportList::InsertRow(int row, const QString& text, int image)
{
    // Without columns there is no cell 0 to hold the text and the image, so no row is inserted.
    if (columnCount() == 0) return -1;
    row = std::clamp(row, 0, rowCount());
    insertRow(row);
    SetCellText(row, 0, text);
    SetRowImage(row, image);
    return row;
}

bool CReportList::DeleteRow(int row)
{
    if (row < 0 || row >= rowCount()) return false;
    removeRow(row);
    return true;
}

void CReportList::DeleteAllRows()
{
    // Removes the rows with their items but keeps the columns and headers, which clear() would
    // not.
    setRowCount(0);
}

bool CReportList::ValidCell(int row, int column) const
{
    return row >= 0 && row < rowCount() && column >= 0 && column < columnCount();
}

// The item at a position, created on first use because the table keeps no item for an untouched
// cell. Setters go through here, while getters use item() and create nothing. A new item lacks
// ItemIsEditable, so it stays plain until SetCellEdit() or SetCellCombo() adds the flag. Null
// means a position outside the list; otherwise the table owns the item.
QTableWidgetItem* CReportList::Cell(int row, int column)
{
    if (!ValidCell(row, column)) return nullptr;
    QTableWidgetItem* cell = item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(row, column, cell);
        ApplyRowLook(row, column);
    }
    return cell;
}

// Uses item() and not Cell(), which itself calls this function, so restyling a row does not fill
// its empty cells with items. Boldness is read from cell 0, so a cell created late in a bold row
// comes out bold too.
void CReportList::ApplyRowLook(int row, int column)
{
    QTableWidgetItem* cell = item(row, column);
    if (!cell) return;
    cell->setTextAlignment(m_alignments.value(column, Qt::AlignLeft) | Qt::AlignVCenter);
    QFont look = font();
    look.setBold(IsRowBold(row));
    cell->setFont(look);
}

bool CReportList::SetCellText(int row, int column, const QString& text)
{
    QTableWidgetItem* cell = Cell(row, column);
    if (!cell) return false;
    cell->setText(text);
    return true;
}

QString CReportList::GetCellText(int row, int column) const
{
    const QTableWidgetItem* cell = ValidCell(row, column) ? item(row, column) : nullptr;
    return cell ? cell->text() : QString();
}

bool CReportList::SetRowImage(int row, int image)
{
    QTableWidgetItem* cell = Cell(row, 0);
    if (!cell) return false;
    cell->setData(kImageRole, image);
    cell->setIcon(image >= 0 && image < m_smallImages.size() ? m_smallImages[image] : QIcon());
    return true;
}

int CReportList::GetRowImage(int row) const
{
    if (row < 0 || row >= rowCount() || columnCount() == 0) return 0;
    const QTableWidgetItem* cell = item(row, 0);
    const QVariant image = cell ? cell->data(kImageRole) : QVariant();
    return image.isValid() ? image.toInt() : -1;
}

// Copies first and deletes last, so both rows exist during the copy. With rows A B C D, moving 3
// to 1 inserts at 1 and pushes D to 4; row 4 is deleted and 1 returned. Moving 1 to 3 inserts at 3
// and deletes row 1, which pulls the new row up to 3 - 1 = 2.
int CReportList::MoveRow(int from, int target, int lastColumn)
{
    if (from < 0 || from >= rowCount() || target < 0 || target > rowCount()) return -1;
    const int placed = InsertRow(target, GetCellText(from, 0), GetRowImage(from));
    if (placed < 0) return -1;
    // Equality counts too: inserting at the source's own index pushes the source down, and without
    // this step the new row would be copied onto itself and then deleted.
    if (target <= from) ++from;
    for (int column = 1; column <= std::min(lastColumn, columnCount() - 1); ++column)
        SetCellText(placed, column, GetCellText(from, column));
    DeleteRow(from);
    return placed < from ? placed : placed - 1;
}

void CReportList::SetRowBold(int row, bool bold)
{
    QTableWidgetItem* first = Cell(row, 0);
    if (!first) return;
    // Must be stored before the loop, as ApplyRowLook() reads it back through IsRowBold().
    first->setData(kBoldRole, bold);
    for (int column = 0; column < columnCount(); ++column)
        ApplyRowLook(row, column);
}

bool CReportList::IsRowBold(int row) const
{
    const QTableWidgetItem* first = ValidCell(row, 0) ? item(row, 0) : nullptr;
    return first && first->data(kBoldRole).toBool();
}

bool CReportList::SetCellEdit(int row, int column, int maxLength)
{
    QTableWidgetItem* cell = Cell(row, column);
    if (!cell) return false;
    cell->setData(kKindRole, kEditCell);
    cell->setData(kMaxLengthRole, maxLength);
    // The view refuses to edit an item without this flag.
    cell->setFlags(cell->flags() | Qt::ItemIsEditable);
    return true;
}

bool CReportList::SetCellCombo(int row, int column, const QStringList& entries, int dropRows, int selected)
{
    QTableWidgetItem* cell = Cell(row, column);
    if (!cell) return false;
    cell->setData(kKindRole, kComboCell);
    cell->setData(kEntriesRole, entries);
    cell->setData(kDropRowsRole, dropRows);
    cell->setFlags(cell->flags() | Qt::ItemIsEditable);
    // The cell's text is the only record of the choice; setEditorData() finds the entry by it
    // later. An index outside the entries leaves the text as it was.
    if (selected >= 0 && selected < entries.size()) cell->setText(entries[selected]);
    return true;
}

CReportList::CellKind CReportList::GetCellKind(int row, int column) const
{
    const QTableWidgetItem* cell = ValidCell(row, column) ? item(row, column) : nullptr;
    // A cell that was given no kind reads as 0, so kTextCell has to keep that value.
    return cell ? static_cast<CellKind>(cell->data(kKindRole).toInt()) : kTextCell;
}

QStringList CReportList::GetComboEntries(int row, int column) const
{
    const QTableWidgetItem* cell = ValidCell(row, column) ? item(row, column) : nullptr;
    return cell ? cell->data(kEntriesRole).toStringList() : QStringList();
}

bool CReportList::EditCell(int row, int column)
{
    // Covers positions outside the list as well, since GetCellKind() reports them as kTextCell;
    // callers may pass a row of -1.
    if (GetCellKind(row, column) == kTextCell) return false;
    const QModelIndex index = model()->index(row, column);
    setCurrentIndex(index);
    edit(index);
    // edit() returns nothing, so the view's state tells whether an editor opened.
    return state() == QAbstractItemView::EditingState;
}

void CReportList::CommitEditorText(const QModelIndex& index, const QString& text)
{
    QTableWidgetItem* cell = Cell(index.row(), index.column());
    // Leaving an editor with its text unchanged ends here without a signal. Otherwise the text is
    // written before the signal, so a slot that calls GetCellText() reads the new one.
    // SetCellText() does not pass through here and emits no CellChanged().
    if (!cell || cell->text() == text) return;
    cell->setText(text);
    emit CellChanged(index.row(), index.column());
}

int CReportList::GetSelectedRow() const
{
    // selectedRows() promises no order, so the lowest row is searched for.
    const QModelIndexList rows = selectionModel() ? selectionModel()->selectedRows() : QModelIndexList();
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first) first = index.row();
    return first;
}

void CReportList::SelectRow(int row)
{
    // A row of -1 clears the selection, so a result of GetSelectedRow() can be handed back as it
    // is.
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    selectRow(row);
}

void CReportList::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the press first, so the row is selected before an editor opens over
    // one of its cells.
    QTableWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid()) EditCell(index.row(), index.column());
}

bool CReportList::IsRowEnterKey(const QKeyEvent& event) const
{
    // Enter on the number pad arrives with KeypadModifier set; masking that out lets it count as
    // unmodified.
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    return enter && (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
           state() != QAbstractItemView::EditingState && GetSelectedRow() >= 0;
}

void CReportList::keyPressEvent(QKeyEvent* event)
{
    const bool homeOrEnd = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (homeOrEnd && !(event->modifiers() & Qt::ControlModifier) &&
        state() != QAbstractItemView::EditingState) {
        // Rows are what the list selects: Home and End go to its first and last row, as in the
        // platform's lists, not to the first and last column of the row.
        QKeyEvent rows(event->type(), event->key(), event->modifiers() | Qt::ControlModifier, event->text());
        // With Control added, the table moves by rows. The accepted state is copied back because
        // Qt looks at the original event when it decides whether to offer the key to the parent.
        QTableWidget::keyPressEvent(&rows);
        event->setAccepted(rows.isAccepted());
        SelectCurrentRow();
        return;
    }
    const bool opens = event->key() == Qt::Key_F2 || event->key() == Qt::Key_Space;
    if (opens && state() != QAbstractItemView::EditingState) {
        // Columns are tried from the left, and the first cell that opens an editor ends the key.
        // If none does, the key goes on to the base class.
        const int row = currentRow() >= 0 ? currentRow() : GetSelectedRow();
        for (int column = 0; column < columnCount(); ++column)
            if (EditCell(row, column)) return;
    }
    QTableWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        SelectCurrentRow();
        break;
    default:
        break;
    }
}

// The focus gives the list a current row without selecting it; a key that lands on that row (Home
// on the first, Up there) selects it as the arrows select every other row.
void CReportList::SelectCurrentRow()
{
    if (state() == QAbstractItemView::EditingState || !selectionModel()) return;
    const QModelIndex current = currentIndex();
    // A row the base class has already selected is left alone. Otherwise the Rows flag widens the
    // new selection from the current cell to its whole row.
    if (current.isValid() && !selectionModel()->isRowSelected(current.row(), current.parent()))
        selectionModel()->setCurrentIndex(current,
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}
