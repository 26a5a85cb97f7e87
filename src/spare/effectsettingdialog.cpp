/*
 * Builds a fixed-size dialog of four combo boxes and a preview area, and plays a sample transition
 * whenever the user picks a transition. The constructor creates the controls, fills the combos
 * from the document's default effect, then fills m_request, which reads both. Later choices go
 * through TakeSelections, which stops the running preview and rewrites the request before anything
 * new starts. The request holds a bare pointer to the transition owned by m_pPreviewTransition, so
 * the preview has to stop before that object is replaced. Saving, cancelling and destruction stop
 * the preview too.
 */
#include "spare/effectsettingdialog.h"

#include "app/shared/projecttreeposting.h"
#include "messages/messagewindow.h"
#include "messages/windowroles.h"
#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "model/transitionparam.h"
#include "model/transitiontypes.h"
#include "preview/previewcontrol.h"
#include "preview/transitionpreviewstatic.h"
#include "resourceids.h"
#include "widgets/dialogunits.h"
#include "widgets/placecontrol.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The layout, in dialog units.
constexpr int kMargin = 7;
// Horizontal positions build on one another: the combos start at 7 + 72 + 4 = 83 units and the
// preview at 83 + 80 + 7 = 170, so widening the labels moves both.
constexpr int kLabelWidth = 72;
constexpr int kComboLeft = kMargin + kLabelWidth + 4;
constexpr int kComboWidth = 80;
constexpr int kRowTop = 10;
constexpr int kRowStep = 24;
constexpr int kPreviewLeft = kComboLeft + kComboWidth + kMargin;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;

QString Seconds(int n)
{
    return QStringLiteral("%1 Sec").arg(n);
}

} // namespace

CEffectSettingDialog::CEffectSettingDialog(QWidget* parent, CProjectDocument& document)
    : QDialog(parent), m_document(document)
{
    setObjectName(ControlObjectName(IDD_EFFECT_SETTING));
    setWindowTitle(QStringLiteral("Effect Setting"));
    setFont(DialogFont());
    // The order matters: FillCombos needs the combos, and FillRequest reads the selected duration
    // and the preview area.
    CreateControls();
    FillCombos();
    FillRequest();
}

CEffectSettingDialog::~CEffectSettingDialog()
{
    // A preview still playing into this dialog's area ends with it.
    if (m_pPreview->IsShowingPreview()) StopPreview();
}

void CEffectSettingDialog::CreateControls()
{
    m_pPictureDuration = CreateCombo(IDC_EFFECT_SETTING_PICTURE_DURATION, "Photo Duration:", 0);
    m_pImageEffect = CreateCombo(IDC_EFFECT_SETTING_IMAGE_EFFECT, "Photo Effect:", 1);
    m_pTransitionDuration = CreateCombo(IDC_EFFECT_SETTING_TRANSITION_DURATION, "Transition Duration:", 2);
    m_pTransition = CreateCombo(IDC_EFFECT_SETTING_TRANSITION, "Transition Effect:", 3);

    m_pPreview = new CTransitionPreviewStatic(m_document, this);
    m_pPreview->setObjectName(ControlObjectName(IDC_EFFECT_SETTING_PREVIEW));
    m_pPreview->setGeometry(DialogUnitsToPixelsX(kPreviewLeft), DialogUnitsToPixelsY(kMargin),
                            CPreviewArea::kWidth, CPreviewArea::kHeight);

    // QRect::right() and bottom() give the last pixel inside the rectangle, so 1 is added to get
    // the edge just past it. The dialog size follows from the preview, whose size is in pixels
    // while the margins are in dialog units.
    const int width = m_pPreview->geometry().right() + 1 + DialogUnitsToPixelsX(kMargin);
    const int buttonTop = m_pPreview->geometry().bottom() + 1 + DialogUnitsToPixelsY(kMargin);
    const int buttonRight = width - DialogUnitsToPixelsX(kMargin);
    struct Button
    {
        int id;
        const char* text;
        void (CEffectSettingDialog::*handler)();
        bool shown;
    };
    // Placed from right to left in this order, so Cancel is rightmost with Save beside it. The
    // hidden buttons come last and leave no gap between the visible ones.
    const Button buttons[] = {
        {IDC_EFFECT_SETTING_CANCEL, "Cancel", &CEffectSettingDialog::reject, true},
        {IDC_EFFECT_SETTING_SAVE, "Save", &CEffectSettingDialog::OnSave, true},
        {IDC_EFFECT_SETTING_START, "START", &CEffectSettingDialog::OnPictureChanged, false},
        {IDC_EFFECT_SETTING_END, "END", &CEffectSettingDialog::OnEnd, false},
    };
    int right = buttonRight;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(QString::fromLatin1(b.text), this);
        button->setObjectName(ControlObjectName(b.id));
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a combo
        // would then press one of them.
        button->setAutoDefault(false);
        button->setGeometry(right - DialogUnitsToPixelsX(kButtonWidth), buttonTop,
                            DialogUnitsToPixelsX(kButtonWidth), DialogUnitsToPixelsY(kButtonHeight));
        button->setVisible(b.shown);
        connect(button, &QPushButton::clicked, this, b.handler);
        right -= DialogUnitsToPixelsX(kButtonWidth + 4);
    }
    setFixedSize(width, buttonTop + DialogUnitsToPixelsY(kButtonHeight + kMargin));

    // The activated signal comes from a user's choice and not from setCurrentIndex, so filling the
    // combos starts no preview. It also comes when the same item is picked again, which replays
    // the transition.
    connect(m_pPictureDuration, &QComboBox::activated, this, &CEffectSettingDialog::OnPictureChanged);
    connect(m_pImageEffect, &QComboBox::activated, this, &CEffectSettingDialog::OnPictureChanged);
    connect(m_pTransition, &QComboBox::activated, this, &CEffectSettingDialog::OnTransitionChanged);
}

QComboBox* CEffectSettingDialog::CreateCombo(int id, const char* label, int row)
{
    // Row 3 lands at 10 + 3 * 24 = 82 units. The label sits 2 units lower than its combo to line
    // up with the text inside it.
    const int y = kRowTop + row * kRowStep;
    PlaceControl(new QLabel(QString::fromLatin1(label), this), 0, {kMargin, y + 2, kLabelWidth, 10});
    return PlaceControl(new QComboBox(this), id, {kComboLeft, y, kComboWidth, 14});
}

void CEffectSettingDialog::FillCombos()
{
    const CSlideEffect& defaults = m_document.m_defaultSetting.m_effect;
    for (int n = 1; n <= 200; ++n)
        m_pPictureDuration->addItem(Seconds(n));
    // Item n - 1 stands for n seconds: a stored time of 5 selects index 4, and readers add the 1
    // back.
    m_pPictureDuration->setCurrentIndex(defaults.m_nStillTime - 1);
    for (const char* name : ImageEffectNameTable)
        m_pImageEffect->addItem(QString::fromLatin1(name));
    // The stored effect number is the position in ImageEffectNameTable, so reordering that table
    // changes what saved numbers mean.
    m_pImageEffect->setCurrentIndex(defaults.m_nSingleEffect);
    for (int n = 1; n <= 10; ++n)
        m_pTransitionDuration->addItem(Seconds(n));
    m_pTransitionDuration->setCurrentIndex(defaults.m_nTransitionTime - 1);
    for (const CTransitionType& row : TransitionTypeTable)
        m_pTransition->addItem(QString::fromLatin1(row.m_pszName));
    m_pTransition->setCurrentIndex(-1);
}

void CEffectSettingDialog::FillRequest()
{
    const QString pictures = m_document.m_paths.m_strAppFolder + QStringLiteral("/menu_pic/");
    m_request.m_nFrameRateIndex = 1;
    m_request.m_nAspectRatio = m_document.m_preferences.m_nAspectRatio;
    m_request.m_strFirstPicture = pictures + QStringLiteral("0.jpg");
    m_request.m_strSecondPicture = pictures + QStringLiteral("1.jpg");
    m_request.m_nSingleEffect = kImageEffectNone;
    m_request.m_nStillTime = m_pPictureDuration->currentIndex() + 1;
    m_request.m_pTransition = nullptr;
    m_request.m_nTransitionTime = m_document.m_defaultSetting.m_effect.m_nTransitionTime;
    m_request.m_pArea = m_pPreview;
    m_request.m_clrBackground = 0xFF000000;
}

// Stops the preview first because the request is about to change and the transition it points to
// may be destroyed next. Clearing m_pTransition leaves no pointer to the old object while the
// caller decides whether to supply a new one.
void CEffectSettingDialog::TakeSelections()
{
    StopPreview();
    m_request.m_nSingleEffect = m_pImageEffect->currentIndex();
    m_request.m_nStillTime = m_pPictureDuration->currentIndex() + 1;
    m_request.m_pTransition = nullptr;
}

void CEffectSettingDialog::OnPictureChanged()
{
    TakeSelections();
}

void CEffectSettingDialog::OnTransitionChanged()
{
    // Has to run before the assignment below, which destroys the previous transition object.
    TakeSelections();
    // Whatever transition is chosen, the preview shows a default Clock.
    m_pPreviewTransition = std::make_unique<CTransitionClockParam>(false);
    m_request.m_pTransition = m_pPreviewTransition.get();
    StartTransitionPreview(&m_request);
}

void CEffectSettingDialog::OnEnd()
{
    StopPreview();
}

void CEffectSettingDialog::OnSave()
{
    // accept() does not pass through reject(), so the preview is stopped here as well. The
    // document calls come before the refresh and change notices, and the dialog closes last.
    StopPreview();
    m_document.SavePreferences();
    m_document.ApplySettingToAllImages();
    m_document.EstimateOutputSize();
    m_trees.PostRefreshAll();
    PostProjectChanged();
    accept();
}

// Reached from the Cancel button and from Escape, which QDialog routes to this virtual method;
// overriding it stops the preview on both paths.
void CEffectSettingDialog::reject()
{
    StopPreview();
    QDialog::reject();
}
