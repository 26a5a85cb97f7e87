#pragma once

#include "messages/messagewindow.h"
#include "widgets/balloontip.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <memory>
#include <vector>

class CFolderImport;
struct CFolderImportOutcome;
class CPhotoThumbnailList;
class CProjectDocument;
class CProjectStructureTree;
class CSkinButton;
class CSlideDetailList;
class CSlideImageItem;
class CSlideshow;
class QLabel;
class QMenu;
class QPushButton;

// Page 0 of the main window, where the project is built: the project tree on the left, the
// pictures of the current slideshow as thumbnails or as detail rows on the right, and a toolbar
// that adds, deletes, moves, sorts, turns and edits. It changes the project directly and tells the
// main window with UM_PROJECT_CHANGED. Works on any parent. UI thread only.
class CTabPhotos : public CMessageWindow<CTabPhotos, QWidget>
{
    Q_OBJECT
public:
    static constexpr int kWidth = 848;
    static constexpr int kHeight = 428;
    enum ViewMode : int
    {
        kThumbnailView = 0,
        kDetailView = 1,
    };

    explicit CTabPhotos(QWidget* parent, CProjectDocument& document);
    ~CTabPhotos() override;
    static std::span<const CMessageEntry<CTabPhotos>> MessageTable();

    // What the main window calls.
    // The page comes up: the tree marks the current slideshow, the view shows its pictures.
    void OnPageShown();
    void ClearPictureList();
    void RefreshPictures();
    // The tree rebuilt, with the slideshow the view shows selected.
    void RebuildTree();
    void UpdateTotalDuration();
    CProjectStructureTree& ProjectTree() const { return *m_pTree; }

    CPhotoThumbnailList& ThumbnailList() const { return *m_pThumbnails; }
    CSlideDetailList& DetailList() const { return *m_pDetails; }
    int ViewMode() const;

    // -1 without slideshows, else 0: the view of the current mode shows the current slideshow.
    int RefillPictureList();
    // The page's popup menus by index: 0 "Picture Rearrange", 1 "Thumbnail Size", 5 "Display Mode",
    // 6 the picture list's own; each action's objectName is its command id.
    QMenu* CreatePopupMenu(int popup, QWidget* parent);
    // A command of the page's buttons and menus by id; false for an id the page does not handle.
    bool RunCommand(int id);

    void OnImportFolders();
    // The checked folders, one slideshow each; returns at once: the UI goes on while the pictures
    // are added, and the import's end refills the page and reports.
    void ImportFolderImages(const QStringList& folders);
    bool IsImporting() const { return m_pImport != nullptr; }
    // Stops an import now, keeping the slideshows it filled so far (a close during an import).
    void EndImport();
    void OnAddPictures();
    void OnDeleteSlideshow();
    void OnDeleteAllSlideshows();
    void DeletePictures();
    void MovePictureUp();
    void MovePictureDown();
    void OnRotateLeft();
    void OnRotateRight();
    void OnEditPicture();
    void OnToggleNames();
    void ShowAddSlideshowTip();
    CBalloonTip* Balloon() const { return m_pBalloon.data(); }

protected:
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct CToolButton;
    void CreateControls();
    void LayoutToolbar();
    void ConnectControls();
    void OnTreeSelChanged();
    void OnPictureRightClick(QPoint pos);
    void PopupAtButton(int popup, int buttonId);
    void OnShowAddSlideshowTip();
    void OnAddSlideshowMessage();
    void OnDeleteSlideshowMessage();
    void OnDeleteAllSlideshowsMessage();
    void OnRefillPictureList();
    void OnUnusedMessage() {}
    void OnRebuildTree();
    void OnDeletePicturesMessage();
    void OnRemakeThumbnail(int picture);
    void OnImportEnded();
    void AfterImport(const CFolderImportOutcome& outcome, bool tell);

    // Picture commands (tabphotoscommands.cpp).
    bool PictureCommandsBlocked() const;
    CSlideshow* CurrentSlideshow() const;
    std::vector<int> SelectedThumbnails() const;
    int FirstSelectedPicture() const;
    void EmptyView();
    void RefillOrEmptyView();
    void AfterPicturesChanged(bool warn = true);
    void RemoveCurrentSlideshowIfEmpty();
    void Rotate(bool left);
    bool RotatePicture(CSlideImageItem& picture, bool left, QStringList& failures);
    void ShowTurnFailures(const QStringList& failures);
    void RemakeThumbnails(const std::vector<int>& indices);
    void SortPictures(int id);
    void SetThumbnailView(int sizeIndex, bool setMode);
    void SetDetailView();
    void ApplyToSelection(int id);
    // The tree marks the slideshow the view shows, so that its commands act on that one.
    void SelectCurrentNode();
    void DeleteSlideshowNode(int index);
    void PostProjectChanged();

    CProjectDocument& m_document;
    CProjectStructureTree* m_pTree = nullptr;
    CPhotoThumbnailList* m_pThumbnails = nullptr;
    CSlideDetailList* m_pDetails = nullptr;
    QLabel* m_pDuration = nullptr;
    QPushButton* m_pSizeButton = nullptr; // hidden, as the page has always kept it
    QPointer<CBalloonTip> m_pBalloon;
    std::unique_ptr<CFolderImport> m_pImport;
    bool m_bRebuildingTree = false;
};
