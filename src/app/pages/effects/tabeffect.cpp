/*
 * Builds the effects page and turns its input into storyboard edits and transition previews. The
 * constructor creates the controls first and fills them afterwards from the document's defaults.
 * Effect clicks and arrow keys end in PreviewSelectedEffect, which refreshes the one m_request and
 * starts the preview from it. The apply buttons open a menu built from constant tables, and the
 * chosen row reaches the storyboard through OnMenuCommand. A choice in the tree sets the
 * document's current slideshow and loads it into the storyboard, while m_bRebuildingTree masks the
 * selection changes that RebuildTree itself causes.
 */
#include "app/pages/effects/tabeffect.h"

#include "app/pages/effects/effectthumbnaillist.h"
#include "app/shared/projecttree.h"
#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "model/transitiontypes.h"
#include "platform/uiservices.h"
#include "preview/previewcontrol.h"
#include "preview/transitionpreviewstatic.h"
#include "resourceids.h"
#include "skin/skinlibrary.h"
#include "widgets/dialogunits.h"
#include "widgets/skinbutton.h"
#include "widgets/textfit.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QShowEvent>
#include <algorithm>
#include <utility>
#include <vector>

// One command of the "Apply to ..." menus.
struct CApplyCommand
{
    // Holds an ApplySubMenu value; OpenApplyMenu takes the rows whose value equals the pressed
    // button's.
    int m_nSubMenu;
    int m_nId;
    const char* m_pszText;
    // Passed on as the first argument of the storyboard's Apply calls, so one switch case serves
    // both the "all" and the "selected" command.
    bool m_bSelectedOnly;
};

namespace {

// A menu that can open with a current command for the keyboard. The pointer's grab as the popup
// opens reaches it as a leave, which would take that command away before any key; it keeps it until
// the pointer really moves over the menu.
class CKeyboardMenu : public QMenu
{
public:
    CKeyboardMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {}
    void OpenWithCurrent(QAction* action)
    {
        // The action must already belong to the menu, so this is called after the commands were
        // added and before the menu runs.
        setActiveAction(action);
        m_bKeepCurrent = true;
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        // Cleared before the base class sees the move, so from here on a leave event reaches QMenu
        // again and the highlight follows the pointer as usual.
        m_bKeepCurrent = false;
        QMenu::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        if (!m_bKeepCurrent) QMenu::leaveEvent(event);
    }

private:
    // Stays false unless OpenWithCurrent ran, so a menu opened by a click behaves like a plain
    // QMenu.
    bool m_bKeepCurrent = false;
};

// The list starts at 1 second, so an entry's index is its seconds minus one: index 0 is 1 and
// index 199 is 200.
constexpr int kMaxPictureSeconds = 200;
// This list starts at 0 seconds, so index and seconds are the same number and it has 11 entries.
constexpr int kMaxTransitionSeconds = 10;
const QRect kPreviewRect(610, 10, 224, 168);
// Encloses kPreviewRect: it spans x 607 to 837 and y 2 to 181, around the preview's 610 to 834 and
// 10 to 178.
const QRect kPreviewFrameRect(607, 2, 230, 179);
// Below the effect list (bottom 297) and the duration row (bottom 286), inside the page.
const QRect kStoryboardRect(215, 302, 620, 120);

struct CPageLabel
{
    int m_nId;
    const char* m_pszText;
    QRect m_rect;
};
constexpr CPageLabel PageLabels[] = {
    {IDC_EFFECT_KIND_LABEL, "Effet:", {150, 19, 30, 24}},
    {IDC_EFFECT_PICTURE_TIME_LABEL, "Photo Duration:", {395, 19, 80, 24}},
    {IDC_EFFECT_TRANSITION_TIME_LABEL, "Effect Duration:", {615, 262, 80, 24}},
};

// The "Apply to ..." menus, by what they apply.
enum ApplySubMenu : int
{
    // The values index ApplySubMenuTitles, so a new or moved enumerator needs the titles in the
    // same order.
    kApplyKind = 0,
    kApplyPictureTime = 1,
    kApplyTransition = 2,
    kApplyTransitionTime = 3,
};

// The "Apply to ..." buttons with the menu each opens.
struct CApplyButton
{
    int m_nId;
    const char* m_pszText;
    QRect m_rect;
    // Selects both the menu's title and its commands, which is how a button and its menu rows stay
    // tied together.
    int m_nSubMenu;
};
constexpr CApplyButton ApplyButtons[] = {
    {IDC_EFFECT_APPLY_KIND, "Apply to ...", {305, 17, 80, 24}, kApplyKind},
    {IDC_EFFECT_APPLY_PICTURE_TIME, "Apply to ...", {523, 17, 80, 24}, kApplyPictureTime},
    {IDC_EFFECT_APPLY_TRANSITION, "Apply to ...", {745, 217, 80, 24}, kApplyTransition},
    {IDC_EFFECT_APPLY_TRANSITION_TIME, "Apply to ...", {745, 262, 80, 24}, kApplyTransitionTime},
};

// The "Apply to ..." menus' commands.
constexpr CApplyCommand ApplyMenu[] = {
    {kApplyKind, ID_EFFECT_KIND_ALL, "Apply to all images", false},
    {kApplyKind, ID_EFFECT_KIND_SELECTED, "Apply to selected images", true},
    {kApplyPictureTime, ID_EFFECT_PICTURE_TIME_ALL, "Apply to all images", false},
    {kApplyPictureTime, ID_EFFECT_PICTURE_TIME_SELECTED, "Apply to selected images", true},
    {kApplyTransition, ID_EFFECT_TRANSITION_ALL, "Apply to all images", false},
    {kApplyTransition, ID_EFFECT_TRANSITION_SELECTED, "Apply to selected images", true},
    {kApplyTransitionTime, ID_EFFECT_TRANSITION_TIME_ALL, "Apply to all imges", false},
    {kApplyTransitionTime, ID_EFFECT_TRANSITION_TIME_SELECTED, "Apply to selected images", true},
};
// Read by ApplySubMenu value, for example kApplyTransition, 2, gives the third title.
constexpr const char* ApplySubMenuTitles[] = {"Single effect apply", "Single Effect time apply",
                                              "Transition effect apply", "Transition effect time apply"};

// The hidden slideshow buttons: bitmaps in the loader's order (hover, normal, pressed).
struct CSlideshowButton
{
    int m_nId;
    int m_nHover, m_nNormal, m_nPressed;
    const char* m_pszTip;
    int m_nX;
};
constexpr CSlideshowButton SlideshowButtons[] = {
    {IDC_EFFECT_ADD_SLIDESHOW, 183, 181, 182, "Add Slideshow", 22},
    {IDC_EFFECT_DELETE_SLIDESHOW, 185, 186, 187, "Delete Slideshow", 72},
    {IDC_EFFECT_MOVE_UP_SLIDESHOW, 188, 189, 190, "Move Up Slideshow", 122},
    {IDC_EFFECT_MOVE_DOWN_SLIDESHOW, 191, 192, 193, "Move Down Slideshow", 172},
};
constexpr QRgb kButtonKey = 0xFFFF00FF;

// Shared by all pages of this class and created on first use. While it is empty, OpenApplyMenu
// runs the menu itself with exec.
CImageLine::CMenuRunner& MenuRunner()
{
    static CImageLine::CMenuRunner runner;
    return runner;
}

} // namespace

// CreateControls has to come before InitControls: filling the combos and the tree uses the child
// pointers, and the tree's selection handler also reaches for the storyboard, the last child
// created.
CTabEffect::CTabEffect(QWidget* parent, CProjectDocument& document)
    : CMessageWindow(parent), m_document(document)
{
    setObjectName(ControlObjectName(IDD_TAB_EFFECT));
    setFont(DialogFont());
    CreateControls();
    resize(kWidth, kHeight);
    SkinExcludeWindow(this);
    SkinSetWindowSkin(this, QStringLiteral("back"));
    InitControls();
}

// The child widgets are deleted by the base class destructor, after this body, so m_pPreview can
// still be asked here.
CTabEffect::~CTabEffect()
{
    // A preview still playing into this page's area ends with it.
    if (m_pPreview->IsShowingPreview()) StopPreview();
}

std::span<const CMessageEntry<CTabEffect>> CTabEffect::MessageTable()
{
    // Static storage keeps the rows alive after the return; the span only points at them.
    static constexpr CMessageEntry<CTabEffect> table[] = {
        MessageRow<UM_STORYBOARD_CHANGED, &CTabEffect::OnStoryboardChanged>(),
        MessageRow<UM_PREVIEW_SELECTED_EFFECT, &CTabEffect::OnPreviewSelectedEffect>(),
    };
    return table;
}

void CTabEffect::SetMenuRunner(CImageLine::CMenuRunner runner)
{
    MenuRunner() = std::move(runner);
}

void CTabEffect::CreateControls()
{
    for (const CPageLabel& l : PageLabels) {
        auto* label = new QLabel(QString::fromLatin1(l.m_pszText), this);
        label->setObjectName(ControlObjectName(l.m_nId));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(l.m_rect);
        FitText(label, label->text(), l.m_rect.width());
    }
    m_pKind = CreateCombo(IDC_EFFECT_KIND, QRect(180, 17, 120, 100));
    m_pPictureTime = CreateCombo(IDC_EFFECT_PICTURE_TIME, QRect(478, 17, 40, 100));
    m_pTransitionTime = CreateCombo(IDC_EFFECT_TRANSITION_TIME, QRect(697, 262, 40, 100));

    m_pTree = new CProjectStructureTree(this, m_document);
    m_pTree->setObjectName(ControlObjectName(IDC_EFFECT_TREE));
    m_pTree->setGeometry(8, 57, 202, 361);
    connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, &CTabEffect::OnTreeSelectionChanged);

    m_pList = new CEffectThumbnailList(this, m_document);
    m_pList->setGeometry(220, 57, 380, 240);
    connect(m_pList, &CEffectThumbnailList::ItemClicked, this, &CTabEffect::PreviewSelectedEffect);
    // A click previews directly, while an arrow key posts a request that comes back through
    // OnPreviewSelectedEffect to the same method.
    connect(m_pList, &CEffectThumbnailList::ArrowKeyPressed, this,
            [this] { PostPreviewSelectedEffect(this); });
    // Borrows the transition button's menu: it opens below that button, with its first command
    // current because a key asked for it.
    connect(m_pList, &CEffectThumbnailList::ApplyKeyPressed, this,
            [this] { OpenApplyMenu(IDC_EFFECT_APPLY_TRANSITION, true); });

    // Created before the preview so that the preview, a later sibling, is stacked above it.
    // Disabled, it takes no input of its own.
    m_pPreviewFrame = new QGroupBox(this);
    m_pPreviewFrame->setObjectName(ControlObjectName(IDC_EFFECT_PREVIEW_FRAME));
    m_pPreviewFrame->setGeometry(kPreviewFrameRect);
    m_pPreviewFrame->setEnabled(false);
    m_pPreview = new CTransitionPreviewStatic(m_document, this);
    m_pPreview->setObjectName(ControlObjectName(IDC_TRANSITION_PREVIEW_AREA));
    m_pPreview->setGeometry(kPreviewRect);

    CreateApplyButtons();
    CreateSlideshowButtons();

    m_pImageLine = new CImageLine(this, m_document);
    m_pImageLine->setObjectName(ControlObjectName(IDC_STORYBOARD));
    m_pImageLine->setGeometry(kStoryboardRect);
    // Last, because the chain looks controls up by name and needs all of them to exist.
    ChainTabOrder();
}

// Tab walks the page as it reads, row by row: the effect and duration row, the tree and the
// transition list, then the two transition rows beside the preview, and the storyboard below.
void CTabEffect::ChainTabOrder()
{
    // Finds the buttons that have no member pointer by their object names, among the page's direct
    // children only.
    auto control = [this](int id) {
        return findChild<QWidget*>(ControlObjectName(id), Qt::FindDirectChildrenOnly);
    };
    QWidget* const order[] = {m_pKind,
                              control(IDC_EFFECT_APPLY_KIND),
                              m_pPictureTime,
                              control(IDC_EFFECT_APPLY_PICTURE_TIME),
                              m_pTree,
                              m_pList,
                              control(IDC_EFFECT_TRANSITION_CUSTOM),
                              control(IDC_EFFECT_APPLY_TRANSITION),
                              m_pTransitionTime,
                              control(IDC_EFFECT_APPLY_TRANSITION_TIME),
                              m_pImageLine};
    // Each call places the second widget right after the first, so the pairs must run from front
    // to back; 11 widgets take 10 calls.
    for (size_t i = 0; i + 1 < std::size(order); ++i)
        QWidget::setTabOrder(order[i], order[i + 1]);
}

QComboBox* CTabEffect::CreateCombo(int id, const QRect& rect)
{
    auto* combo = new QComboBox(this);
    combo->setObjectName(ControlObjectName(id));
    // The template's height is the dropped list's; the box itself keeps its own height.
    combo->setGeometry(rect.left(), rect.top(), rect.width(), combo->sizeHint().height());
    // Turns the rest of the height into rows of 14 pixels: with a height of 100 and a box of 24,
    // 76 / 14 gives 5 rows. The floor of 1 covers a rectangle no taller than the box.
    combo->setMaxVisibleItems(std::max(1, (rect.height() - combo->sizeHint().height()) / 14));
    return combo;
}

void CTabEffect::CreateApplyButtons()
{
    for (const CApplyButton& b : ApplyButtons) {
        auto* button = new CSkinButton(this);
        button->setObjectName(ControlObjectName(b.m_nId));
        button->setText(QString::fromLatin1(b.m_pszText));
        button->setGeometry(b.m_rect);
        const int id = b.m_nId;
        // The flag is read when the click arrives, not when the connection is made, so it tells
        // which input caused this very click.
        connect(button, &QPushButton::clicked, this, [this, id] { OpenApplyMenu(id, m_bApplyByKey); });
        button->installEventFilter(this);
    }
    auto* custom = new CSkinButton(this);
    custom->setObjectName(ControlObjectName(IDC_EFFECT_TRANSITION_CUSTOM));
    custom->setText(QStringLiteral("Transition Effect Custom"));
    custom->setGeometry(615, 217, 120, 24);
    // Leaves 8 of the 120 pixels free, so the text is fitted to 112.
    FitText(custom, custom->text(), custom->width() - 8);
    connect(custom, &QPushButton::clicked, this, &CTabEffect::OnTransitionCustom);
}

void CTabEffect::CreateSlideshowButtons()
{
    for (const CSlideshowButton& b : SlideshowButtons) {
        auto* button = new CSkinButton(this);
        button->setObjectName(ControlObjectName(b.m_nId));
        // Each bitmap is followed by its own key colour argument; the ids go in as hover, normal,
        // pressed, which is not their numeric order in every row.
        button->LoadStateBitmaps(b.m_nHover, kButtonKey, b.m_nNormal, kButtonKey, b.m_nPressed, kButtonKey);
        button->SetTipText(QString::fromLatin1(b.m_pszTip));
        button->SetCursorResource(IDC_HAND_CURSOR);
        button->setGeometry(b.m_nX, 17, 25, 25);
        button->setEnabled(false);
        button->hide();
    }
}

// The combos are filled before BuildPreviewRequest because the request reads both durations from
// them.
void CTabEffect::InitControls()
{
    FillCombos();
    m_pList->Fill();
    m_pTree->Initialize();
    m_pTree->SetPopupMenuEnabled(false); // the project commands belong to the photos page
    RebuildTree();
    BuildPreviewRequest();
}

void CTabEffect::FillCombos()
{
    const CSlideEffect& defaults = m_document.m_defaultSetting.m_effect;
    for (const char* kind : ImageEffectKindTable)
        m_pKind->addItem(QString::fromLatin1(kind));
    for (int n = 1; n <= kMaxPictureSeconds; ++n)
        m_pPictureTime->addItem(QString::number(n));
    for (int n = 0; n <= kMaxTransitionSeconds; ++n)
        m_pTransitionTime->addItem(QString::number(n));
    // Defaults from a hand-edited preference file may lie outside the lists.
    m_pKind->setCurrentIndex(std::clamp(defaults.m_nEffectKind, 0, kImageEffectKindCount - 1));
    // Clamped in seconds first and then shifted to an index: a stored 250 becomes 200 and selects
    // index 199, a stored 0 becomes 1 and selects index 0.
    m_pPictureTime->setCurrentIndex(std::clamp(defaults.m_nStillTime, 1, kMaxPictureSeconds) - 1);
    m_pTransitionTime->setCurrentIndex(std::clamp(defaults.m_nTransitionTime, 0, kMaxTransitionSeconds));
    for (QComboBox* combo : {m_pKind, m_pPictureTime, m_pTransitionTime})
        WidenDropDown(combo);
}

// Sets up the parts of the request that stay the same between previews, such as the sample
// pictures and the area. The transition stays null until an effect is previewed.
void CTabEffect::BuildPreviewRequest()
{
    const QString pictures = m_document.m_paths.m_strAppFolder + QStringLiteral("/menu_pic/");
    m_request.m_nFrameRateIndex = m_document.m_defaultSetting.m_nFrameRateIndex;
    m_request.m_nAspectRatio = 0;
    m_request.m_strFirstPicture = pictures + QStringLiteral("0.jpg");
    m_request.m_strSecondPicture = pictures + QStringLiteral("1.jpg");
    m_request.m_nSingleEffect = kImageEffectNone;
    m_request.m_nStillTime = PictureSeconds();
    m_request.m_pTransition = nullptr;
    m_request.m_nTransitionTime = TransitionSeconds();
    m_request.m_pArea = m_pPreview;
    m_request.m_clrBackground = 0xFF000000;
    StopPreview();
}

int CTabEffect::KindIndex() const
{
    // A combo without a current entry reports -1, which is read here as the first kind.
    return std::max(0, m_pKind->currentIndex());
}

int CTabEffect::PictureSeconds() const
{
    // Undoes the shift made in FillCombos: index 4 is 5 seconds, and no current entry counts as 1
    // second.
    return std::max(0, m_pPictureTime->currentIndex()) + 1;
}

int CTabEffect::TransitionSeconds() const
{
    // No shift here, as index 0 is 0 seconds; no current entry also gives 0.
    return std::max(0, m_pTransitionTime->currentIndex());
}

// Reads the page's controls anew at each call, so a changed duration or kind shows in the next
// preview without any handler on the combos.
void CTabEffect::PreviewSelectedEffect()
{
    int index = m_pList->SelectedEffect();
    if (index < 0) return;
    // A preview still stopping ends first; this start waits for it (the latest click wins).
    m_request.m_nStillTime = PictureSeconds();
    m_request.m_nTransitionTime = TransitionSeconds();
    m_request.m_nSingleEffect = PickImageEffect(KindIndex());
    // Entry 0 stands for a drawn transition: a type is drawn for each preview and mapped back to
    // its index. OnMenuCommand does no such draw and hands over entry 0's own parameters.
    if (index == 0) index = CTransitionEffectSet::IndexOfType(DrawTransitionType());
    m_request.m_pTransition = m_document.m_effectSet.GetParam(index);
    // The request is a member, so its address stays valid after this method returns. Without
    // parameters nothing is started.
    if (m_request.m_pTransition) StartTransitionPreview(&m_request);
}

void CTabEffect::OnPreviewSelectedEffect()
{
    PreviewSelectedEffect();
}

bool CTabEffect::eventFilter(QObject* watched, QEvent* event)
{
    // Which input pressed an "Apply to ..." button: its click comes after the key or the mouse.
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // The filter runs before the button handles the event, so the flag is set by the time
        // clicked is emitted, be it on the press or on the release.
        m_bApplyByKey = true;
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        m_bApplyByKey = false;
        break;
    default:
        break;
    }
    // The event is only observed; passing it on lets the button still react to it.
    return CMessageWindow::eventFilter(watched, event);
}

// Builds the button's menu from the tables, runs it and dispatches the result. The menu lives on
// the stack and owns its actions, so the chosen action must be handled before this returns.
void CTabEffect::OpenApplyMenu(int buttonId, bool byKey)
{
    const auto button = std::find_if(std::begin(ApplyButtons), std::end(ApplyButtons),
                                     [buttonId](const CApplyButton& b) { return b.m_nId == buttonId; });
    QWidget* widget = findChild<QWidget*>(ControlObjectName(buttonId), Qt::FindDirectChildrenOnly);
    // An id outside ApplyButtons, or one whose button is not a direct child, opens nothing.
    if (button == std::end(ApplyButtons) || !widget) return;
    CKeyboardMenu menu(QString::fromLatin1(ApplySubMenuTitles[button->m_nSubMenu]), this);
    // Pairs each action with its table row, so the answer is matched by pointer and no id has to
    // be translated back. The rows are static and outlive the menu.
    std::vector<std::pair<QAction*, const CApplyCommand*>> commands;
    for (const CApplyCommand& c : ApplyMenu) {
        if (c.m_nSubMenu != button->m_nSubMenu) continue;
        QAction* action = menu.addAction(QString::fromLatin1(c.m_pszText));
        action->setObjectName(ControlObjectName(c.m_nId));
        action->setData(c.m_nId);
        commands.emplace_back(action, &c);
    }
    // The button's lower left corner in screen coordinates, so the menu drops down below it.
    const QPoint at = widget->mapToGlobal(QPoint(0, widget->height()));
    // Opened by a key, the menu shows its first command as current, so that the arrows start from
    // what is shown and Enter runs it.
    if (byKey && !menu.actions().isEmpty()) menu.OpenWithCurrent(menu.actions().front());
    // The command is given where the focus is; it stays there, whatever the menu's popup and the
    // command's refresh of the tree did to the window's focus meanwhile.
    const QPointer<QWidget> focus = QApplication::focusWidget();
    // A dismissed menu gives null, which equals none of the stored actions, so no command runs.
    QAction* chosen = MenuRunner() ? MenuRunner()(menu, at) : menu.exec(at);
    // Only a command of this sub-menu runs, whatever the runner gives back.
    for (const auto& [action, command] : commands)
        if (action == chosen) OnMenuCommand(*command);
    // The widget may have been deleted, hidden or disabled while the menu ran. The ancestor test
    // also leaves the focus alone when it was outside this page.
    if (focus && focus->isVisible() && focus->isEnabled() && isAncestorOf(focus))
        focus->setFocus(Qt::PopupFocusReason);
}

// Takes the values from the controls at the time of the command. Only the two duration cases go on
// to OnStoryboardChanged, which estimates the output size again and rebuilds the tree.
void CTabEffect::OnMenuCommand(const CApplyCommand& command)
{
    const bool selected = command.m_bSelectedOnly;
    switch (command.m_nSubMenu) {
    case kApplyKind:
        m_pImageLine->ApplySingleEffect(selected, KindIndex());
        break;
    case kApplyPictureTime:
        m_pImageLine->ApplyPictureDuration(selected, PictureSeconds());
        OnStoryboardChanged();
        break;
    case kApplyTransition:
        // Where the set has no parameters for the selection, the storyboard is left as it was.
        if (const CTransitionParam* transition = m_document.m_effectSet.GetParam(m_pList->SelectedEffect()))
            m_pImageLine->ApplyTransition(selected, *transition);
        break;
    case kApplyTransitionTime:
        m_pImageLine->ApplyTransitionDuration(selected, TransitionSeconds());
        OnStoryboardChanged();
        break;
    default:
        break;
    }
}

void CTabEffect::OnTransitionCustom()
{
    const int index = m_pList->SelectedEffect();
    // The list reports a negative index while nothing is selected; the message ends the command
    // before the index reaches the effect set.
    if (index < 0) {
        ShowMessage(QStringLiteral("No select Transtion Effect in list!"), kMessageCaption, kMbOk);
        return;
    }
    m_document.m_effectSet.EditParam(index);
}

void CTabEffect::OnStoryboardChanged()
{
    // The estimate is renewed before the change is announced, so whoever reacts to it finds the
    // new size in the document.
    m_document.EstimateOutputSize();
    PostProjectChanged();
    RebuildTree();
}

void CTabEffect::RebuildTree()
{
    // Emptying the tree drops its selection; that is no choice of the user's.
    m_bRebuildingTree = true;
    m_pTree->RebuildProjectTree();
    m_bRebuildingTree = false;
}

void CTabEffect::OnTreeSelectionChanged()
{
    if (m_bRebuildingTree || m_pTree->selectedItems().isEmpty()) return;
    const int i = m_pTree->GetSelectedSlideshowIndex();
    // The selected node may belong to no slideshow of the document: with 3 slideshows only 0 to 2
    // go on.
    if (i < 0 || i >= m_document.GetSlideshowCount()) return;
    // The pointer is compared as well as the index, since the same index can stand for a different
    // slideshow after a move or removal. When both match, the storyboard is not loaded again.
    CSlideshow* slideshow = m_document.GetSlideshow(i);
    // The storyboard may still show a slideshow that another page moved or removed meanwhile.
    if (i != m_document.m_nCurSlideshow || m_pImageLine->Slideshow() != slideshow) {
        m_document.m_nCurSlideshow = i;
        m_pImageLine->LoadSlideshow(slideshow);
    }
    // Sent even when nothing was loaded, so the photos tree follows each valid choice. The
    // QPointer yields null once that tree is gone.
    PostSelectSlideshowNode(m_pPhotosTree.data(), m_document.m_nCurSlideshow);
}

// The selection is posted after the rebuild because the rebuild drops it. Once the storyboard is
// loaded below, selecting that same slideshow finds it already shown and loads nothing twice.
void CTabEffect::OnPageShown()
{
    m_pTree->RebuildProjectTree();
    PostSelectSlideshowNode(m_pTree, m_document.m_nCurSlideshow);
    if (m_document.GetSlideshowCount() > 0)
        m_pImageLine->LoadSlideshow(m_document.GetSlideshow(m_document.m_nCurSlideshow));
}

void CTabEffect::OnPageHidden()
{
    // OnPageShown loads the current slideshow again, so nothing has to be remembered here.
    m_pImageLine->Clear();
}

void CTabEffect::RefreshAfterLoad(bool newProject)
{
    m_pTree->RebuildProjectTree();
    // A new project puts the storyboard on no slideshow at all; an opened one shows its current
    // slideshow, if it has any.
    if (newProject)
        m_pImageLine->LoadSlideshow(nullptr);
    else if (m_document.GetSlideshowCount() > 0)
        m_pImageLine->LoadSlideshow(m_document.GetSlideshow(m_document.m_nCurSlideshow));
}

// Takes the light path while the storyboard already shows the current slideshow: times and nodes
// are updated in place and the tree keeps its selection. Otherwise the tree is rebuilt and the
// storyboard reloaded.
void CTabEffect::OnProjectChanged()
{
    CSlideshow* current = m_document.GetSlideshow(m_document.m_nCurSlideshow);
    if (m_pImageLine->Slideshow() == current) {
        // Times may have been recounted (a rate, the settings): the cells show the new ones.
        m_pImageLine->RefreshTimes();
        m_pTree->UpdateAllSlideshowNodes();
        return;
    }
    m_pTree->RebuildProjectTree();
    PostSelectSlideshowNode(m_pTree, m_document.m_nCurSlideshow);
    m_pImageLine->LoadSlideshow(current);
}

void CTabEffect::OnCoverChanged()
{
    m_pTree->RebuildProjectTree();
}

void CTabEffect::OnThumbnailsReady(int slideshow)
{
    m_pImageLine->OnThumbnailsReady(slideshow);
}

void CTabEffect::RelayoutForAspect()
{
    // A running preview draws into the area, so it ends before the area is laid out and shows its
    // default picture.
    StopPreview();
    m_pPreview->setGeometry(kPreviewRect);
    m_pPreviewFrame->setGeometry(kPreviewFrameRect);
    m_pPreview->ShowDefaultPicture();
    // The frame rate is the one setting copied here; durations and kind are read at the next
    // preview anyway.
    m_request.m_nFrameRateIndex = m_document.m_defaultSetting.m_nFrameRateIndex;
    m_request.m_nAspectRatio = 0;
}

void CTabEffect::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The page coming up starts at its tree; the window shown again by the system keeps its focus.
    if (!event->spontaneous()) m_pTree->setFocus();
}
