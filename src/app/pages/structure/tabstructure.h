#pragma once

#include "messages/messagewindow.h"

#include <QTimer>
#include <QWidget>
#include <span>

class CMusicTrackList;
class CProjectDocument;
class CProjectStructureTree;
class CSkinButton;
class CSlideshowPreviewStatic;
class QGroupBox;

// The structure and music page: the project tree, a preview area that plays the selected
// slideshow with the project's music, and the music list (slideshow 0's music files) with its
// buttons. The music preview and the slideshow preview exclude each other: every music button and
// Stop Preview first stops both. Works on the document it is handed; UI thread only.
class CTabStructure : public CMessageWindow<CTabStructure, QWidget>
{
    Q_OBJECT
public:
    static constexpr int kPageWidth = 850;
    static constexpr int kPageHeight = 428;
    // While a preview may run, the page looks every tick whether it has ended.
    static constexpr int kPreviewPollMs = 100;
    static constexpr int kMusicPollMs = 500;

    explicit CTabStructure(QWidget* parent, CProjectDocument& document);
    ~CTabStructure() override;
    // The page handles no private message; its table is empty.
    static std::span<const CMessageEntry<CTabStructure>> MessageTable();

    // What the main dialog calls: the page comes up (the tree marks the current slideshow), or a
    // project was made or opened while it shows.
    void OnPageShown();
    void RefreshAfterLoad(bool newProject);
    // The slideshows' covers changed.
    void OnCoverChanged();
    // After a change of the aspect setting: the preview area and its frame placed anew, the
    // preview request made again.
    void RelayoutForAspect();
    CProjectStructureTree& ProjectTree() { return *m_pTree; }
    CMusicTrackList& MusicTrackList() { return *m_pMusicList; }
    CSlideshowPreviewStatic& SlideshowPreview() { return *m_pPreview; }

    // The poll of the preview's end (active from Play Music or Preview Slideshow until a tick
    // finds no preview running).
    const QTimer& PreviewPollTimer() const { return m_previewPoll; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void LayoutControls();
    void LayoutSlideshowButtons();
    void LayoutMusicButtons();
    void PlacePreviewByAspect();
    void InitControls();
    CSkinButton* NewButton(int id, const QString& text, const QString& tip, const QRect& rect);

    void OnAddMusic();
    void OnDeleteMusic();
    void OnMoveMusicUp();
    void OnMoveMusicDown();
    void OnPlayMusic();
    void OnStopMusic();
    void OnPreviewSlideshow();
    void OnStopPreview();
    void OnTreeSelectionChanged();
    void OnPreviewPoll();

    void EnableMusicButtons(bool enable);
    void EnablePreviewButtons(bool enable);
    void StartPreviewPoll(int ms);

    CProjectDocument& m_document;
    CProjectStructureTree* m_pTree = nullptr;
    CSlideshowPreviewStatic* m_pPreview = nullptr;
    QGroupBox* m_pPreviewFrame = nullptr;
    CMusicTrackList* m_pMusicList = nullptr;
    CSkinButton* m_pSlideshowButtons[4] = {}; // add, delete, up, down: hidden
    CSkinButton* m_pMusicButtons[6] = {};     // add, del, up, down, play, stop
    CSkinButton* m_pPreviewButtons[2] = {};   // preview, stop preview
    QTimer m_previewPoll;
};
