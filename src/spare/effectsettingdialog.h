#pragma once

#include "app/shared/projecttreeposting.h"
#include "preview/previewargs.h"

#include <QDialog>
#include <memory>

class CProjectDocument;
class CTransitionParam;
class CTransitionPreviewStatic;
class QComboBox;

// The default picture duration, motion effect, transition duration and transition, with a live
// transition preview. Opened only by the slideshow timing page, which nothing shows.
class CEffectSettingDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CEffectSettingDialog(QWidget* parent, CProjectDocument& document);
    ~CEffectSettingDialog() override;

    const CTransitionPreviewArgs& PreviewRequest() const { return m_request; }
    // The trees that show the project: a save refreshes every node of each.
    void SetProjectTrees(const std::vector<QObject*>& trees) { m_trees.Set(trees); }
    void reject() override;

private:
    void CreateControls();
    QComboBox* CreateCombo(int id, const char* label, int row);
    void FillCombos();
    void FillRequest();
    // The request after a change: the chosen picture duration and motion effect, no transition.
    void TakeSelections();

    void OnPictureChanged();
    void OnTransitionChanged();
    void OnEnd();
    void OnSave();

    CProjectDocument& m_document;
    CProjectTreeRefs m_trees;
    QComboBox* m_pPictureDuration = nullptr;
    QComboBox* m_pImageEffect = nullptr;
    QComboBox* m_pTransitionDuration = nullptr;
    QComboBox* m_pTransition = nullptr;
    CTransitionPreviewStatic* m_pPreview = nullptr;
    CTransitionPreviewArgs m_request;
    // The transition the preview shows; the dialog's own, replaced on every choice.
    std::unique_ptr<CTransitionParam> m_pPreviewTransition;
};
