// Selection and pointer handling of the editing canvas.
#include "editor/pictureeditcanvas.h"

#include "model/projectdocument.h"
#include "model/slideimageitem.h"
#include "platform/uiservices.h"
#include "widgets/bitmapresource.h"

#include <QMouseEvent>
#include <cstdlib>

namespace {
// Cursor resources and the shapes that stand in when a resource is missing.
struct CCursorShape
{
    int m_nId;
    Qt::CursorShape m_shape;
};
// ShowCursor searches this table by id; an id without a row leaves the widget's cursor as it was,
// so a new cursor resource needs a row here before it can appear.
constexpr CCursorShape CanvasCursorTable[] = {
    {IDC_MOVE_CURSOR, Qt::SizeAllCursor},        {IDC_SIZE_NWSE_CURSOR, Qt::SizeFDiagCursor},
    {IDC_SIZE_WE_CURSOR, Qt::SizeHorCursor},     {IDC_SIZE_NS_CURSOR, Qt::SizeVerCursor},
    {IDC_SIZE_NESW_CURSOR, Qt::SizeBDiagCursor},
};

// Item grips: cursor and resize code; crop handles likewise (index = handle - 1).
constexpr int GripCursor[] = {IDC_SIZE_NWSE_CURSOR, IDC_SIZE_NS_CURSOR, IDC_SIZE_WE_CURSOR};
// Indexed by grip - 1, in step with GripCursor: grip 1 gives 4 (corner), grip 2 gives 5 (height),
// grip 3 gives 3 (width). The two arrays must keep the same order.
constexpr int GripCode[] = {4, 5, 3};
constexpr int HandleCursor[] = {IDC_SIZE_NWSE_CURSOR, IDC_SIZE_NESW_CURSOR, IDC_SIZE_NWSE_CURSOR,
                                IDC_SIZE_NESW_CURSOR};
// Code 4 is also kResizeCorner. Both kinds of code share m_nResizeCode, and DragStep tells them
// apart by whether an item is selected.
constexpr int HandleCode[] = {0, 2, 4, 6};
constexpr int kResizeWidth = 3, kResizeCorner = 4, kResizeHeight = 5;

// Crop handle (1..4) for a crop resize code.
int HandleForCode(int code)
{
    // Code 4 is found at index 2 and gives handle 3; a width or height code (3 or 5) matches
    // nothing and gives 0.
    for (int i = 0; i < 4; ++i)
        if (HandleCode[i] == code) return i + 1;
    return 0;
}

// One of the other's corners lies in the rectangle, edges included.
bool ItemsTouch(const QRect& r, const QRect& other)
{
    auto inside = [&r](int px, int py) {
        return px >= r.x() && px <= r.x() + r.width() && py >= r.y() && py <= r.y() + r.height();
    };
    const int l = other.x(), t = other.y(), rr = other.x() + other.width(), b = other.y() + other.height();
    return inside(l, t) || inside(rr, t) || inside(l, b) || inside(rr, b);
}

// Asked both ways because ItemsTouch looks only at the second rectangle's corners: a zone lying
// wholly inside a large item contains none of that item's corners.
bool TouchesZone(const QRect& item, const QRect& zone)
{
    return ItemsTouch(item, zone) || ItemsTouch(zone, item);
}

// Four fifths of the box height in integer arithmetic: a box of 50 gives 40, and one of 33 gives
// 26 (528 / 20, truncated).
int FontHeightForBox(int boxHeight)
{
    return 16 * boxHeight / 20;
}
} // namespace

void CPictureEditCanvas::ShowCursor(int id)
{
    for (const CCursorShape& row : CanvasCursorTable) {
        if (row.m_nId != id) continue;
        QCursor cursor;
        setCursor(LoadCursorResource(id, &cursor) ? cursor : QCursor(row.m_shape));
        return;
    }
}

void CPictureEditCanvas::NotifySelectedText(const QString& text)
{
    if (m_onSelectedText) m_onSelectedText(text);
}

void CPictureEditCanvas::MarkModified()
{
    if (m_pPicture) m_pPicture->m_bModifiedInEditor = true;
}

// Returns how many items are hit, or 0 unless the canvas is idle. Several overlapping items can be
// selected by one click.
int CPictureEditCanvas::SelectAtPoint(int px, int py)
{
    if (m_nState != kStateIdle) return 0;
    if (m_items.empty()) {
        update();
        return 0;
    }
    // A hit on an item already selected keeps the whole selection, so a group can be dragged by
    // any one of its members. Clearing first would reduce it to the item under the pointer.
    for (const CCanvasItem* item : m_selection)
        if (item->HitTest(px, py)) return 1;
    m_selection.clear();
    int hits = 0;
    QString text;
    for (int i = m_nCurrentPage * kPageSize; i < PageEnd(); ++i) {
        CCanvasItem* item = m_items[size_t(i)].get();
        item->m_bSelected = item->HitTest(px, py);
        if (!item->m_bSelected) continue;
        m_selection.push_back(item);
        ++hits;
        if (const CCanvasTextItem* shown = item->AsText()) text += shown->GetText();
    }
    // The text is reported for a single hit only, since with several hits it is a concatenation. A
    // lone item that is not text reports an empty string.
    if (hits == 1 && m_bTextAdded) NotifySelectedText(text);
    return hits;
}

int CPictureEditCanvas::SelectInRect(const QRect& r)
{
    if (m_items.empty()) {
        update();
        return 0;
    }
    // Only the list is emptied here, not the items' flags. The press that starts a rubber band has
    // already reset those through ClearSelection.
    m_selection.clear();
    for (int i = m_nCurrentPage * kPageSize; i < PageEnd(); ++i) {
        CCanvasItem* item = m_items[size_t(i)].get();
        if (!item->IntersectsRect(r)) continue;
        item->m_bSelected = true;
        m_selection.push_back(item);
    }
    return int(m_selection.size());
}

void CPictureEditCanvas::ClearSelection()
{
    for (const auto& item : m_items)
        item->m_bSelected = false;
    m_selection.clear();
}

// Adds to the selection without clearing it, so a caller wanting a single selected item calls
// ClearSelection first, as AddItem does. The flag and the list have to change together: deletion
// goes by the flag, moving and resizing by the list.
void CPictureEditCanvas::SelectItem(CCanvasItem* item)
{
    item->m_bSelected = true;
    m_selection.push_back(item);
    if (const CCanvasTextItem* text = item->AsText()) NotifySelectedText(text->GetText());
}

void CPictureEditCanvas::AddItem(std::unique_ptr<CCanvasItem> item)
{
    // The raw pointer is taken before the move empties item. It stays valid when m_items grows,
    // because the vector relocates the unique_ptrs and not the objects they own.
    CCanvasItem* added = item.get();
    m_items.push_back(std::move(item));
    ClearSelection();
    SelectItem(added);
}

void CPictureEditCanvas::DeleteSelectedItems()
{
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (!(*it)->m_bSelected) {
            ++it;
            continue;
        }
        if ((*it)->IsDecoration()) --m_nDecorationCount;
        it = m_items.erase(it);
        MarkModified();
    }
    // The list holds plain pointers to items owned by m_items, and those just erased are gone, so
    // it must be emptied before Redraw or anything else can follow them.
    m_selection.clear();
    Redraw();
}

void CPictureEditCanvas::RemoveAllItems()
{
    m_selection.clear();
    m_items.clear();
    Redraw();
}

void CPictureEditCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    // Widget coordinates become logical ones: at a view scale of 0.5, a press at 100 is handled as
    // 200. Move and release convert the same way, so that anchor, pointer and item positions are
    // comparable.
    const QPoint p = (event->position() / m_dViewScale).toPoint();
    OnLButtonDown(p.x(), p.y());
}

void CPictureEditCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = (event->position() / m_dViewScale).toPoint();
    OnMouseMove(p.x(), p.y());
}

void CPictureEditCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    const QPoint p = (event->position() / m_dViewScale).toPoint();
    OnLButtonUp(p.x(), p.y());
}

// Chooses what the following moves will do. On an item: resize by a grip or move the selection.
// Elsewhere: a rubber band, a crop handle drag or a crop frame move. If a state is still active,
// only the held flag, anchor and pointer are renewed.
void CPictureEditCanvas::OnLButtonDown(int px, int py)
{
    m_bButtonHeld = true;
    m_ptAnchor = m_ptPointer = QPoint(px, py);
    if (m_nState == kStateIdle) {
        if (SelectAtPoint(px, py) > 0 && !m_selection.empty()) {
            const int grip = m_bEditingMode ? m_selection.front()->HitGrip(px, py) : 0;
            if (grip != 0) {
                // The hover sets the code too; a press without a move before it still resizes.
                ShowCursor(GripCursor[grip - 1]);
                m_nResizeCode = GripCode[grip - 1];
                m_nState = kStateResize;
            } else {
                m_nState = kStateMoveItems;
                m_ptLast = QPoint(px, py);
                ShowCursor(IDC_MOVE_CURSOR);
            }
        } else {
            // A press inside the crop frame starts the band flag too, yet selects nothing on
            // release, because the state is then kStateMoveFrame and not idle.
            if (!(m_bEditingMode && HitCropHandle(px, py) != 0)) m_bRubberBand = true;
            ClearSelection();
            if (m_bCropMode) {
                if (const int handle = HitCropHandle(px, py)) {
                    ShowCursor(HandleCursor[handle - 1]);
                    m_nResizeCode = HandleCode[handle - 1];
                    m_nState = kStateResize;
                } else if (IsInCropFrame(px, py)) {
                    ShowCursor(IDC_MOVE_CURSOR);
                    m_nState = kStateMoveFrame;
                    m_ptLast = QPoint(px, py);
                }
            }
        }
    }
    Redraw();
    update();
}

void CPictureEditCanvas::HoverGrips(int px, int py)
{
    if (m_bEditingMode && !m_selection.empty()) {
        if (const int grip = m_selection.front()->HitGrip(px, py)) {
            ShowCursor(GripCursor[grip - 1]);
            m_nResizeCode = GripCode[grip - 1];
        }
    }
}

void CPictureEditCanvas::OnMouseMove(int px, int py)
{
    const QPoint p(px, py);
    // A repeated position is dropped. The first move has no earlier position to compare with, so
    // m_bFirstMove lets it through.
    if (!m_bFirstMove && p == m_ptPrevMove) return;
    m_bFirstMove = false;
    m_ptPrevMove = p;
    HoverGrips(px, py);
    bool changed = false;
    if (m_bCropMode) {
        if (const int handle = HitCropHandle(px, py)) {
            ShowCursor(HandleCursor[handle - 1]);
            m_nResizeCode = HandleCode[handle - 1];
        } else if (IsInCropFrame(px, py) && m_nState == kStateMoveFrame) {
            ShowCursor(IDC_MOVE_CURSOR);
            // m_ptLast advances only when Move returns true; otherwise the next offset is still
            // measured from the old point.
            if (m_cropFrame.Move(px - m_ptLast.x(), py - m_ptLast.y(), m_nShownWidth, m_nShownHeight))
                m_ptLast = p;
            changed = true;
        }
    }
    if (m_bRubberBand) {
        m_ptPointer = p;
        changed = true;
    } else {
        // DragStep stands left of the || so that it runs even when the crop frame has already set
        // changed.
        changed = DragStep(px, py) || changed;
    }
    if (!changed) return;
    Redraw();
    update();
}

// The held button's work without a rubber band: moving the selection, resizing its first item or
// dragging a crop handle. False when the move does none of these.
bool CPictureEditCanvas::DragStep(int px, int py)
{
    if (!m_bButtonHeld) return false;
    if (m_nState == kStateMoveItems) {
        MoveSelection(px, py);
        return true;
    }
    if (m_nState != kStateResize || !m_bEditingMode) return false;
    // Selected items come before the crop frame, which settles the meaning of a code 4 shared by
    // the corner grip and crop handle 3.
    if (!m_selection.empty()) {
        ResizeFirstSelected(px, py);
        MarkModified();
        return true;
    }
    if (!m_bCropMode) return false;
    m_cropFrame.DragHandle(HandleForCode(m_nResizeCode), px, py, m_nShownWidth, m_nShownHeight,
                           m_bRatioLocked, m_document.m_preferences.m_nAspectRatio);
    return true;
}

void CPictureEditCanvas::MoveSelection(int px, int py)
{
    const int dx = px - m_ptLast.x(), dy = py - m_ptLast.y();
    // The limits below are built from left + width because QRect::right() is one less than that.
    const QRect& b = m_logicalRect;
    for (CCanvasItem* item : m_selection)
        item->MoveClamped(item->x + dx, item->y + dy, b.left(), b.top(), b.left() + b.width(),
                          b.top() + b.height());
    MarkModified();
    m_ptLast = QPoint(px, py);
}

// Sizes follow the pointer but never go below kMinItemSize, so the proportional rules (here and in
// the font change) always divide by a real width and height.
void CPictureEditCanvas::ResizeFirstSelected(int px, int py)
{
    CCanvasItem* item = m_selection.front();
    // Taken before cx changes, as it is the divisor of the proportional height; at least 1 in case
    // the item came in with no width.
    const int previousCx = std::max(item->cx, 1);
    CCanvasTextItem* text = item->AsText();
    const int tw = text ? std::abs(text->GetTextWidth()) : 0;
    auto atLeast = [](int v) { return std::max(v, int(kMinItemSize)); };
    switch (m_nResizeCode) {
    case kResizeWidth:
        item->cx = atLeast(px - item->x);
        // While the text still fits on one line, only the width changes. Once narrower, height and
        // font shrink in proportion: a box of 200 by 40 with text 150 wide, dragged to 100, gets a
        // height of 40 * 100 / 200 = 20, subject to kMinItemSize.
        if (text && item->cx < tw) {
            item->cy = atLeast(int(int64_t(item->cy) * item->cx / previousCx));
            text->SetFontHeight(FontHeightForBox(item->cy));
        }
        break;
    case kResizeCorner:
        item->cx = atLeast(px - item->x);
        item->cy = atLeast(py - item->y);
        if (!text) break;
        // With room for the text the font follows the new height. Narrower than the text, the
        // height just taken from the pointer is scaled by new over old width first. At exactly the
        // text's width the font stays.
        if (item->cx > tw) {
            text->SetFontHeight(FontHeightForBox(item->cy));
        } else if (item->cx < tw) {
            item->cy = atLeast(int(int64_t(item->cx) * item->cy / previousCx));
            text->SetFontHeight(FontHeightForBox(item->cy));
        }
        m_nFontHeight = text->LogFont().lfHeight;
        break;
    case kResizeHeight:
        item->cy = atLeast(py - item->y);
        if (!text) break;
        // A box no wider than its text grows in height without a larger font, which would make the
        // text wider still.
        if (item->cx > tw) text->SetFontHeight(FontHeightForBox(item->cy));
        m_nFontHeight = text->LogFont().lfHeight;
        break;
    default:
        break;
    }
}

void CPictureEditCanvas::OnLButtonUp(int px, int py)
{
    m_bButtonHeld = false;
    m_bRubberBand = false;
    const QPoint p(px, py);
    if (p == m_ptAnchor) {
        if (SelectAtPoint(px, py) > 0) m_nState = kStateMoveItems;
    } else if (m_nState == kStateIdle) {
        // Right and bottom edges excluded, as the band is drawn from the anchor to the pointer.
        const QRect band = QRect(m_ptAnchor, p).normalized();
        // Dragging from (10,10) to (20,30) gives a QRect of 11 by 21, as both corners count; less
        // one each way it is 10 by 20.
        SelectInRect(QRect(band.topLeft(), band.size() - QSize(1, 1)));
        Redraw();
        update();
        return;
    }
    if (m_bEditingMode) {
        m_nState = kStateIdle;
    } else if (CheckButtonOverlap()) {
        m_nState = kStateMoveItems;
        m_bButtonHeld = true;
    } else {
        m_nState = kStateIdle;
    }
    unsetCursor();
    Redraw();
    update();
}

// Reports the first overlap found and returns true, so one release shows at most one message. Item
// numbers count from 1, and rect() takes off the one.
bool CPictureEditCanvas::CheckButtonOverlap()
{
    const int n = int(m_items.size());
    const int w = m_logicalRect.width(), h = m_logicalRect.height();
    // Both zones are placed from the right and bottom: in a 720 by 480 area they start at (620,
    // 460), 40 and 80 wide.
    const QRect next(w - 100, h - 20, 40, 12), previous(w - 100, h - 20, 80, 12);
    auto rect = [this](int i) { return m_items[size_t(i - 1)]->Rect(); };
    auto report = [](const char* format, int i) {
        ShowMessage(QString::asprintf(format, i), QString::fromLatin1(kMessageCaption), kMbOk,
                    kMbIconInformation);
        return true;
    };
    const char* withOthers = "Button %d overlap with other buttons!";
    const char* withNext = "Button %d overlap with button NEXT!";
    const char* withPrevious = "Button %d overlap with button PREVIOUS!";
    // Fewer than seven items are checked only against each other, not against the two zones.
    if (n < 7) {
        for (int i = 1; i <= n; ++i)
            for (int j = i + 1; j <= n; ++j)
                if (ItemsTouch(rect(i), rect(j))) return report(withOthers, i);
        return false;
    }
    // The page walk stops at the last item that exists.
    for (int i = 1; i <= std::min(n, 29); ++i) {
        for (int j = i + 1; j <= std::min(n, 30); ++j)
            if (ItemsTouch(rect(i), rect(j))) return report(withOthers, i);
        if (TouchesZone(rect(i), next)) return report(withNext, i);
    }
    if (n >= 30 && TouchesZone(rect(30), previous)) return report(withNext, 30);
    // Items from 31 on are compared among themselves and with the previous zone, never with items
    // 1 to 30.
    for (int i = 31; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j)
            if (ItemsTouch(rect(i), rect(j))) return report(withOthers, i);
        if (TouchesZone(rect(i), previous)) return report(withPrevious, i);
    }
    return false;
}
