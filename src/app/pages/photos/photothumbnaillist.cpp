/*
 * Shows a slideshow's pictures as a grid of thumbnails, row i standing for picture i. A fill puts
 * in items with whatever thumbnails the pictures already hold, or a placeholder, and hands the
 * missing ones to a worker; each result comes back through the event loop, is stored in the
 * picture and shown in its item. m_nGeneration tells the current request's results from older
 * ones, and m_bBusy turns away fills, moves and deletions while a request runs.
 * StopThumbnailWorker ends a request early, so that such a call is accepted again.
 */
#include "app/pages/photos/photothumbnaillist.h"

#include "platform/handoffsync.h"

#include "app/shared/dragformats.h"
#include "messages/messagewindow.h"
#include "messages/posting.h"
#include "messages/windowroles.h"
#include "model/projectdocument.h"
#include "resourceids.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

// The row number is also the size class stored with a picture's thumbnail (m_nThumbnailClass), so
// the order of the rows matters as well as their values.
constexpr CThumbnailListSize ThumbnailListSizes[kThumbnailListSizeCount] = {
    {60, 45, 76, 95}, {80, 60, 96, 110}, {160, 120, 176, 170}, {320, 240, 336, 290}, {80, 60, 200, 100},
};
const QColor kSelectedFrame(0x00, 0x00, 0x8B);

// The icon area of an item: the thumbnail centred at the top of its grid cell, 4 px of margin.
QRect IconRect(const QRect& cell, QSize thumb)
{
    return QRect(cell.left(), cell.top(), cell.width(), thumb.height() + 8);
}

// Draws an item as the list always has: a white frame around the icon area, a dark blue one when
// selected, the thumbnail centred, the name under it.
class CThumbnailDelegate : public QStyledItemDelegate
{
public:
    CThumbnailDelegate(CPhotoThumbnailList* list) : QStyledItemDelegate(list), m_pList(list) {}
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize thumb = m_pList->ThumbnailSize();
        const QRect icon = IconRect(option.rect, thumb);
        const QRect frame(icon.left() + 3, icon.top(), icon.width() - 6, icon.height());
        const bool selected = option.state & QStyle::State_Selected;
        // The whole cell is painted over first, so that the frame and name highlight of an earlier
        // selection do not remain.
        p->fillRect(option.rect, Qt::white);
        const QPixmap pixmap = index.data(Qt::DecorationRole).value<QPixmap>();
        // Centred by the pixmap's own size, which may be smaller than the thumbnail box. With a
        // box 60 high the icon area is 68 high, and a pixmap 45 high starts (68 - 45) / 2 = 11 px
        // down.
        const QRect image(icon.left() + (icon.width() - pixmap.width()) / 2,
                          icon.top() + (icon.height() - pixmap.height()) / 2, pixmap.width(),
                          pixmap.height());
        p->drawPixmap(image.topLeft(), pixmap);
        if (selected) {
            p->setPen(QPen(kSelectedFrame, 2));
            // The pen is 2 px wide and is drawn around the rectangle's edge, so the rectangle is
            // pulled in by 1 px to keep the line inside the frame.
            p->drawRect(frame.adjusted(1, 1, -1, -1));
        }
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) return;
        const QRect textRect(option.rect.left() + 2, icon.bottom() + 2, option.rect.width() - 4,
                             option.fontMetrics.height() + 2);
        // The name is cut 4 px short of its rectangle to leave room for the highlight, which
        // reaches 2 px past the text on both sides. In a cell 96 wide the rectangle is 92, the
        // text at most 88 and the highlight at most 92.
        const QString shown = option.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width() - 4);
        if (selected)
            p->fillRect(
                option.fontMetrics.boundingRect(textRect, Qt::AlignHCenter, shown).adjusted(-2, 0, 2, 0),
                option.palette.highlight());
        p->setPen(selected ? option.palette.highlightedText().color() : option.palette.text().color());
        p->drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, shown);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return m_pList->gridSize();
    }

private:
    CPhotoThumbnailList* m_pList;
};

} // namespace

CPhotoThumbnailList::CPhotoThumbnailList(QWidget* parent, CProjectDocument& project, int workerThreads)
    : QListWidget(parent), m_project(project)
{
    setObjectName(ControlObjectName(IDC_PHOTO_THUMBNAIL_LIST));
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setWrapping(true);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Has to come after setViewMode and setMovement: both set dragging themselves, and Static
    // movement turns it off.
    setDragEnabled(true);
    setDropIndicatorShown(false);
    // Qt's own scrolling during a drag is off because m_autoScrollTimer drives OnAutoScrollTick
    // for it.
    setAutoScroll(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new CThumbnailDelegate(this));
    m_autoScrollTimer.setInterval(100);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CPhotoThumbnailList::OnAutoScrollTick);
    m_pWorker = std::make_unique<CThumbnailWorker>(workerThreads);
    // Queued, so that OnThumbnail and OnWorkerDone run from this list's event loop and not inside
    // the worker's emit, which lets them touch items and pictures.
    connect(m_pWorker.get(), &CThumbnailWorker::ThumbnailReady, this, &CPhotoThumbnailList::OnThumbnail,
            Qt::QueuedConnection);
    connect(
        m_pWorker.get(), &CThumbnailWorker::Done, this,
        [this](unsigned generation, bool) { OnWorkerDone(generation); }, Qt::QueuedConnection);
}

CPhotoThumbnailList::~CPhotoThumbnailList()
{
    // Joined here, without running events; the worker's queued calls die with this list.
    m_pWorker.reset();
}

// Starts the list at size class 1. Call it while no request runs: it clears m_bBusy without
// stopping the worker.
void CPhotoThumbnailList::Init()
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    SetThumbnailSize(1);
    m_bBusy = false;
}

void CPhotoThumbnailList::SetThumbnailSize(int sizeIndex)
{
    // An index out of range leaves the present size as it is. Otherwise only the measures change
    // here; items keep their pixmaps, and the placeholder its old size, until the next Fill.
    if (sizeIndex < 0 || sizeIndex >= kThumbnailListSizeCount) return;
    m_nSizeIndex = sizeIndex;
    const CThumbnailListSize& size = ThumbnailListSizes[sizeIndex];
    m_nThumbWidth = size.m_nThumbWidth;
    m_nThumbHeight = size.m_nThumbHeight;
    setIconSize(QSize(m_nThumbWidth, m_nThumbHeight));
    setGridSize(
        QSize(size.m_nSpacingWidth, size.m_nSpacingHeight - (m_bNamesShown ? 0 : kHiddenNamesSpacingCut)));
}

void CPhotoThumbnailList::SetNamesShown(bool shown)
{
    m_bNamesShown = shown;
    // Run again with the same index only for the grid height, which is smaller without names. The
    // items' texts follow when they are next set through TextFor.
    SetThumbnailSize(m_nSizeIndex);
}

CSlideshow* CPhotoThumbnailList::Slideshow() const
{
    // Looked up in the project at each call, since the slideshow may have been removed after it
    // was filled in. Other methods go through here instead of using m_pSlideshow directly, and
    // treat null as nothing to show.
    return m_project.IndexOfSlideshow(m_pSlideshow) >= 0 ? m_pSlideshow : nullptr;
}

// Equal counts are the test that rows and pictures still match; DeleteSelectedItems relies on it
// before it uses row numbers as picture indices.
bool CPhotoThumbnailList::ShowsSlideshow() const
{
    const CSlideshow* slideshow = Slideshow();
    return slideshow && slideshow->GetImageCount() == count();
}

void CPhotoThumbnailList::MakePlaceholder()
{
    QImage box(m_nThumbWidth, m_nThumbHeight, QImage::Format_RGB32);
    box.fill(Qt::white);
    const QImage image = m_project.DefaultImage();
    if (!image.isNull()) {
        // The smaller ratio makes the whole image fit. For an 80 x 60 box and a 400 x 200 image
        // the ratios are 0.2 and 0.3, so it is drawn 80 x 40, 10 px from the top.
        const float s = std::min(float(m_nThumbWidth) / float(image.width()),
                                 float(m_nThumbHeight) / float(image.height()));
        const int cx = int(image.width() * double(s)), cy = int(image.height() * double(s));
        box.setDotsPerMeterX(image.dotsPerMeterX());
        box.setDotsPerMeterY(image.dotsPerMeterY());
        QPainter p(&box);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(int((m_nThumbWidth - cx) * 0.5), int((m_nThumbHeight - cy) * 0.5), cx, cy), image);
    }
    m_placeholder = QPixmap::fromImage(box);
}

QString CPhotoThumbnailList::TextFor(int index) const
{
    const CSlideshow* slideshow = Slideshow();
    const CSlideImageItem* picture = slideshow ? slideshow->GetImage(index) : nullptr;
    return m_bNamesShown && picture ? picture->m_strFileName : QString();
}

QPixmap CPhotoThumbnailList::PixmapFor(int index) const
{
    const CSlideshow* slideshow = Slideshow();
    const CSlideImageItem* picture = slideshow ? slideshow->GetImage(index) : nullptr;
    // A thumbnail of another size class counts as missing: the placeholder stands in until the
    // worker delivers one of the present size.
    return picture && picture->HasThumbnailOfClass(m_nSizeIndex) ? QPixmap::fromImage(picture->m_thumbnail)
                                                                 : m_placeholder;
}

void CPhotoThumbnailList::ShowPicture(int index)
{
    QListWidgetItem* it = item(index);
    if (!it) return;
    it->setText(TextFor(index));
    it->setData(Qt::DecorationRole, PixmapFor(index));
}

// Appends items for the pictures from start on. The caller makes sure that Slideshow() is not null
// and that start equals count(), otherwise rows and pictures would no longer match. Updates are
// off meanwhile, so the view is not repainted for each item.
void CPhotoThumbnailList::InsertItems(int start)
{
    setUpdatesEnabled(false);
    const int n = Slideshow()->GetImageCount();
    for (int i = start; i < n; ++i) {
        auto* it = new QListWidgetItem(TextFor(i));
        it->setData(Qt::DecorationRole, PixmapFor(i));
        addItem(it);
    }
    setUpdatesEnabled(true);
}

void CPhotoThumbnailList::Fill(CSlideshow* slideshow)
{
    if (!slideshow || m_bBusy) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    clear();
    m_nInsertionItem = -1;
    // Set before the items are made, as TextFor and PixmapFor read the pictures through it; the
    // placeholder must be ready by then too. A slideshow that is not in the project leaves the
    // list empty.
    m_pSlideshow = slideshow;
    MakePlaceholder();
    if (Slideshow()) {
        InsertItems(0);
        StartWorker(0, false);
    }
    QApplication::restoreOverrideCursor();
}

void CPhotoThumbnailList::FillFrom(CSlideshow* slideshow, int start)
{
    if (!slideshow || m_bBusy) return;
    // Appending only fits the list it extends; anything else is filled anew.
    if (slideshow != m_pSlideshow || start != count() || start > slideshow->GetImageCount()) {
        Fill(slideshow);
        return;
    }
    if (!Slideshow()) return;
    InsertItems(start);
    StartWorker(start, false);
}

void CPhotoThumbnailList::StartWorker(int start, bool force)
{
    CThumbnailWorker::CRequest request;
    // A new number for each request makes results of earlier ones recognisable as old.
    request.m_nGeneration = ++m_nGeneration;
    request.m_nSizeClass = m_nSizeIndex;
    const CSlideshow* slideshow = Slideshow();
    for (int i = start; slideshow && i < slideshow->GetImageCount(); ++i) {
        const CSlideImageItem* picture = slideshow->GetImage(i);
        // Only missing thumbnails are asked for, unless forced. If pictures 1 and 3 of five have
        // one of this size, the entries are 0, 2 and 4. The path goes along with the index so that
        // PictureIndexFor can find a picture that has moved.
        if (force || !picture->HasThumbnailOfClass(m_nSizeIndex))
            request.m_entries.push_back({i, picture->m_strTempFile});
    }
    m_bForce = force;
    m_bBusy = true;
    m_pWorker->Start(std::move(request));
}

int CPhotoThumbnailList::PictureIndexFor(const CThumbnailWorker::CEntry& entry) const
{
    const CSlideshow* slideshow = Slideshow();
    if (!slideshow) return -1;
    const CSlideImageItem* picture = slideshow->GetImage(entry.m_nIndex);
    // The index is only a first guess and counts only if the file there is still the one asked
    // for. If picture 2 was moved to 5 during the run, the test fails at 2 and the search gives 5;
    // a removed picture gives -1.
    if (picture && picture->m_strTempFile == entry.m_strPath) return entry.m_nIndex;
    // The picture moved (a drop during the run): find it by its file.
    for (int i = 0; i < slideshow->GetImageCount(); ++i)
        if (slideshow->GetImage(i)->m_strTempFile == entry.m_strPath) return i;
    return -1;
}

void CPhotoThumbnailList::OnThumbnail(const CThumbnailWorker::CResult& result)
{
    HandoffArrived();
    // A thumbnail of an earlier fill, or of a slideshow that left the project, is dropped.
    if (result.m_nGeneration != m_nGeneration) return;
    const int index = PictureIndexFor(result.m_entry);
    if (index < 0) return;
    CSlideImageItem* picture = Slideshow()->GetImage(index);
    // Without force, a thumbnail of this size that the picture got in the meantime is kept, and
    // the item below shows that one.
    if (m_bForce || !picture->HasThumbnailOfClass(m_nSizeIndex)) {
        picture->m_thumbnail = result.m_thumbnail;
        picture->m_nThumbnailClass = m_nSizeIndex;
        picture->m_bUnreadable = !result.m_bReadable;
    }
    if (QListWidgetItem* it = item(index); it && index < count())
        it->setData(Qt::DecorationRole, QPixmap::fromImage(picture->m_thumbnail));
}

void CPhotoThumbnailList::OnWorkerDone(unsigned generation)
{
    HandoffArrived();
    // The done of a stopped request: its stop has finished it already.
    if (generation != m_nGeneration) return;
    FinishRequest();
}

void CPhotoThumbnailList::FinishRequest()
{
    // Both flags are cleared before the message is posted, so its receiver finds the list free for
    // a new fill. Nothing is posted once the slideshow has left the project.
    m_bBusy = false;
    m_bForce = false;
    if (const CSlideshow* slideshow = Slideshow()) PostThumbnailsReady(slideshow->GetListIndex());
}

void CPhotoThumbnailList::StopThumbnailWorker()
{
    if (!m_bBusy) return;
    // The worker works on its own copy of the paths: once its request is old, nothing it still
    // hands in is taken, so the pictures may change at once while its threads finish beside.
    m_pWorker->RequestStop();
    // Results may already be waiting in the event queue. If the stopped request was number 7, the
    // count is now 8 and those carrying 7 are dropped. Its Done is ignored likewise, hence the
    // direct call of FinishRequest.
    ++m_nGeneration;
    FinishRequest();
}

void CPhotoThumbnailList::MoveSelectedUp()
{
    const std::vector<int> selected = GetSelectedIndices();
    if (m_bBusy || selected.size() != 1 || selected[0] == 0) return;
    // Only the list's items change places here; the slideshow's own order is not touched. With row
    // 3 selected, rows 2 and 3 are exchanged and row 2 becomes the selected one.
    SwapItems(selected[0] - 1, selected[0]);
    SelectOnly(selected[0] - 1, 1);
}

void CPhotoThumbnailList::MoveSelectedDown()
{
    const std::vector<int> selected = GetSelectedIndices();
    if (m_bBusy || selected.size() != 1 || selected[0] >= count() - 1) return;
    SwapItems(selected[0], selected[0] + 1);
    SelectOnly(selected[0] + 1, 1);
}

// Exchanges the contents, not the items, so selection and current item stay on their rows and the
// callers move the selection afterwards.
void CPhotoThumbnailList::SwapItems(int a, int b)
{
    QListWidgetItem* first = item(a);
    QListWidgetItem* second = item(b);
    if (!first || !second) return;
    const QString text = first->text();
    const QVariant pixmap = first->data(Qt::DecorationRole);
    first->setText(second->text());
    first->setData(Qt::DecorationRole, second->data(Qt::DecorationRole));
    second->setText(text);
    second->setData(Qt::DecorationRole, pixmap);
}

void CPhotoThumbnailList::SelectOnly(int first, int n)
{
    clearSelection();
    for (int i = first; i < first + n; ++i)
        if (QListWidgetItem* it = item(i)) it->setSelected(true);
    // NoUpdate makes the item current for the keyboard without replacing the selection of n items
    // just made.
    if (QListWidgetItem* it = item(first)) setCurrentItem(it, QItemSelectionModel::NoUpdate);
}

void CPhotoThumbnailList::RefreshThumbnail(CSlideshow* slideshow, int index)
{
    if (m_bBusy || !slideshow || slideshow != Slideshow()) return;
    if (index < 0 || index >= slideshow->GetImageCount() || index >= count()) return;
    // Made again on the worker like any other thumbnail; the item shows it when it arrives.
    CThumbnailWorker::CRequest request;
    request.m_nGeneration = ++m_nGeneration;
    request.m_nSizeClass = m_nSizeIndex;
    request.m_entries.push_back({index, slideshow->GetImage(index)->m_strTempFile});
    // Forced, because the picture may already hold a thumbnail of this size, which OnThumbnail
    // would otherwise keep.
    m_bForce = true;
    m_bBusy = true;
    m_pWorker->Start(std::move(request));
}

void CPhotoThumbnailList::DeleteSelectedItems()
{
    const std::vector<int> selected = GetSelectedIndices();
    if (m_bBusy || selected.empty() || !ShowsSlideshow()) return;
    Slideshow()->RemoveImages(selected.data(), int(selected.size()));
    setUpdatesEnabled(false);
    // From the last row to the first, so that the rows still to be taken keep their numbers: of
    // rows 1 and 4, taking 1 first would turn 4 into 3. takeItem hands over ownership, hence the
    // delete.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        delete takeItem(*it);
    setUpdatesEnabled(true);
    clearSelection();
}

bool CPhotoThumbnailList::SelectItemUnderCursor()
{
    QListWidgetItem* it = itemAt(viewport()->mapFromGlobal(QCursor::pos()));
    if (!it) return false;
    // An item that is already selected leaves the selection alone, so a press on one of several
    // selected items still acts on them all.
    if (!it->isSelected()) SelectOnly(row(it), 1);
    return true;
}

int CPhotoThumbnailList::GetFirstSelected() const
{
    const std::vector<int> selected = GetSelectedIndices();
    return selected.empty() ? -1 : selected.front();
}

std::vector<int> CPhotoThumbnailList::GetSelectedIndices() const
{
    std::vector<int> indices;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        indices.push_back(index.row());
    // Qt gives selected indexes in no particular order. GetFirstSelected and the backward loop in
    // DeleteSelectedItems need them ascending.
    std::sort(indices.begin(), indices.end());
    return indices;
}

bool CPhotoThumbnailList::IsSelected(int index) const
{
    const QListWidgetItem* it = item(index);
    return it && it->isSelected();
}

void CPhotoThumbnailList::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        PostDeletePictures(parentWidget());
        return;
    }
    // Enter on the number pad carries KeypadModifier; with that masked out it counts as a plain
    // Enter.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && modifiers == Qt::NoModifier) {
        // Taken here, so that it does not go on to the dialog the page sits in.
        event->accept();
        if (!selectedItems().isEmpty()) emit EditKeyPressed();
        return;
    }
    const bool menu =
        event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menu) {
        event->accept();
        QListWidgetItem* current = currentItem();
        if (!current) return;
        // As a right press does: the item under it joins no selection it is not in.
        if (!current->isSelected()) SelectOnly(row(current), 1);
        // Scrolled into view first, so that the point sent with the signal, in viewport
        // coordinates, lies on the visible item.
        scrollToItem(current);
        emit MenuKeyPressed(visualItemRect(current).center());
        return;
    }
    QListWidget::keyPressEvent(event);
}
