#pragma once

#include "app/pages/photos/thumbnailworker.h"

#include <QListWidget>
#include <QPixmap>
#include <QTimer>
#include <memory>
#include <vector>

class CProjectDocument;
class CSlideshow;

// Icon spacing of the list by size index: thumbnail size, spacing with names shown.
struct CThumbnailListSize
{
    int m_nThumbWidth, m_nThumbHeight, m_nSpacingWidth, m_nSpacingHeight;
};
inline constexpr int kThumbnailListSizeCount = 5;
inline constexpr int kHiddenNamesSpacingCut = 35;
inline constexpr int PhotoListAutoScrollTimer = 1150; // the auto-scroll timer, 100 ms

// The photos page's thumbnail view: one item per picture of a slideshow, shown at once with a
// placeholder; the worker then makes the thumbnails off the UI thread and each one arrives here by
// a queued call, is checked against the slideshow shown, written into its picture and shown.
// Reorders by dragging the selection ("ThumbnailClipbrd"), moves the single selection up and down,
// deletes the selection. UI thread only.
class CPhotoThumbnailList : public QListWidget
{
    Q_OBJECT
public:
    CPhotoThumbnailList(QWidget* parent, CProjectDocument& project, int workerThreads = 0);
    ~CPhotoThumbnailList() override;

    void Init();
    void SetThumbnailSize(int sizeIndex);
    // The photos page's hide-names button; the page refills the list afterwards.
    void SetNamesShown(bool shown);
    bool NamesShown() const { return m_bNamesShown; }
    void Fill(CSlideshow* slideshow);
    void FillFrom(CSlideshow* slideshow, int start);
    // Ends the list's request at once: the worker is told to stop after the pictures in hand, and
    // nothing it hands in later is taken. Every caller that changes the pictures of the shown
    // slideshow calls it first (or is refused while busy). Never waits.
    void StopThumbnailWorker();
    void MoveSelectedUp();
    void MoveSelectedDown();
    void RefreshThumbnail(CSlideshow* slideshow, int index);
    void DeleteSelectedItems();
    bool SelectItemUnderCursor();
    int GetFirstSelected() const;
    std::vector<int> GetSelectedIndices() const;
    bool IsSelected(int index) const;

    bool IsBusy() const { return m_bBusy; }
    // Requests of the worker whose threads still run (stopped ones finishing their pictures).
    int LiveWorkerRequests() const { return m_pWorker->LiveRequests(); }
    QSize ThumbnailSize() const { return QSize(m_nThumbWidth, m_nThumbHeight); }
    int InsertionItem() const { return m_nInsertionItem; }
    int WorkerThreads() const { return m_pWorker->ThreadCount(); }
    // The slideshow shown while it is in the project, else null.
    CSlideshow* Slideshow() const;
    int m_nViewMode = 0; // kept for the photos page: 0 thumbnails, 1 detail list

signals:
    // Enter: the page opens the editor on the selected picture.
    void EditKeyPressed();
    // The Menu key or Shift+F10 over the current item, now selected: the page's picture menu at
    // that point (viewport coordinates).
    void MenuKeyPressed(QPoint at);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void MakePlaceholder();
    void InsertItems(int start);
    void StartWorker(int start, bool force);
    void OnThumbnail(const CThumbnailWorker::CResult& result);
    void OnWorkerDone(unsigned generation);
    void FinishRequest();
    int PictureIndexFor(const CThumbnailWorker::CEntry& entry) const;
    QPixmap PixmapFor(int index) const;
    QString TextFor(int index) const;
    void ShowPicture(int index);
    void SwapItems(int a, int b);
    void SelectOnly(int first, int count);
    void UpdateInsertionLine(QPoint point);
    void UpdateAutoScroll(int y);
    void OnAutoScrollTick();
    void DropReorder(QPoint point, const std::vector<int>& dragged);
    bool ShowsSlideshow() const;

    CProjectDocument& m_project;
    CSlideshow* m_pSlideshow = nullptr;
    int m_nThumbWidth = 80, m_nThumbHeight = 60;
    int m_nSizeIndex = 1;
    bool m_bBusy = false;
    bool m_bNamesShown = true;
    bool m_bForce = false; // the running request replaces thumbnails a picture already has
    int m_nDragState = 0;  // 0 none, 1 pressed on the selection, 2 drag running
    int m_nInsertionItem = -1;
    int m_nAutoScroll = 0; // 0 none, 1 up, 2 down
    unsigned m_nGeneration = 0;
    QPixmap m_placeholder;
    QTimer m_autoScrollTimer;
    std::unique_ptr<CThumbnailWorker> m_pWorker;
};
