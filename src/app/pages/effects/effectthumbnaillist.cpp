/*
 * Shows the transition covers as a grid of icons and turns mouse and keyboard input into signals
 * and drags. Fill adds the items in effect set order, so a row number is also the effect index
 * that SelectedEffect returns and StartDrag encodes. The delegate paints each cell from the
 * picture stored in its item. A flag shared by the press, move and release handlers keeps a press
 * that became a drag from also counting as a click.
 */
#include "app/pages/effects/effectthumbnaillist.h"

#include "app/pages/effects/effectcovers.h"
#include "app/shared/dragformats.h"
#include "messages/messagewindow.h"
#include "model/projectdocument.h"
#include "model/slideimageitem.h"
#include "model/transitiontypes.h"
#include "resourceids.h"
#include "widgets/dialogunits.h"
#include "widgets/skinbutton.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

const QColor kSelectedFrame(0x00, 0x00, 0x8B);
constexpr int kIconMargin = 4; // between the picture and the icon rectangle's edge

// The icon rectangle of an item's grid cell: the picture with its margin, centred at the top.
QRect IconRectOfCell(const QRect& cell, QSize thumb)
{
    // A picture 80 wide in a cell 100 wide gives an icon rectangle 88 wide, starting 6 pixels from
    // the cell's left edge. Painting and IconRect both use this function, so the reported
    // rectangle matches the drawn one.
    const int width = thumb.width() + 2 * kIconMargin;
    return QRect(cell.left() + (cell.width() - width) / 2, cell.top() + 2, width,
                 thumb.height() + 2 * kIconMargin);
}

// The list's item drawing: a white frame around every icon (erasing an earlier selection frame),
// a dark blue one around the selected item's, the picture centred, the name under it.
class CEffectItemDelegate : public QStyledItemDelegate
{
public:
    // The list is also the QObject parent and so deletes the delegate; setItemDelegate does not
    // take ownership.
    explicit CEffectItemDelegate(CEffectThumbnailList* list) : QStyledItemDelegate(list), m_pList(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect icon = IconRectOfCell(option.rect, m_pList->ThumbnailSize());
        const bool selected = option.state & QStyle::State_Selected;
        p->fillRect(option.rect, Qt::white);
        const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
        p->drawPixmap(icon.left() + (icon.width() - pixmap.width()) / 2,
                      icon.top() + (icon.height() - pixmap.height()) / 2, pixmap);
        const QRect frame(icon.left() + 1, icon.top(), icon.width() - 2, icon.height());
        p->setPen(QPen(selected ? kSelectedFrame : QColor(Qt::white), 2));
        p->setBrush(Qt::NoBrush);
        // The pen is 2 pixels wide and centred on the outline, so the rectangle shrinks by one to
        // stay inside the icon. On the left the stroke covers pixels 1 to 3 from the edge, within
        // the margin of 4, and leaves the picture uncovered.
        p->drawRect(frame.adjusted(1, 1, -1, -1));
        DrawName(p, option, index.data(Qt::DisplayRole).toString(), icon, selected);
        // The current item of the focused list: where the arrows start from.
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(QColor::fromRgb(CSkinButton::kFocusMarkColor), 1, Qt::DotLine));
            p->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return m_pList->gridSize();
    }

private:
    static void DrawName(QPainter* p, const QStyleOptionViewItem& option, const QString& text,
                         const QRect& icon, bool selected)
    {
        const QRect area(option.rect.left() + 2, icon.bottom() + 3, option.rect.width() - 4,
                         option.fontMetrics.height() + 2);
        // The highlight is measured from the text, so it covers just the name and 2 pixels on
        // either side, not the width of the cell.
        if (selected)
            p->fillRect(option.fontMetrics.boundingRect(area, Qt::AlignHCenter, text).adjusted(-2, 0, 2, 0),
                        option.palette.highlight());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        p->drawText(area, Qt::AlignHCenter | Qt::AlignTop, text);
    }

    CEffectThumbnailList* m_pList;
};

// The list picture of a cover: the whole cover letterboxed on white, scaled smoothly.
QImage ListPicture(const QImage& cover, QSize thumb)
{
    QImage picture(thumb, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // An empty cover still gives a white picture of full size, so the icons keep one size.
    if (cover.isNull() || cover.width() <= 0 || cover.height() <= 0) return picture;
    const CThumbnailPlacement place =
        PlaceThumbnail(thumb.width(), thumb.height(), cover.width(), cover.height());
    QPainter p(&picture);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRect(place.x, place.y, place.cx, place.cy), cover);
    return picture;
}

} // namespace

// The list starts empty; Fill sets the icon and grid sizes and adds the items.
CEffectThumbnailList::CEffectThumbnailList(QWidget* parent, CProjectDocument& document)
    : QListWidget(parent), m_document(document)
{
    setObjectName(ControlObjectName(IDC_EFFECT_LIST));
    setFont(DialogFont());
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The view's own dragging stays off because mouseMoveEvent starts the drag with the program's
    // own data format.
    setDragEnabled(false);
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new CEffectItemDelegate(this));
}

void CEffectThumbnailList::Fill()
{
    const CThumbnailSize thumb = ThumbnailSizeTable[m_nSizeIndex];
    // The grid spacing for a size sits five entries after its picture size: index 1 takes its
    // picture from entry 1 and its cell from entry 6. The size index must leave room for that
    // offset.
    const CThumbnailSize spacing = ThumbnailSizeTable[m_nSizeIndex + 5];
    m_nThumbWidth = thumb.cx;
    m_nThumbHeight = thumb.cy;
    setIconSize(QSize(m_nThumbWidth, m_nThumbHeight));
    setGridSize(QSize(spacing.cx, spacing.cy));
    setUpdatesEnabled(false);
    // Clearing also drops the selection, so SelectedEffect gives -1 after a refill until an item
    // is selected again.
    clear();
    LoadEffectCoverBitmaps(m_document.m_effectSet);
    // Row 0 is Random and row t + 1 is transition type t. Sorting or inserting rows would break
    // this match.
    for (int i = 0; i < kEffectCoverCount; ++i) {
        auto* item = new QListWidgetItem(QString::fromLatin1(TransitionListName(i)), this);
        item->setData(Qt::DecorationRole,
                      QPixmap::fromImage(ListPicture(EffectCoverBitmaps[size_t(i)], ThumbnailSize())));
    }
    setUpdatesEnabled(true);
}

// Gives -1 when nothing is selected or the row lies outside the effect set, so callers test for a
// value of at least 0.
int CEffectThumbnailList::SelectedEffect() const
{
    const QList<QListWidgetItem*> items = selectedItems();
    if (items.isEmpty()) return -1;
    const int row = this->row(items.front());
    return row >= 0 && row < m_document.m_effectSet.GetCount() ? row : -1;
}

// The rectangle is in viewport coordinates and follows scrolling; an unknown item gives an empty
// one.
QRect CEffectThumbnailList::IconRect(int item) const
{
    const QListWidgetItem* entry = this->item(item);
    if (!entry) return {};
    return IconRectOfCell(visualItemRect(entry), ThumbnailSize());
}

void CEffectThumbnailList::mousePressEvent(QMouseEvent* event)
{
    m_pressPoint = event->position().toPoint();
    m_bDragged = false;
    QListWidget::mousePressEvent(event);
}

void CEffectThumbnailList::mouseMoveEvent(QMouseEvent* event)
{
    QListWidget::mouseMoveEvent(event);
    if (!(event->buttons() & Qt::LeftButton) || m_bDragged) return;
    // The distance is horizontal plus vertical: with a start distance of 10, a move of 6 right and
    // 4 down is enough to drag.
    if ((event->position().toPoint() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    if (SelectedEffect() >= 0) StartDrag();
}

void CEffectThumbnailList::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    const bool click = event->button() == Qt::LeftButton || event->button() == Qt::RightButton;
    // Emitted for a click on empty space too, so a receiver has to allow for no selected effect.
    if (click && !m_bDragged) emit ItemClicked();
    m_bDragged = false;
}

void CEffectThumbnailList::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries the keypad modifier, which is masked out here. With
    // Ctrl, Shift or Alt the key goes on to the base class.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Taken here, so that it does not go on to the dialog the page sits in.
        event->accept();
        if (SelectedEffect() >= 0) emit ApplyKeyPressed();
        return;
    }
    // The base class moves the current item first, so a receiver of ArrowKeyPressed already sees
    // the new selection. The signal also comes when the key could not move any further.
    QListWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The focus makes an item current without selecting it; a key that stays on it (Home on
        // the first) selects it as a move would.
        if (QListWidgetItem* current = currentItem(); current && !current->isSelected())
            setCurrentItem(current, QItemSelectionModel::ClearAndSelect);
        emit ArrowKeyPressed();
        break;
    default:
        break;
    }
}

// Needs a selected effect, which mouseMoveEvent checks first, because the index is encoded without
// another test.
void CEffectThumbnailList::StartDrag()
{
    const int effect = SelectedEffect();
    // Set before the drag runs, so that further mouse events of the same press neither start a
    // second drag nor count as a click.
    m_bDragged = true;
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData(kTransitionEffectClipFormat, EncodeEffectRecord(effect)));
    if (const QListWidgetItem* entry = item(effect))
        drag->setPixmap(entry->data(Qt::DecorationRole).value<QPixmap>());
    RunDrag(drag);
}
