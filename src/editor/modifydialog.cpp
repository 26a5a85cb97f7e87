#include "editor/modifydialog.h"

#include "editor/addimagepage.h"
#include "editor/addtextpage.h"
#include "editor/adjusttoolpage.h"
#include "editor/artfontpage.h"
#include "editor/effecttoolpage.h"
#include "editor/pictureeditcanvas.h"
#include "editor/transformpage.h"
#include "imagekit/ximage.h"
#include "messages/messagewindow.h"
#include "model/projectdocument.h"
#include "model/slideimageitem.h"
#include "platform/uiservices.h"
#include "widgets/placecontrol.h"
#include "widgets/screenfit.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>

namespace {
// The black field behind the canvas, 660 x 480 at (20, 20).
const QRect kBackdropRect(20, 20, 660, 480);

// Painted by hand: a skin's style sheet would give a filled background its own colour.
class CBlackField : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};
} // namespace

CModifyDialog::CModifyDialog(QWidget* parent, CProjectDocument& document)
    : QDialog(parent), m_document(document), m_pSpareImage(std::make_unique<CxImage>())
{
    setWindowTitle(QStringLiteral("Modify"));
    setFont(DialogFont());
    setFixedSize(DialogUnitsToPixels(QSize(581, 313)));
    CreateControls();
    CreatePages();
}

CModifyDialog::~CModifyDialog() = default;

CSlideshow* CModifyDialog::CurrentSlideshow() const
{
    return m_document.GetSlideshow(m_document.m_nCurSlideshow);
}

QPushButton* CModifyDialog::AddButton(int id, const QString& text, int x, int y,
                                      void (CModifyDialog::*handler)())
{
    auto* button = PlaceControl(new QPushButton(text, this), id, {x, y, 50, 14});
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, handler);
    return button;
}

void CModifyDialog::CreateControls()
{
    m_pBackdrop = new CBlackField(this);
    m_pBackdrop->setObjectName(ControlObjectName(IDC_MODIFY_BACKDROP));
    m_pBackdrop->setGeometry(kBackdropRect);
    m_pCanvas = new CPictureEditCanvas(this, m_document);
    m_pCanvas->setObjectName(ControlObjectName(IDC_MODIFY_CANVAS));
    m_pCanvas->setGeometry(DialogUnitsToPixels(QRect(8, 7, 445, 300)));
    AddButton(IDC_MODIFY_SAVE, QStringLiteral("Save"), 463, 253, &CModifyDialog::OnSave);
    AddButton(IDC_MODIFY_CANCEL, QStringLiteral("Cancel"), 526, 253, &CModifyDialog::OnCancelButton);
    AddButton(IDC_MODIFY_REMOVE, QStringLiteral("Remove"), 526, 7, &CModifyDialog::OnRemove);
    AddButton(IDC_MODIFY_RESET, QStringLiteral("Reset"), 459, 7, &CModifyDialog::OnReset);
    AddButton(IDC_MODIFY_PREVIOUS, QStringLiteral("Previous Pic"), 459, 29, &CModifyDialog::OnPreviousPic);
    AddButton(IDC_MODIFY_NEXT, QStringLiteral("Next Pic"), 526, 29, &CModifyDialog::OnNextPic);
    m_pTabs = new CPageTabCtrl(this);
    m_pTabs->setObjectName(ControlObjectName(IDC_MODIFY_TABS));
    m_pTabs->setGeometry(DialogUnitsToPixels(QRect(463, 51, 113, 193)));
    // The three titles fit the control's width side by side.
    m_pTabs->TabBar()->setStyleSheet(
        QStringLiteral("QTabBar::tab { padding: 3px 5px; border: 1px solid #a0a0a0; border-bottom: none;"
                       " background: #dcdcdc; margin-top: 2px; }"
                       "QTabBar::tab:selected { background: #f6f6f6; margin-top: 0; }"));
}

void CModifyDialog::CreatePages()
{
    m_pTransformPage = new CTransformPage(this, this);
    m_pAddTextPage = new CAddTextPage(this, this);
    m_pAddImagePage = new CAddImagePage(this, this);
    // Built with the dialog, never shown.
    m_pAdjustPage = new CAdjustToolPage(this, this);
    m_pEffectPage = new CEffectToolPage(this, this);
    m_pArtFontPage = new CArtFontPage(this, this);
    for (QWidget* page : {static_cast<QWidget*>(m_pAdjustPage), static_cast<QWidget*>(m_pEffectPage),
                          static_cast<QWidget*>(m_pArtFontPage)})
        page->hide();
    m_pCanvas->SetSelectedTextHandler([this](const QString& text) { m_pAddTextPage->SetText(text); });
}

void CModifyDialog::SetPicture(CSlideImageItem* picture, int index)
{
    m_pPicture = picture;
    m_nPictureIndex = index;
    m_pCanvas->SetPictureRecord(picture);
}

void CModifyDialog::setVisible(bool visible)
{
    if (visible && !m_bInitialised) OnInitDialog();
    QDialog::setVisible(visible);
}

void CModifyDialog::OnInitDialog()
{
    m_bInitialised = true;
    m_pTabs->AddPage(QStringLiteral("Transform"), IDD_TRANSFORM_PAGE, m_pTransformPage);
    m_pTabs->AddPage(QStringLiteral("AddText"), IDD_ADD_TEXT_PAGE, m_pAddTextPage);
    m_pAddTextPage->OnInitDialog();
    m_pTabs->AddPage(QStringLiteral("AddImage"), IDD_ADD_IMAGE_PAGE, m_pAddImagePage);
    m_pAddImagePage->OnInitDialog();
    // The three titles side by side, each with its padding and frame (3 px 5 px, 1 px): under a
    // wider desktop font the titles take the condensed face rather than scroll arrows.
    FitText(m_pTabs->TabBar(), QStringLiteral("TransformAddTextAddImage"), m_pTabs->width() - 3 * 12 - 4);
    m_pTabs->ActivatePage(1);
    m_pTabs->ActivatePage(0);
    m_pBackdrop->lower();
    if (m_pPicture) m_pCanvas->LoadPicture(m_pPicture->m_strOriginalFile);
    m_pCanvas->SetEditingMode(true);
    // The fixed layout shrinks as a whole on a screen too small for it; the canvas keeps its pixels.
    if (const double scale = FitWindowToScreen(this); scale < 1.0) m_pCanvas->SetViewScale(scale);
    FocusFirstDialogControl(this);
}

void CModifyDialog::MarkPictureEdited()
{
    if (!m_pPicture) return;
    m_pPicture->m_bModifiedInEditor = true;
    m_pPicture->m_bHasEditedCopy = false;
}

bool CModifyDialog::SavePicture()
{
    if (!m_pCanvas->SaveEditedPicture()) return false;
    CSlideshow* show = CurrentSlideshow();
    if (show && show->GetCoverIndex() == m_nPictureIndex) show->WriteCoverBitmap();
    return true;
}

void CModifyDialog::OnSave()
{
    if (m_pPicture && m_pPicture->m_bModifiedInEditor && !SavePicture()) return;
    m_pCanvas->SetEditingMode(false);
    if (m_pPicture) m_pPicture->m_bModifiedInEditor = false;
    m_document.m_bModified = 1;
}

bool CModifyDialog::AskSaveQuestion()
{
    const int answer = ShowMessage(QStringLiteral("Do you want to save the pic modify?"),
                                   QString::fromLatin1(kQueryCaption), kMbYesNoCancel, kMbIconQuestion);
    if (answer == kIdCancel) return false;
    if (answer == kIdYes) {
        if (!SavePicture()) return false;
        m_document.m_bModified = 1;
    }
    m_pPicture->m_bModifiedInEditor = false;
    return true;
}

void CModifyDialog::accept()
{
    if (m_pPicture && m_pPicture->m_bModifiedInEditor && !AskSaveQuestion()) return;
    QDialog::accept();
}

void CModifyDialog::reject()
{
    if (m_pPicture && m_pPicture->m_bModifiedInEditor && !AskSaveQuestion()) return;
    QDialog::reject();
}

void CModifyDialog::keyPressEvent(QKeyEvent* event)
{
    // Enter accepts (OK) whatever has the focus; no button is the default one.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CModifyDialog::OnCancelButton()
{
    m_pCanvas->SetEditingMode(false);
    QDialog::done(QDialog::Rejected);
}

void CModifyDialog::OnRemove()
{
    m_pCanvas->DeleteSelectedItems();
}

// The stored edits and the working copy stay as the last Save left them: the reset picture replaces
// them only when it is saved, so Cancel after Reset keeps the picture the slideshow shows.
void CModifyDialog::OnReset()
{
    m_pCanvas->RemoveAllItems();
    if (m_pPicture) m_pCanvas->ResetPicture(m_pPicture->m_strOriginalFile);
    m_pCanvas->SetEditingMode(true);
    MarkPictureEdited();
}

void CModifyDialog::OnPreviousPic()
{
    if (m_pPicture && m_pPicture->m_bModifiedInEditor && !AskSaveQuestion()) return;
    if (m_nPictureIndex == 0) {
        ShowMessage(QStringLiteral("This is the first Picture!"), QString::fromLatin1(kMessageCaption));
        return;
    }
    ShowPictureAt(m_nPictureIndex - 1);
}

void CModifyDialog::OnNextPic()
{
    if (m_pPicture && m_pPicture->m_bModifiedInEditor && !AskSaveQuestion()) return;
    CSlideshow* show = CurrentSlideshow();
    if (!show || m_nPictureIndex + 1 >= show->GetImageCount()) {
        ShowMessage(QStringLiteral("This is the last Picture!"), QString::fromLatin1(kMessageCaption));
        return;
    }
    ShowPictureAt(m_nPictureIndex + 1);
}

void CModifyDialog::ShowPictureAt(int index)
{
    CSlideshow* show = CurrentSlideshow();
    CSlideImageItem* picture = show ? show->GetImage(index) : nullptr;
    if (!picture) return;
    CSlideImageItem* shown = m_pPicture;
    const int shownIndex = m_nPictureIndex;
    SetPicture(picture, index);
    // A picture that cannot be read leaves the canvas on the one it showed, which stays the picture
    // being edited: a Save must never write that canvas as the unread picture's copy.
    if (!m_pCanvas->LoadPicture(picture->m_strOriginalFile) && shown) {
        SetPicture(shown, shownIndex);
        m_pCanvas->LoadPicture(shown->m_strOriginalFile);
    }
    m_pCanvas->SetEditingMode(true);
}
