/*
 * Shows one slideshow as a horizontal strip of cells and turns mouse, key and scroll input into
 * selection, editing and slideshow changes. Cells are copies of slideshow data: commands change
 * the CSlideshow first, then refresh the affected cells, then redraw. Drawing goes through a back
 * buffer holding just the cells in view, so a changed cell shows only after DrawCells has run and
 * the widget is updated. Scrolling is kept in pixels, but the view moves in whole cells through
 * m_nFirstVisible. The press state m_nState links the press, move and release handlers and the
 * auto-scroll timer.
 */
#include "app/pages/effects/imageline.h"

#include "app/pages/effects/numericinplaceedit.h"
#include "messages/messagewindow.h"
#include "messages/posting.h"
#include "messages/usermessages.h"
#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "resourceids.h"
#include "widgets/skinbutton.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <algorithm>

CImageLine::CImageLine(QWidget* parent, CProjectDocument& project) : QWidget(parent), m_project(project)
{
    setObjectName(ControlObjectName(IDC_STORYBOARD));
    setGeometry(0, 0, 620, 120);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(false);
    // The extra cell covers the part of the width left over by the division, so the strip is
    // filled up to its right edge.
    m_nVisible = std::max(1, width() / StoryboardCellWidth + 1);
    m_backBuffer =
        QImage(m_nVisible * StoryboardCellWidth, StoryboardCellHeight, QImage::Format_ARGB32_Premultiplied);
    m_backBuffer.fill(Qt::white);
    m_defaultImage = m_project.DefaultImage();
    m_autoScrollTimer.setInterval(StoryboardAutoScrollMs);
    connect(&m_autoScrollTimer, &QTimer::timeout, this, &CImageLine::OnAutoScrollTick);
    m_pScrollBar = new QScrollBar(Qt::Horizontal, this);
    m_pScrollBar->setObjectName(ControlObjectName(IDC_STORYBOARD_SCROLLBAR));
    m_pScrollBar->setGeometry(2, 102, width() - 4, 16);
    m_pScrollBar->setFocusPolicy(Qt::NoFocus);
    connect(m_pScrollBar, &QScrollBar::actionTriggered, this, &CImageLine::OnScrollAction);
    RebuildCells(nullptr);
    DrawCells(0);
    ResetScrollBar(0);
}

CImageLine::~CImageLine() = default;

// Evaluated afresh on each call, so the result can turn null between two events. Code here tests
// it before using the slideshow instead of relying on m_pSlideshow.
CSlideshow* CImageLine::Slideshow() const
{
    // A slideshow that left the project (deleted on another page) is never written through.
    return m_project.IndexOfSlideshow(m_pSlideshow) >= 0 ? m_pSlideshow : nullptr;
}

// This is the slideshow's present count, which can differ from the number of picture cells until
// FollowSlideshow or a rebuild runs. Loops over cells are therefore bounded by CellCount() as
// well.
int CImageLine::PictureCount() const
{
    const CSlideshow* slideshow = Slideshow();
    return slideshow ? slideshow->GetImageCount() : 0;
}

const CSlideImageItem* CImageLine::Picture(int index) const
{
    const CSlideshow* slideshow = Slideshow();
    return slideshow ? slideshow->GetImage(index) : nullptr;
}

void CImageLine::LoadSlideshow(CSlideshow* slideshow)
{
    // The open edit belongs to a cell that the rebuild below destroys, so it is closed first.
    CloseEdit();
    m_pSlideshow = slideshow;
    // Asking Slideshow() rather than testing the argument also sends a slideshow that is not in
    // the project to Clear.
    if (!Slideshow()) {
        Clear();
        return;
    }
    m_nFirstVisible = 0;
    m_nCurrent = 0;
    RebuildCells(m_pSlideshow);
    DrawCells(0);
    ResetScrollBar(0);
    update();
}

void CImageLine::Clear()
{
    CloseEdit();
    m_pSlideshow = nullptr;
    m_nFirstVisible = 0;
    m_nCurrent = 0;
    RebuildCells(nullptr);
    DrawCells(0);
    ResetScrollBar(0);
    update();
}

// Replaces every cell, so pointers and references to old cells die here and all selection is lost.
// The range list goes too, since its indices belong to the old cells.
void CImageLine::RebuildCells(CSlideshow* slideshow)
{
    m_rangeList.clear();
    m_cells.clear();
    ++m_nCellGeneration;
    const int n = slideshow ? slideshow->GetImageCount() : 0;
    for (int i = 0; i < n; ++i)
        m_cells.push_back(std::make_unique<CSlideCell>(*slideshow->GetImage(i), i, m_defaultImage));
    // Placeholders always fill the view and leave at least two empty cells after the last picture.
    // With 7 visible cells, 3 pictures give 9 cells and 10 pictures give 12; without a slideshow
    // there are exactly 7.
    const int total = !slideshow ? m_nVisible : (n < m_nVisible ? m_nVisible + 2 : n + 2);
    AppendPlaceholders(total - n);
}

void CImageLine::AppendPlaceholders(int count)
{
    for (int i = 0; i < count; ++i)
        m_cells.push_back(std::make_unique<CSlideCell>(int(m_cells.size())));
}

// Paints into the back buffer only; the caller has to call update() to bring it to the screen.
void CImageLine::DrawCells(int first)
{
    // With fewer cells than the view holds, the upper bound of the clamp below would be negative,
    // and std::clamp requires its bounds in order.
    if (CellCount() < m_nVisible || m_nVisible < 1) return;
    first = std::clamp(first, 0, CellCount() - m_nVisible);
    QPainter painter(&m_backBuffer);
    for (int i = 0; i < m_nVisible; ++i) {
        const CSlideCell& cell = *m_cells[size_t(first + i)];
        if (cell.m_bSelected)
            cell.DrawSelected(painter, i * StoryboardCellWidth, 0);
        else
            cell.Draw(painter, i * StoryboardCellWidth, 0);
    }
}

void CImageLine::Redraw()
{
    DrawCells(m_nFirstVisible);
    update();
}

// The range is the pixel width of all cells, placeholders included. Needed whenever the number of
// cells changes, as ScrollTo and the auto-scroll clamp to m_nScrollRange.
void CImageLine::ResetScrollBar(int position)
{
    m_nScrollRange = CellCount() * StoryboardCellWidth;
    m_nScrollPos = position;
    const QSignalBlocker block(m_pScrollBar);
    m_pScrollBar->setRange(0, m_nScrollRange);
    // This step only shapes the slider; OnScrollAction moves a page by StoryboardPageStep pixels
    // itself. A range of 4140 gives a step of 10 here.
    m_pScrollBar->setPageStep(std::max(1, m_nScrollRange / StoryboardPageStep));
    m_pScrollBar->setSingleStep(StoryboardCellWidth);
    m_pScrollBar->setValue(position);
}

void CImageLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, m_backBuffer);
    // Delete and the arrow keys act here while it has the focus: show that it has.
    if (hasFocus()) {
        // The frame and the current mark are drawn over the buffer, never into it, so a focus
        // change needs only update(). The two-pixel pen is centred on a rectangle inset by one
        // pixel and so stays inside the widget.
        painter.setPen(QPen(QColor::fromRgb(CSkinButton::kFocusMarkColor), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
        DrawCurrentMark(painter);
    }
}

void CImageLine::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CImageLine::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// A held mouse reports points outside the widget, so positions beyond either edge map to the first
// or last cell in view. The result may be a placeholder; callers check for that.
int CImageLine::CellFromPoint(int x) const
{
    if (x < 0) return m_nFirstVisible;
    if (x <= width()) return std::min(m_nFirstVisible + x / StoryboardCellWidth, CellCount() - 1);
    return m_nFirstVisible + m_nVisible - 1;
}

QPoint CImageLine::CellOrigin(int cell) const
{
    return QPoint((cell - m_nFirstVisible) * StoryboardCellWidth, 0);
}

CSlideCell* CImageLine::PictureCellAt(QPoint point) const
{
    const int i = CellFromPoint(point.x());
    // The second bound matters when the slideshow has lost pictures since the cells were built:
    // such a cell has no picture to look up.
    if (i < 0 || i >= CellCount() || i >= PictureCount()) return nullptr;
    CSlideCell* cell = m_cells[size_t(i)].get();
    return cell->IsPicture() ? cell : nullptr;
}

void CImageLine::RefreshAllPictureTimes()
{
    for (int i = 0; i < PictureCount() && i < CellCount(); ++i)
        m_cells[size_t(i)]->RefreshPictureTime(*Picture(i));
}

void CImageLine::RefreshTimes()
{
    RefreshAllPictureTimes();
    RefreshAllTransitionTimes();
    update();
}

void CImageLine::RefreshAllTransitionTimes()
{
    for (int i = 0; i < PictureCount() && i < CellCount(); ++i)
        m_cells[size_t(i)]->RefreshTransitionTime(*Picture(i));
}

// Works out the new position from m_nScrollPos, because the step the bar has already applied to
// its slider position differs from ours for a page. Only a drag of the slider takes the bar's own
// position.
void CImageLine::OnScrollAction(int action)
{
    int position = m_nScrollPos;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        position -= StoryboardCellWidth;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        position += StoryboardCellWidth;
        break;
    case QAbstractSlider::SliderPageStepSub:
        position -= StoryboardPageStep;
        break;
    case QAbstractSlider::SliderPageStepAdd:
        position += StoryboardPageStep;
        break;
    case QAbstractSlider::SliderMove:
        position = m_pScrollBar->sliderPosition();
        break;
    default:
        return;
    }
    ScrollTo(position);
    // Qt commits the slider position as the value once this signal returns, so it must equal the
    // clamped position.
    m_pScrollBar->setSliderPosition(m_nScrollPos);
    setFocus();
}

// The position may run to the full range, while the first cell stops where the view is still full.
// With 12 cells and 7 visible, a position of 10 cell widths leaves cell 5 first.
void CImageLine::ScrollTo(int position)
{
    m_nScrollPos = std::clamp(position, 0, m_nScrollRange);
    m_nFirstVisible =
        std::clamp(m_nScrollPos / StoryboardCellWidth, 0, std::max(0, CellCount() - m_nVisible));
    const QSignalBlocker block(m_pScrollBar);
    m_pScrollBar->setValue(m_nScrollPos);
    Redraw();
}

// The timer starts only when the direction changes; starting it on each move would restart the
// interval, and steady movement at the edge would hold back the scrolling. At a width of 620, x
// below 5 scrolls left, above 615 right, and anything between stops it.
void CImageLine::UpdateAutoScroll(int x)
{
    if (x < 5 && m_nAutoScroll != StoryboardAutoScroll::Left) {
        m_nAutoScroll = StoryboardAutoScroll::Left;
        m_autoScrollTimer.start();
    } else if (x > width() - 5 && m_nAutoScroll != StoryboardAutoScroll::Right) {
        m_nAutoScroll = StoryboardAutoScroll::Right;
        m_autoScrollTimer.start();
    } else if (x >= 5 && x <= width() - 5) {
        m_nAutoScroll = StoryboardAutoScroll::None;
        m_autoScrollTimer.stop();
    }
}

void CImageLine::OnAutoScrollTick()
{
    if (m_nAutoScroll == StoryboardAutoScroll::None) {
        m_autoScrollTimer.stop();
        return;
    }
    const int step = m_nAutoScroll == StoryboardAutoScroll::Left ? -StoryboardCellWidth : StoryboardCellWidth;
    m_nScrollPos = std::clamp(m_nScrollPos + step, 0, m_nScrollRange);
    m_nFirstVisible =
        std::clamp(m_nScrollPos / StoryboardCellWidth, 0, std::max(0, CellCount() - m_nVisible));
    {
        const QSignalBlocker block(m_pScrollBar);
        m_pScrollBar->setValue(m_nScrollPos);
    }
    if (m_nState == StoryboardState::RangeSelect) {
        // A mouse held still sends no move events, so the cursor is read here to extend the range
        // over the cells scrolled in. m_nFirstVisible must already be updated, as CellFromPoint
        // counts from it.
        m_nRangeEnd = CellFromPoint(mapFromGlobal(QCursor::pos()).x());
        SelectRange(m_nAnchor, m_nRangeEnd);
    } else if (m_nState == StoryboardState::Dragging) {
        MoveDropMarkerForScroll();
    }
    Redraw();
}

// The indices come out in ascending order, which RemoveCells and FirstSelectedIndex depend on.
std::vector<int> CImageLine::SelectedIndices() const
{
    std::vector<int> indices;
    const int n = std::min(PictureCount(), CellCount());
    for (int i = 0; i < n; ++i)
        if (m_cells[size_t(i)]->m_bSelected) indices.push_back(i);
    return indices;
}

int CImageLine::FirstSelectedIndex() const
{
    const std::vector<int> selected = SelectedIndices();
    return selected.empty() ? -1 : selected.front();
}

// Undoes the cells of the previous call, then selects the new span, so a range can shrink as well
// as grow. With anchor 2, moving the end from 5 to 3 leaves 2 and 3 selected. Cells outside
// m_rangeList keep their state, and placeholders are never selected.
void CImageLine::SelectRange(int a, int b)
{
    for (int i : m_rangeList)
        if (i >= 0 && i < CellCount()) m_cells[size_t(i)]->m_bSelected = false;
    m_rangeList.clear();
    const int n = std::min(PictureCount(), CellCount());
    for (int i = std::max(0, std::min(a, b)); i <= std::max(a, b) && i < n; ++i) {
        m_cells[size_t(i)]->m_bSelected = true;
        m_rangeList.push_back(i);
    }
}

void CImageLine::DeselectAll()
{
    for (auto& cell : m_cells)
        cell->m_bSelected = false;
}

void CImageLine::SelectAll()
{
    if (!Slideshow()) return;
    m_nAnchor = 0;
    m_nRangeEnd = PictureCount() - 1;
    SelectRange(m_nAnchor, m_nRangeEnd);
    // Forgetting the range makes this selection permanent; otherwise the next SelectRange would
    // take it back.
    m_rangeList.clear();
    Redraw();
}

void CImageLine::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        CSlideCell* cell = Slideshow() ? PictureCellAt(event->position().toPoint()) : nullptr;
        if (cell) OpenMenu(*cell, event->position().toPoint(), event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    // The edit is committed before the slideshow is checked and the cell is looked up, so the
    // press is resolved against the state the commit leaves.
    if (m_pEdit) OnEditCommit();
    setFocus();
    if (!Slideshow()) return;
    const QPoint point = event->position().toPoint();
    const int i = CellFromPoint(point.x());
    if (i < 0 || i >= CellCount()) return;
    CSlideCell& cell = *m_cells[size_t(i)];
    if (cell.IsPicture() && i < PictureCount()) {
        const QPoint local = point - CellOrigin(i);
        // A click on the transition picture notifies the parent and still goes on to select the
        // cell, whereas a click on a time label starts editing and leaves the selection alone.
        if (cell.HitTransitionPicture(local)) SendTransitionIconClicked(parentWidget());
        if (cell.HitPictureTimeLabel(local)) return BeginInPlaceEdit(cell, StoryboardState::EditPictureTime);
        if (cell.HitTransitionTimeLabel(local))
            return BeginInPlaceEdit(cell, StoryboardState::EditTransitionTime);
    }
    PressSelect(i, event->modifiers());
    Redraw();
}

void CImageLine::PressSelect(int i, Qt::KeyboardModifiers modifiers)
{
    const bool shift = modifiers & Qt::ShiftModifier, ctrl = modifiers & Qt::ControlModifier;
    m_nCurrent = i;
    // A press on a selected cell is undecided: a move turns it into a drag of the selection, a
    // release without a move clears the selection. Ctrl makes no difference here.
    if (m_cells[size_t(i)]->m_bSelected && !shift) {
        m_nState = StoryboardState::PressedOnSelection;
        return;
    }
    m_nState = StoryboardState::RangeSelect;
    if (ctrl) {
        m_nAnchor = m_nRangeEnd = i;
        // Emptying the list without deselecting keeps the earlier selection, and the new range is
        // added to it.
        m_rangeList.clear();
    } else if (shift) {
        // Must be read before DeselectAll. With 3 and 4 selected, a Shift press on 7 selects 3 to
        // 7, and one on 1 selects 1 to 3.
        const int first = FirstSelectedIndex();
        m_nAnchor = first < 0 ? i : first;
        m_nRangeEnd = i;
        DeselectAll();
        m_rangeList.clear();
    } else {
        DeselectAll();
        m_rangeList.clear();
        m_nAnchor = m_nRangeEnd = i;
    }
    SelectRange(m_nAnchor, i);
}

void CImageLine::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_nState == StoryboardState::RangeSelect) {
        m_nRangeEnd = CellFromPoint(point.x());
        SelectRange(m_nAnchor, m_nRangeEnd);
        Redraw();
        UpdateAutoScroll(point.x());
    } else if (m_nState == StoryboardState::PressedOnSelection) {
        // Mouse tracking is off, so a move means a button is held, and the first one starts the
        // drag without a distance threshold. The state is set beforehand because OnAutoScrollTick
        // reads it.
        m_nState = StoryboardState::Dragging;
        StartDrag();
    }
}

void CImageLine::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return;
    if (m_nState == StoryboardState::RangeSelect) {
        m_nState = StoryboardState::Idle;
        m_nAutoScroll = StoryboardAutoScroll::None;
        m_autoScrollTimer.stop();
        // The gesture is over: with the list empty, a later range no longer deselects these cells.
        m_rangeList.clear();
    } else if (m_nState == StoryboardState::PressedOnSelection) {
        m_nState = StoryboardState::Idle;
        DeselectAll();
        Redraw();
    }
}

void CImageLine::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
        return;
    }
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        DeleteSelected();
        return;
    }
    if (HandleKey(*event)) return;
    QWidget::keyPressEvent(event);
}

QString CImageLine::ToolTipTextAt(QPoint point) const
{
    const CSlideCell* cell = Slideshow() ? PictureCellAt(point) : nullptr;
    if (!cell) return {};
    const int effect = Picture(cell->Index())->m_setting.m_effect.m_nSingleEffect;
    return QStringLiteral("Index:%1   Single Effect: %2.")
        .arg(cell->Index())
        .arg(QString::fromLatin1(ImageEffectName(effect)));
}

bool CImageLine::event(QEvent* event)
{
    // The text depends on the cell under the pointer, so the event is answered here instead of
    // using the widget's fixed tooltip. Over a placeholder a tip still showing is hidden.
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = ToolTipTextAt(help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

// A folder import goes on adding pictures while this page shows: the cells follow the slideshow
// before a command acts on it, so that "all" is every picture and each target has its cell.
void CImageLine::FollowSlideshow()
{
    CSlideshow* slideshow = Slideshow();
    if (!slideshow) return;
    const int pictures = int(
        std::count_if(m_cells.begin(), m_cells.end(), [](const auto& cell) { return cell->IsPicture(); }));
    if (pictures == slideshow->GetImageCount()) return;
    // The rebuild creates unselected cells, so the selection is saved by index and put back
    // afterwards. That fits pictures added at the end, which leave earlier indices unchanged.
    const std::vector<int> selected = SelectedIndices();
    RebuildCells(slideshow);
    for (int i : selected)
        if (i < slideshow->GetImageCount()) m_cells[size_t(i)]->m_bSelected = true;
    m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, CellCount() - m_nVisible));
    ResetScrollBar(m_nFirstVisible * StoryboardCellWidth);
}

std::vector<int> CImageLine::Targets(bool selectedOnly) const
{
    if (selectedOnly) return SelectedIndices();
    std::vector<int> all(static_cast<size_t>(PictureCount()));
    for (int i = 0; i < PictureCount(); ++i)
        all[size_t(i)] = i;
    return all;
}

// The Apply methods share one order: follow the slideshow, take the targets, change the slideshow,
// refresh cells, redraw. Targets taken before following would miss newly added pictures. None of
// them posts the change message itself.
void CImageLine::ApplySingleEffect(bool selectedOnly, int kind)
{
    CSlideshow* slideshow = Slideshow();
    if (!slideshow) return;
    FollowSlideshow();
    const std::vector<int> targets = Targets(selectedOnly);
    slideshow->SetImageEffectKind(targets.data(), int(targets.size()), kind);
    Redraw();
}

void CImageLine::ApplyPictureDuration(bool selectedOnly, int seconds)
{
    CSlideshow* slideshow = Slideshow();
    if (!slideshow) return;
    FollowSlideshow();
    const std::vector<int> targets = Targets(selectedOnly);
    slideshow->SetImageEffectTime(targets.data(), int(targets.size()), seconds);
    RefreshAllPictureTimes();
    Redraw();
}

void CImageLine::ApplyTransition(bool selectedOnly, const CTransitionParam& transition)
{
    CSlideshow* slideshow = Slideshow();
    if (!slideshow) return;
    FollowSlideshow();
    const std::vector<int> targets = Targets(selectedOnly);
    slideshow->SetTransition(targets.data(), int(targets.size()), transition);
    // Indexing without a check relies on FollowSlideshow having given each picture a cell.
    for (int i : targets)
        m_cells[size_t(i)]->RefreshTransitionPicture(*Picture(i));
    Redraw();
}

void CImageLine::ApplyTransitionDuration(bool selectedOnly, int seconds)
{
    CSlideshow* slideshow = Slideshow();
    if (!slideshow) return;
    FollowSlideshow();
    const std::vector<int> targets = Targets(selectedOnly);
    slideshow->SetTransitionTime(targets.data(), int(targets.size()), seconds);
    RefreshAllTransitionTimes();
    Redraw();
}

void CImageLine::OnThumbnailsReady(int slideshowIndex)
{
    const CSlideshow* slideshow = Slideshow();
    if (!slideshow || slideshow->GetListIndex() != slideshowIndex) return;
    for (int i = 0; i < PictureCount() && i < CellCount(); ++i)
        m_cells[size_t(i)]->ReloadPicture(*Picture(i));
    Redraw();
}

void CImageLine::NotifyChanged()
{
    PostStoryboardChanged(parentWidget());
}

void CImageLine::DeleteSelected()
{
    // Collected before the removal, because SelectedIndices is limited by the slideshow's current
    // picture count.
    const std::vector<int> indices = SelectedIndices();
    CSlideshow* slideshow = Slideshow();
    if (!slideshow) return;
    slideshow->RemoveImages(indices.data(), int(indices.size()));
    RemoveCells(indices);
    NotifyChanged();
}

// Expects the pictures to be gone from the slideshow already and the indices in ascending order.
void CImageLine::RemoveCells(const std::vector<int>& indices)
{
    const int firstSelected = indices.empty() ? -1 : indices.front();
    // Brings the view to one cell before the first deleted picture if that lay left of the view.
    // With cell 8 first and 5 and 6 deleted, the view starts at 4.
    m_nFirstVisible = std::max(0, std::min(m_nFirstVisible, firstSelected));
    if (m_nFirstVisible > 0) --m_nFirstVisible;
    m_rangeList.clear();
    CSlideshow* slideshow = Slideshow();
    if (slideshow && slideshow->GetImageCount() > 0) {
        // Erasing from the highest index down keeps the remaining, lower indices valid.
        for (auto it = indices.rbegin(); it != indices.rend(); ++it)
            if (*it >= 0 && *it < CellCount()) m_cells.erase(m_cells.begin() + *it);
        ++m_nCellGeneration;
        // Tops the strip up so DrawCells can fill the view: with 7 visible, 9 cells less 3 leave
        // 6, and 3 placeholders bring it back to 9.
        if (CellCount() < m_nVisible) AppendPlaceholders(m_nVisible + 2 - CellCount());
        // Cells behind a gap still carry their old index. They are renumbered because the index is
        // used to look up the picture, as in ToolTipTextAt.
        for (int i = 0; i < CellCount(); ++i)
            m_cells[size_t(i)]->SetIndex(i);
        RefreshAllPictureTimes();
        m_nFirstVisible = std::clamp(m_nFirstVisible, 0, std::max(0, CellCount() - m_nVisible));
        ResetScrollBar(m_nFirstVisible * StoryboardCellWidth);
        Redraw();
        return;
    }
    // The last picture went: the slideshow goes with it.
    if (const int index = m_project.IndexOfSlideshow(slideshow); index >= 0) m_project.RemoveSlideshow(index);
    m_pSlideshow = nullptr;
    // Read after the removal, so that the project's current slideshow is the one left in place;
    // when there is none, the strip is emptied.
    CSlideshow* current = m_project.GetSlideshow(m_project.m_nCurSlideshow);
    if (current)
        LoadSlideshow(current);
    else
        Clear();
}
