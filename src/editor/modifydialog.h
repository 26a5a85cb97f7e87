#pragma once

#include "widgets/dialogunits.h"
#include "widgets/pagetab.h"

#include <QDialog>
#include <memory>

class CAddImagePage;
class CAddTextPage;
class CAdjustToolPage;
class CArtFontPage;
class CEffectToolPage;
class CPictureEditCanvas;
class CProjectDocument;
class CSlideImageItem;
class CSlideshow;
class CTransformPage;
class CxImage;
class QPushButton;

// The modal picture editor: the canvas on a black field, the Transform, AddText and AddImage pages
// in a tab control, Save, Cancel, Reset, Remove and Previous/Next through the current slideshow.
// The caller sets the picture and its index (in the document's current slideshow), then runs it
// (exec). UI thread only.
class CModifyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CModifyDialog(QWidget* parent, CProjectDocument& document);
    ~CModifyDialog() override;

    void SetPicture(CSlideImageItem* picture, int index);
    CSlideImageItem* Picture() const { return m_pPicture; }
    int PictureIndex() const { return m_nPictureIndex; }
    CProjectDocument& Document() const { return m_document; }
    CPictureEditCanvas& Canvas() const { return *m_pCanvas; }
    CPageTabCtrl* Tabs() const { return m_pTabs; }
    CAddTextPage* AddTextPage() const { return m_pAddTextPage; }
    CAddImagePage* AddImagePage() const { return m_pAddImagePage; }
    CAdjustToolPage* AdjustPage() const { return m_pAdjustPage; }
    CEffectToolPage* EffectPage() const { return m_pEffectPage; }
    // The page actions that change the picture: modified in the editor, its edited copy outdated.
    void MarkPictureEdited();

    void OnSave();
    void OnCancelButton();
    void OnRemove();
    void OnReset();
    void OnPreviousPic();
    void OnNextPic();
    // Enter and Escape (or the close box): the save question first when the picture is modified.
    void accept() override;
    void reject() override;

protected:
    void OnInitDialog();
    void setVisible(bool visible) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CreateControls();
    void CreatePages();
    QPushButton* AddButton(int id, const QString& text, int x, int y, void (CModifyDialog::*handler)());
    // Save through the canvas; the cover follows when this picture is the slideshow's cover.
    bool SavePicture();
    // "Do you want to save the pic modify?": false when the command is to stop (Cancel, or a Save
    // that could not write the copy).
    bool AskSaveQuestion();
    void ShowPictureAt(int index);
    CSlideshow* CurrentSlideshow() const;

    CProjectDocument& m_document;
    CSlideImageItem* m_pPicture = nullptr;
    int m_nPictureIndex = 0;
    std::unique_ptr<CxImage> m_pSpareImage;
    QWidget* m_pBackdrop = nullptr;
    CPictureEditCanvas* m_pCanvas = nullptr;
    CPageTabCtrl* m_pTabs = nullptr;
    CTransformPage* m_pTransformPage = nullptr;
    CAddTextPage* m_pAddTextPage = nullptr;
    CAddImagePage* m_pAddImagePage = nullptr;
    CAdjustToolPage* m_pAdjustPage = nullptr;
    CEffectToolPage* m_pEffectPage = nullptr;
    CArtFontPage* m_pArtFontPage = nullptr;
    bool m_bInitialised = false;
};
