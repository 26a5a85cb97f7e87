// Loading, fitting, drawing and the geometric operations of the editing canvas.
#include "editor/pictureeditcanvas.h"

#include "editor/editedcopy.h"
#include "editor/pendingedits.h"
#include "imagekit/fontmapping.h"
#include "messages/messagewindow.h"
#include "model/projectdocument.h"
#include "model/slideimageitem.h"
#include "platform/uiservices.h"
#include "resourceids.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTimerEvent>
#include <cmath>

namespace {
constexpr QRgb kCropShade = 0x60000000u; // black at alpha 96
constexpr QRgb kCroppedBackground = 0xFFE6E6E6u;
// Size of the black surface used until a picture has been fitted.
constexpr int kStartSurfaceWidth = 375;
constexpr int kStartSurfaceHeight = 300;
// 660 / 480, the shape of the picture area: a wider picture is limited by its width, any other by
// its height.
constexpr float kQuarterTurnRatio = 1.375f;
constexpr float kPerMaxWidth = 0.0015151515f;  // 1 / 660
constexpr float kPerMaxHeight = 0.0020833334f; // 1 / 480

void ShowCannotLoad(const QString& path)
{
    ShowMessage(QStringLiteral("Can not load file %1").arg(path), QString::fromLatin1(kMessageCaption), kMbOk,
                kMbIconInformation);
}

// Inverts the pixels of the rectangle's outline (both end columns and rows included).
void InvertOutline(QImage& image, int left, int top, int right, int bottom)
{
    // Inverting twice restores a pixel, so each must be visited once. The bounds test is needed
    // because a frame around the whole picture has its right edge at the image width, one past the
    // last column.
    auto invert = [&image](int px, int py) {
        if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) return;
        reinterpret_cast<QRgb*>(image.scanLine(py))[px] ^= 0x00FFFFFFu;
    };
    // The rows take the corners and the columns below skip them. The two inequality tests keep a
    // rectangle one pixel high or wide from being inverted twice and vanishing.
    for (int px = left; px <= right; ++px) {
        invert(px, top);
        if (bottom != top) invert(px, bottom);
    }
    for (int py = top + 1; py < bottom; ++py) {
        invert(left, py);
        if (right != left) invert(right, py);
    }
}

void InvertFill(QImage& image, const QRect& r)
{
    const QRect clipped = r & image.rect();
    for (int py = clipped.top(); py <= clipped.bottom(); ++py) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int px = clipped.left(); px <= clipped.right(); ++px)
            row[px] ^= 0x00FFFFFFu;
    }
}
} // namespace

CPictureEditCanvas::CPictureEditCanvas(QWidget* parent, CProjectDocument& document)
    : QWidget(parent), m_document(document), m_newTextFont(DefaultTextLogFont())
{
    setObjectName(ControlObjectName(IDC_MODIFY_CANVAS));
    // Qt no longer clears the background, so paintEvent has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    // The list is global and may still hold edits from an earlier canvas.
    g_PendingEditList.Clear();
}

CPictureEditCanvas::~CPictureEditCanvas() = default;

void CPictureEditCanvas::SetSelectedTextHandler(std::function<void(const QString&)> handler)
{
    m_onSelectedText = std::move(handler);
}

bool CPictureEditCanvas::LoadPicture(const QString& path)
{
    return LoadForEditing(path, true);
}

bool CPictureEditCanvas::ResetPicture(const QString& path)
{
    return LoadForEditing(path, false);
}

// With replay this opens a picture: items and pending edits are dropped and the stored records
// applied again. Without it the plain original returns and the items are left alone, so OnReset
// removes them beforehand. With replay the clearing comes before the file is read, so a failed
// load has already lost the items; ShowPictureAt then loads the earlier picture again.
bool CPictureEditCanvas::LoadForEditing(const QString& path, bool replay)
{
    m_bEditingMode = true;
    if (replay) {
        m_selection.clear();
        m_items.clear();
        m_nDecorationCount = m_nTextCount = 0;
        m_bTextAdded = m_bDecorationAdded = false;
        g_PendingEditList.Clear();
    }
    if (!m_timer.isActive()) m_timer.start(kTimerMs, this);
    if (replay) m_bCropMode = false;
    if (m_surface.isNull()) RebuildSurface(kStartSurfaceWidth, kStartSurfaceHeight);
    // Without the full-size picture there is nothing to fit: the canvas keeps what it showed.
    if (!LoadOriginal(path)) return false;
    const QSize fitted = FitPicture(path, kMaxWidth, kMaxHeight);
    m_nShownWidth = fitted.width();
    m_nShownHeight = fitted.height();
    PlaceWindow(fitted.width(), fitted.height(), kMargin, kMargin);
    m_cropFrame.SetWhole(fitted.width(), fitted.height());
    m_strTitle = GetPictureTitle(path);
    if (replay) {
        // A copy turned on the photos page is the picture's working copy without an edited copy:
        // its turns are replayed too, so the canvas shows the picture as the slideshow does.
        const bool ownCopy = m_pPicture && m_pPicture->m_strTempFile != m_pPicture->m_strOriginalFile;
        // Replayed only after the fit, because crop records hold shown-picture pixels and need the
        // fitted size and scale.
        if (ownCopy || HasEditedCopy(m_document.m_paths.m_strWorkingFolder, path)) ReplayEditRecords();
        ClearSelection();
        // A picture just opened counts as unmodified, so leaving it raises no save question.
        if (m_pPicture) m_pPicture->m_bModifiedInEditor = false;
    } else {
        // The stored records stay until a Save replaces them with what the canvas then shows.
        g_PendingEditList.Clear();
    }
    Redraw();
    update();
    return true;
}

bool CPictureEditCanvas::LoadOriginal(const QString& path)
{
    // Kept so that a failed read can be undone.
    const CxImage previous = m_fullPicture;
    if (m_fullPicture.Load(path)) return true;
    // Assigns the image part alone; the other members of m_fullPicture stay.
    static_cast<CxImage&>(m_fullPicture) = previous;
    ShowCannotLoad(path);
    return false;
}

// Fits the full picture into the area, keeping its proportions, and sets m_fScale to the full
// pixels per shown pixel. In 660 x 480, a 4000 x 3000 picture is limited by height: it becomes 640
// x 480 with scale 6.25. Smaller pictures are enlarged: 320 x 240 also becomes 640 x 480, with
// scale 0.5. An unusable size returns the previous shown size and changes nothing.
QSize CPictureEditCanvas::FitPicture(const QString& path, int maxW, int maxH)
{
    const int wf = m_fullPicture.GetWidth(), hf = m_fullPicture.GetHeight();
    if (wf <= 0 || hf <= 0 || maxW <= 0 || maxH <= 0) return QSize(m_nShownWidth, m_nShownHeight);
    const float aspect = float(wf) / float(hf);
    int width = maxW, height = maxH;
    if (aspect > float(maxW) / float(maxH)) {
        height = int(float(maxW) / aspect);
        m_fScale = float(wf) / float(maxW);
    } else {
        width = int(float(maxH) * aspect);
        m_fScale = float(hf) / float(maxH);
    }
    // A picture hundreds of times wider than high would fit 0 rows: keep one.
    width = std::max(width, 1);
    height = std::max(height, 1);
    RebuildSurface(width, height);
    m_shownPicture.SetBounds(0, 0, width, height);
    if (!m_shownPicture.LoadFitted(path, QSize(width, height))) {
        // The file read a moment ago as the full-size picture: make the shown one from that.
        static_cast<CxImage&>(m_shownPicture) = m_fullPicture;
        if (!m_shownPicture.Resample(width, height, 0)) ShowCannotLoad(path);
    }
    Redraw();
    return QSize(width, height);
}

// The pixel loops read scan lines as QRgb, so the format must stay 32-bit. The old drawing is lost
// and callers have to redraw.
void CPictureEditCanvas::RebuildSurface(int width, int height)
{
    m_surface = QImage(width, height, QImage::Format_RGB32);
    m_surface.fill(Qt::black);
    m_logicalRect = QRect(0, 0, width, height);
}

// Centres the picture in the area: 640 of 660 columns leaves 10 on each side, plus the margin.
// m_placed stays unscaled, so a later change of view scale starts from exact numbers.
void CPictureEditCanvas::PlaceWindow(int width, int height, int marginX, int marginY)
{
    m_placed = QRect((kMaxWidth - width) / 2 + marginX, (kMaxHeight - height) / 2 + marginY, width, height);
    ApplyPlacement();
}

void CPictureEditCanvas::ApplyPlacement()
{
    const auto at = [this](int v) { return int(std::lround(v * m_dViewScale)); };
    // The edges are rounded and the size is their difference. At scale 0.75, left 30 and width 641
    // give edges 23 and 503, so the width is 480, where rounding the width itself would give 481.
    setGeometry(QRect(QPoint(at(m_placed.left()), at(m_placed.top())),
                      QSize(at(m_placed.left() + m_placed.width()) - at(m_placed.left()),
                            at(m_placed.top() + m_placed.height()) - at(m_placed.top()))));
}

void CPictureEditCanvas::SetViewScale(double scale)
{
    // Called after the dialog scaled this widget with the rest: without a picture placed yet, its
    // own place is that geometry unscaled.
    m_dViewScale = scale > 0.0 ? scale : 1.0;
    if (m_placed.isEmpty()) {
        const auto back = [this](int v) { return int(std::lround(v / m_dViewScale)); };
        m_placed = QRect(back(x()), back(y()), back(width()), back(height()));
    }
    ApplyPlacement();
    update();
}

// One past the last item of the current page; the final page may be only partly filled.
int CPictureEditCanvas::PageEnd() const
{
    return std::min<int>(int(m_items.size()), (m_nCurrentPage + 1) * kPageSize);
}

// Paints the surface from the bottom up: picture, crop shade, the current page's items, page link.
// Anything that changes one of these must call it, since paintEvent only copies the surface.
void CPictureEditCanvas::Redraw()
{
    if (m_surface.isNull()) return;
    {
        QPainter painter(&m_surface);
        m_shownPicture.DrawNatural(painter, 0, 0);
        if (m_bCropMode) {
            // Applied at every redraw; a frame that already has the ratio stays put.
            if (m_bRatioLocked) LockCropRatio();
            const int w = m_nShownWidth, h = m_nShownHeight;
            const CCropFrame& f = m_cropFrame;
            const QColor shade = QColor::fromRgba(kCropShade);
            // Four bands that do not overlap, since the shade is translucent and would be darker
            // where two met. The side bands therefore cover only the frame's own rows.
            painter.fillRect(QRect(0, 0, w, f.Top()), shade);
            painter.fillRect(QRect(0, f.Top(), f.Left(), f.Bottom() - f.Top()), shade);
            painter.fillRect(QRect(0, f.Bottom(), w, h - f.Bottom()), shade);
            painter.fillRect(QRect(f.Right(), f.Top(), w - f.Right(), f.Bottom() - f.Top()), shade);
        }
        painter.setRenderHint(QPainter::TextAntialiasing);
        for (int i = m_nCurrentPage * kPageSize; i < PageEnd(); ++i)
            m_items[size_t(i)]->Draw(painter, 0, 0);
        DrawPageLink(painter);
    }
    update();
}

void CPictureEditCanvas::DrawPageLink(QPainter& painter)
{
    if (int(m_items.size()) <= kPageSize || m_nCurrentPage != 0) return;
    const QFont font = FontFromLogicalFont(QStringLiteral("Arial"), 10, 100, true, false);
    painter.setFont(font);
    painter.setPen(Qt::black);
    const QPoint at(m_logicalRect.width() - 100, m_logicalRect.height() - 20);
    // drawText places the baseline, so the ascent is added to make the point the top of the text.
    painter.drawText(at + QPoint(0, QFontMetrics(font).ascent()), QStringLiteral("Next"));
}

void CPictureEditCanvas::paintEvent(QPaintEvent*)
{
    // Before a picture is placed, the widget's own size is used.
    const QSize shown = m_placed.isEmpty() ? size() : m_placed.size();
    // The rubber band and crop frame are inverted into a copy; on the surface itself they would
    // pile up with each paint. The copy has unscaled size, so the overlay uses picture coordinates
    // at any view scale.
    QImage frame = m_surface.copy(0, 0, shown.width(), shown.height());
    DrawOverlay(frame);
    QPainter painter(this);
    if (m_dViewScale == 1.0) {
        painter.drawImage(0, 0, frame);
        return;
    }
    // Stretched over the whole widget: its rounded size may be a pixel more than the scaled frame,
    // and an opaque widget's unpainted column would show whatever was there.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(rect()), frame);
}

void CPictureEditCanvas::DrawOverlay(QImage& target) const
{
    if (target.isNull()) return;
    if (m_bRubberBand && m_nState != kStateMoveFrame) {
        // Normalized because the pointer may be left of or above the anchor.
        const QRect band = QRect(m_ptAnchor, m_ptPointer).normalized();
        InvertOutline(target, band.left(), band.top(), band.right(), band.bottom());
    }
    if (m_bCropMode) DrawCropFrame(target);
    for (const CCanvasItem* item : m_selection)
        item->DrawSelection(target, 0, 0, true);
}

void CPictureEditCanvas::DrawCropFrame(QImage& target) const
{
    const CCropFrame& f = m_cropFrame;
    const int l = f.Left(), t = f.Top(), r = f.Right(), b = f.Bottom(), s = CCropFrame::kHandleSize;
    InvertOutline(target, l, t, r, b);
    // The squares must match those HitHandle tests, or the visible handles would not be the ones
    // that respond.
    InvertFill(target, QRect(l, t, s, s));
    InvertFill(target, QRect(l, b - s, s, s));
    InvertFill(target, QRect(r - s, t, s, s));
    InvertFill(target, QRect(r - s, b - s, s, s));
}

void CPictureEditCanvas::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) return QWidget::timerEvent(event);
    // The phase runs from 0 to 6 and is shared, so the dashes of all selected items move together.
    if (++g_SelectionDashPhase > 6) g_SelectionDashPhase = 0;
    if (m_surface.isNull()) return;
    for (const CCanvasItem* item : m_selection)
        item->DrawSelection(m_surface, 0, 0, false);
    update();
}

void CPictureEditCanvas::SetCropMode(bool on)
{
    m_bCropMode = on;
    // The shade is part of the surface, so switching the mode needs a full redraw.
    Redraw();
}

void CPictureEditCanvas::LockCropRatio()
{
    m_cropFrame.LockRatio(m_document.m_preferences.m_nAspectRatio);
}

// A crop that keeps nothing leaves crop mode on, with the frame unchanged.
void CPictureEditCanvas::CropToFrame()
{
    const CCropFrame& f = m_cropFrame;
    if (!CropBoth(f.Left(), f.Top(), f.Right(), f.Bottom())) return;
    m_bCropMode = false;
}

// Crops to given shown-picture pixels and leaves crop mode as it is.
void CPictureEditCanvas::CropTo(int left, int top, int right, int bottom)
{
    CropBoth(left, top, right, bottom);
}

// A crop made now and the same crop replayed at the next load leave the canvas alike: centred in
// the area as the fit places any picture. A rectangle is clipped to the picture by the kit; one that
// keeps nothing changes nothing (false).
bool CPictureEditCanvas::CropBoth(int left, int top, int right, int bottom)
{
    // The shown picture decides: if its crop fails, neither the full picture nor the pending list
    // is touched.
    if (!m_shownPicture.Crop(left, top, right, bottom)) return false;
    const double s = m_fScale;
    // Same rectangle in full pixels: at scale 6.25, (100, 80) to (420, 320) becomes (625, 500) to
    // (2625, 2000). The scale stays valid afterwards because the cropped picture is not fitted
    // again.
    m_fullPicture.Crop(int(left * s), int(top * s), int(right * s), int(bottom * s));
    auto record = std::make_unique<CCropEditRecord>();
    // Stored in shown pixels as passed in, before any clipping.
    record->m_ptUpLeft = {left, top};
    record->m_ptDownRight = {right, bottom};
    AddPendingEdit(std::move(record), kEditCrop);
    {
        QPainter painter(&m_surface);
        painter.fillRect(QRect(0, 0, m_nShownWidth, m_nShownHeight), QColor::fromRgb(kCroppedBackground));
    }
    // The shown size is the cropped picture's, which is the frame's for every frame inside the picture.
    m_nShownWidth = m_shownPicture.GetWidth();
    m_nShownHeight = m_shownPicture.GetHeight();
    m_shownPicture.SetBounds(0, 0, m_nShownWidth, m_nShownHeight);
    m_logicalRect = QRect(0, 0, m_nShownWidth, m_nShownHeight);
    PlaceWindow(m_nShownWidth, m_nShownHeight, kMargin, kMargin);
    m_cropFrame.SetWhole(m_nShownWidth, m_nShownHeight);
    m_bRubberBand = false;
    Redraw();
    update();
    return true;
}

void CPictureEditCanvas::RotateLeft()
{
    TurnQuarter(true);
}

void CPictureEditCanvas::RotateRight()
{
    TurnQuarter(false);
}

// Turns both pictures, then fits the result to the area again, so a picture made small by a crop
// fills the area once more. A 4000 x 3000 picture turned is 3000 x 4000, shown as 360 x 480 with a
// scale of about 8.33.
void CPictureEditCanvas::TurnQuarter(bool left)
{
    if (!m_fullPicture.IsValid()) return;
    if (left) {
        m_shownPicture.RotateLeft();
        m_fullPicture.RotateLeft();
    } else {
        m_shownPicture.RotateRight();
        m_fullPicture.RotateRight();
    }
    // Read after the turn, when width and height have changed places.
    const int wf = m_fullPicture.GetWidth(), hf = m_fullPicture.GetHeight();
    const float aspect = float(wf) / float(hf);
    int width = kMaxWidth, height = kMaxHeight;
    if (aspect > kQuarterTurnRatio) {
        height = std::max(1, int(float(kMaxWidth) / aspect));
        m_fScale = float(wf) * kPerMaxWidth;
    } else {
        width = std::max(1, int(aspect * float(kMaxHeight)));
        m_fScale = float(hf) * kPerMaxHeight;
    }
    // The turned picture still has its old sides swapped, 480 x 640 in the example, and is
    // resampled to the new fit.
    if (m_shownPicture.GetWidth() != width || m_shownPicture.GetHeight() != height)
        m_shownPicture.Resample(width, height, 0);
    RebuildSurface(width, height);
    m_nShownWidth = width;
    m_nShownHeight = height;
    m_shownPicture.SetBounds(0, 0, width, height);
    PlaceWindow(width, height, kMargin, kMargin);
    m_cropFrame.SetWhole(width, height);
    // The kind says everything about a turn, so a plain record without coordinates is enough.
    AddPendingEdit(std::make_unique<CEditRecord>(), left ? kEditRotateLeft90 : kEditRotateRight90);
    Redraw();
}

// Width and height stay the same, so scale, surface, placement and crop frame need no change. The
// same holds for Flip and Mirror.
void CPictureEditCanvas::Rotate180()
{
    m_shownPicture.Rotate180();
    m_fullPicture.Rotate180();
    AddPendingEdit(std::make_unique<CEditRecord>(), kEditRotate180);
    Redraw();
}

void CPictureEditCanvas::Flip()
{
    m_shownPicture.Flip();
    // The full picture has to get the same operations in the same order as the shown one, or a
    // later crop would cut a different part from each.
    m_fullPicture.Flip();
    AddPendingEdit(std::make_unique<CEditRecord>(), kEditFlipHorizontally);
    Redraw();
}

void CPictureEditCanvas::Mirror()
{
    m_shownPicture.Mirror();
    m_fullPicture.Mirror();
    // Mirror goes with kEditFlipVertically and Flip with kEditFlipHorizontally; the method and
    // kind names differ, so take care not to swap them.
    AddPendingEdit(std::make_unique<CEditRecord>(), kEditFlipVertically);
    Redraw();
}
