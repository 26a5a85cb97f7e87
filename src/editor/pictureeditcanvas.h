#pragma once

#include "editor/canvasimageitem.h"
#include "editor/canvastextitem.h"
#include "editor/cropframe.h"
#include "model/editrecord.h"

#include <QBasicTimer>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CProjectDocument;
class CSlideImageItem;

// The working area of the Modify dialog: one picture fitted into 660 x 480, the text and decoration
// items on it, and a crop frame. Every geometric operation changes the shown picture and the
// full-size picture together and appends its record to g_PendingEditList. Everything is drawn into
// a memory surface first; the paint event shows that surface with the overlay (crop frame,
// selection grips, rubber band) on a copy. The crop ratio and the edited copies come from the
// document it is handed. UI thread only.
class CPictureEditCanvas : public QWidget
{
    Q_OBJECT

public:
    // Interaction states of the pointer handlers.
    enum State : int
    {
        kStateResize = 0, // resizing an item or dragging a crop handle
        kStateMoveFrame = 4,
        kStateIdle = 3,
        kStateMoveItems = 5,
    };
    static constexpr int kMaxWidth = 660;
    static constexpr int kMaxHeight = 480;
    static constexpr int kMargin = 20;
    static constexpr int kPageSize = 30;
    static constexpr int kItemLimit = 30;  // texts, and decorations, per load
    static constexpr int kMinItemSize = 6; // least width and height the grips leave
    static constexpr int kTimerMs = 50;

    explicit CPictureEditCanvas(QWidget* parent, CProjectDocument& document);
    ~CPictureEditCanvas() override;

    // --- the dialog's links -------------------------------------------------------------------
    // The picture being edited (not owned; may be null): every change of its items marks it
    // modified (replay does not), replay reads it.
    void SetPictureRecord(CSlideImageItem* picture) { m_pPicture = picture; }
    // Receives the text the AddText page is to show when one item is selected.
    void SetSelectedTextHandler(std::function<void(const QString&)> handler);
    // The transform page's "TV's Screen Ratio" box.
    void SetScreenRatioLocked(bool locked) { m_bRatioLocked = locked; }

    // --- loading and fitting ------------------------------------------------------------------
    // Loads the picture for editing and replays its stored edits when the slideshow shows a copy of
    // ours (turned or edited) or an edited copy exists; the picture is then unmodified.
    // False (with "Can not load file %s" shown) when the file cannot be read; the canvas then keeps
    // the picture it had.
    bool LoadPicture(const QString& path);
    // Loads as LoadPicture without replay and drops the pending edit records; the stored ones are
    // replaced only by the next Save.
    bool ResetPicture(const QString& path);
    bool LoadOriginal(const QString& path);
    // Fits the full-size picture into maxW x maxH, rebuilds the surface and makes the shown picture.
    QSize FitPicture(const QString& path, int maxW, int maxH);
    // Renders the memory surface: picture, crop shading, the items of the current page, page link.
    void Redraw();

    // --- geometric operations (each appends its record and redraws) ----------------------------
    void CropToFrame();
    void CropTo(int left, int top, int right, int bottom); // replay
    void RotateLeft();                                     // replay
    void RotateRight();                                    // replay
    void Rotate180();
    void Flip();   // rows reversed: upside down (kind 6)
    void Mirror(); // columns reversed (kind 7)

    // --- crop frame ---------------------------------------------------------------------------
    void LockCropRatio();
    int HitCropHandle(int px, int py) const { return m_cropFrame.HitHandle(px, py); }
    bool IsInCropFrame(int px, int py) const { return m_cropFrame.Contains(px, py); }
    void SetCropMode(bool on);
    bool GetCropMode() const { return m_bCropMode; }
    const CCropFrame& GetCropFrame() const { return m_cropFrame; }

    // --- text and decoration items --------------------------------------------------------------
    void AddTextAtGrid(const QString& text, const CLogFont& font);
    void AddDecorationAtGrid(const QString& path);
    // Replay forms, at the stored box.
    void AddTextItem(const QString& text, const CLogFont& font, uint32_t colour, int px, int py, int width,
                     int height, int weight, uint8_t italic);
    void AddDecoration(const QString& path, int px, int py, int width, int height);
    void SetSelectedText(const QString& text);
    void SetSelectedFont(const CLogFont& font);
    void SetSelectedColor(uint32_t colour);
    CLogFont* GetNewTextFont() { return &m_newTextFont; }
    uint32_t GetTextColor() const { return m_crTextColor; }
    int GetFontHeight() const { return m_nFontHeight; }

    // --- selection ----------------------------------------------------------------------------
    int SelectAtPoint(int px, int py);
    int SelectInRect(const QRect& r);
    void ClearSelection();
    void SelectItem(CCanvasItem* item);
    void AddItem(std::unique_ptr<CCanvasItem> item);
    void DeleteSelectedItems();
    void RemoveAllItems();
    // After Save (editing mode 0): true when an item touches another or a page link; the finding
    // is shown in a message box.
    bool CheckButtonOverlap();

    // --- saving and replay --------------------------------------------------------------------
    // Burns the items into a copy of the full-size picture and writes it as the picture's edited copy,
    // then stores the edits in the picture record. False (with a message; record, working copy and
    // flags untouched) when the copy cannot be written.
    bool SaveEditedPicture();
    // Replays the picture record's stored edits (inside LoadPicture).
    void ReplayEditRecords();

    // --- state --------------------------------------------------------------------------------
    void SetEditingMode(bool editing) { m_bEditingMode = editing; }
    bool GetEditingMode() const { return m_bEditingMode; }
    int GetState() const { return m_nState; }
    const std::vector<std::unique_ptr<CCanvasItem>>& Items() const { return m_items; }
    const std::vector<CCanvasItem*>& Selection() const { return m_selection; }
    CCanvasImageItem& ShownPicture() { return m_shownPicture; }
    CCanvasImageItem& FullPicture() { return m_fullPicture; }
    float GetScale() const { return m_fScale; }
    int GetShownWidth() const { return m_nShownWidth; }
    int GetShownHeight() const { return m_nShownHeight; }
    QRect GetLogicalRect() const { return m_logicalRect; }
    const QImage& Surface() const { return m_surface; }
    int GetTextCount() const { return m_nTextCount; }
    int GetDecorationCount() const { return m_nDecorationCount; }
    bool IsDecorationAdded() const { return m_bDecorationAdded; }
    int m_nBrightness = 0;
    int m_nContrast = 0;
    int m_nSharpen = 0;
    int m_nSoften = 0;

    // The canvas shown scaled (a dialog shrunk to fit its screen): its pictures, items and edits keep
    // their own pixels, only the display and the pointer are scaled.
    void SetViewScale(double scale);
    double ViewScale() const { return m_dViewScale; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void StoreEditRecords(CSlideImageItem& picture, const QString& path) const;
    bool LoadForEditing(const QString& path, bool replay);
    void RebuildSurface(int width, int height);
    void PlaceWindow(int width, int height, int marginX, int marginY);
    bool CropBoth(int left, int top, int right, int bottom);
    void ApplyPlacement();
    void TurnQuarter(bool left);
    void DrawOverlay(QImage& target) const;
    void DrawCropFrame(QImage& target) const;
    void DrawPageLink(QPainter& painter);
    int PageEnd() const;
    void ShowCursor(int id);
    void OnLButtonDown(int px, int py);
    void OnMouseMove(int px, int py);
    void OnLButtonUp(int px, int py);
    void HoverGrips(int px, int py);
    bool DragStep(int px, int py);
    void MoveSelection(int px, int py);
    void ResizeFirstSelected(int px, int py);
    void NotifySelectedText(const QString& text);
    void MarkModified();

    CProjectDocument& m_document;
    QPoint m_ptAnchor;
    QPoint m_ptLast;
    QPoint m_ptPointer;          // pointer of the last handled move (rubber band end)
    QPoint m_ptPrevMove{-1, -1}; // the previous move, for ignoring repeats
    bool m_bFirstMove = true;
    int m_nState = kStateIdle;
    bool m_bButtonHeld = false;
    bool m_bRubberBand = false;
    QImage m_surface;
    std::vector<std::unique_ptr<CCanvasItem>> m_items;
    std::vector<CCanvasItem*> m_selection;
    CCanvasImageItem m_shownPicture;
    CCanvasImageItem m_fullPicture;
    QRect m_logicalRect{0, 0, 375, 300};
    // Where the canvas sits in the dialog's own (unscaled) layout, and the factor it is shown at.
    QRect m_placed;
    double m_dViewScale = 1.0;
    int m_nCurrentPage = 0;
    CLogFont m_newTextFont;
    uint32_t m_crTextColor = 0;
    bool m_bEditingMode = false;
    bool m_bTextAdded = false;
    bool m_bDecorationAdded = false;
    int m_nDecorationCount = 0;
    int m_nTextCount = 0;
    int m_nResizeCode = 0;
    int m_nFontHeight = 16;
    float m_fScale = 1.0f;
    CCropFrame m_cropFrame;
    bool m_bCropMode = false;
    bool m_bRatioLocked = false;
    int m_nShownWidth = 0;
    int m_nShownHeight = 0;
    QString m_strTitle;
    QBasicTimer m_timer;
    CSlideImageItem* m_pPicture = nullptr;
    std::function<void(const QString&)> m_onSelectedText;
};
