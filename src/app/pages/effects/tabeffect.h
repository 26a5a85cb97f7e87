#pragma once

#include "app/pages/effects/imageline.h"
#include "messages/messagewindow.h"
#include "preview/previewargs.h"

#include <QPointer>
#include <QWidget>
#include <span>

class CEffectThumbnailList;
struct CApplyCommand;
class CProjectDocument;
class CProjectStructureTree;
class CSkinButton;
class CTransitionPreviewStatic;
class QComboBox;
class QGroupBox;

// The effects page: a slideshow chosen in the project tree is shown on the storyboard; a transition
// picked in the effect list is previewed between the two sample pictures, edited with its settings
// dialog, dragged onto a picture of the storyboard or applied, like the motion-effect kind and the
// two durations, to all or the selected pictures through the "Apply to ..." menus. It changes the
// project only through the storyboard and the effect set, and tells the main dialog of duration
// changes. UI thread only.
class CTabEffect : public CMessageWindow<CTabEffect, QWidget>
{
    Q_OBJECT
public:
    static constexpr int kWidth = 850;
    static constexpr int kHeight = 428;

    explicit CTabEffect(QWidget* parent, CProjectDocument& document);
    ~CTabEffect() override;
    static std::span<const CMessageEntry<CTabEffect>> MessageTable();

    // What the main dialog calls: the page comes up (the tree rebuilt first, as it was last built for
    // whatever project it saw then), another page comes up (the storyboard empties), a project was
    // made or opened while it shows, the project changed while it shows (a folder import goes on
    // while another page showed: the storyboard follows the current slideshow), the covers
    // changed, and a slideshow's thumbnails are ready.
    void OnPageShown();
    void OnPageHidden();
    void RefreshAfterLoad(bool newProject);
    void OnProjectChanged();
    void OnCoverChanged();
    void OnThumbnailsReady(int slideshow);
    // The settings dialog changed the aspect: the preview area is laid out again (always 4:3 here).
    void RelayoutForAspect();
    CProjectStructureTree& ProjectTree() { return *m_pTree; }
    // The photos page's tree, which follows the slideshow chosen here.
    void SetPhotosTree(QObject* tree) { m_pPhotosTree = tree; }
    CImageLine& ImageLine() { return *m_pImageLine; }
    CEffectThumbnailList& EffectList() { return *m_pList; }
    CTransitionPreviewStatic& PreviewArea() { return *m_pPreview; }
    const CTransitionPreviewArgs& PreviewRequest() const { return m_request; }

    // Runs an "Apply to ..." menu and gives the chosen action; tests answer here without a menu loop.
    static void SetMenuRunner(CImageLine::CMenuRunner runner);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void CreateApplyButtons();
    void CreateSlideshowButtons();
    void ChainTabOrder();
    QComboBox* CreateCombo(int id, const QRect& rect);
    void InitControls();
    void FillCombos();
    void BuildPreviewRequest();

    void PreviewSelectedEffect();
    // byKey: opened by a key (Space on the button, Enter in the effect list) rather than a click.
    void OpenApplyMenu(int buttonId, bool byKey);
    void OnMenuCommand(const CApplyCommand& command);
    void OnTransitionCustom();
    void OnTreeSelectionChanged();
    void OnStoryboardChanged();
    void OnPreviewSelectedEffect();
    void RebuildTree();

    int KindIndex() const;
    int PictureSeconds() const;
    int TransitionSeconds() const;

    CProjectDocument& m_document;
    QComboBox* m_pKind = nullptr;
    QComboBox* m_pPictureTime = nullptr;
    QComboBox* m_pTransitionTime = nullptr;
    CProjectStructureTree* m_pTree = nullptr;
    QPointer<QObject> m_pPhotosTree;
    CEffectThumbnailList* m_pList = nullptr;
    CImageLine* m_pImageLine = nullptr;
    QGroupBox* m_pPreviewFrame = nullptr;
    CTransitionPreviewStatic* m_pPreview = nullptr;
    CTransitionPreviewArgs m_request;
    bool m_bRebuildingTree = false;
    bool m_bApplyByKey = false;
};
