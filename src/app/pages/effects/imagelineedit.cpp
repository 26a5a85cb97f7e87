// The storyboard's in-place time editors and its right-press menus.
#include "app/pages/effects/imageline.h"
#include "app/pages/effects/numericinplaceedit.h"
#include "messages/messagewindow.h"
#include "model/imageeffects.h"
#include "model/projectdocument.h"
#include "platform/textnum.h"
#include "resourceids.h"

#include <QMenu>
#include <algorithm>

namespace {

// Lets the user change durations and effects in the cells themselves. OpenMenu picks the menu from
// the part of the cell that was hit and passes the chosen id to OnMenuCommand, which acts on the
// slideshow or opens an edit through BeginInPlaceEdit. One edit can be open at a time; m_pEdit,
// m_nState, m_nEditedCell and m_strSavedText describe it together and are reset together by
// OnEditCommit or CancelInPlaceEdit. The limits here are applied on commit, not while typing.
constexpr int kEditMinPictureTime = 1, kEditMaxPictureTime = 200;
constexpr int kEditMinTransitionTime = 0, kEditMaxTransitionTime = 10;

// One row of the table that both menus are built from. A row with both flags set, such as "Delete
// image", appears in both.
struct CMenuItem
{
    int m_nId;
    const char* m_pszText;
    bool m_bEffectMenu; // in the "Image line effect" sub-menu (on a transition)
    bool m_bImageMenu;  // in the "Image Line Image" sub-menu (on a picture)
};
// The rows are added in this order, so it is also the order on screen.
constexpr CMenuItem StoryboardMenu[] = {
    {ID_STORYBOARD_EDIT_TRANSITION_TIME, "Edit transition duration", true, false},
    {ID_STORYBOARD_EDIT_IMAGE_TIME, "Edit image duration", false, true},
    {ID_STORYBOARD_DELETE_IMAGE, "Delete image", true, true},
    {ID_STORYBOARD_PREVIEW, "Preview", true, false},
    {ID_STORYBOARD_RANDOM_IMAGE_EFFECT, "Randomize Image effect (Pan/Zoom/Rotate)", true, true},
    {ID_STORYBOARD_RANDOM_TRANSITION, "Randomize transition effect", true, true},
    {ID_STORYBOARD_NO_IMAGE_EFFECT, "Delete Image effect (No Pan/Zoom/Ratate)", false, true},
};

// One runner shared by all storyboards, returned by reference so that SetMenuRunner can replace
// it. While it is empty, OpenMenu shows the menu with QMenu::exec.
CImageLine::CMenuRunner& MenuRunner()
{
    static CImageLine::CMenuRunner runner;
    return runner;
}

} // namespace

void CImageLine::SetMenuRunner(CMenuRunner runner)
{
    MenuRunner() = std::move(runner);
}

void CImageLine::BeginInPlaceEdit(CSlideCell& cell, StoryboardState state)
{
    const int index = cell.Index();
    // An open edit is committed before the new state is set, because OnEditCommit resets m_nState
    // and m_nEditedCell. That commit also notifies of a change, so from here on the cell is found
    // again by its index instead of through the reference.
    if (m_pEdit) OnEditCommit();
    if (index < 0 || index >= CellCount() || !m_cells[size_t(index)]->IsPicture()) return;
    const CSlideCell& edited = *m_cells[size_t(index)];
    m_nState = state;
    m_nEditedCell = index;
    const bool picture = state == StoryboardState::EditPictureTime;
    const QRect label = picture ? CSlideCell::PictureTimeLabelRect() : CSlideCell::TransitionTimeLabelRect();
    // Kept beside the edit because an edit left empty commits this text instead of zero.
    m_strSavedText = picture ? edited.PictureTimeText() : edited.TransitionTimeText();
    m_pEdit = new CNumericInPlaceEdit(this, m_strSavedText);
    m_pEdit->setObjectName(ControlObjectName(IDC_STORYBOARD_EDIT));
    // Two pixels larger than the label on each side: the 80 by 13 picture label gets an 84 by 17
    // edit.
    m_pEdit->setGeometry(label.translated(CellOrigin(index)).adjusted(-2, -2, 2, 2));
    connect(m_pEdit, &CNumericInPlaceEdit::Commit, this, &CImageLine::OnEditCommit);
    connect(m_pEdit, &CNumericInPlaceEdit::Cancel, this, &CImageLine::CancelInPlaceEdit);
    m_pEdit->show();
    m_pEdit->setFocus();
}

void CImageLine::CloseEdit()
{
    if (!m_pEdit) return;
    CNumericInPlaceEdit* edit = m_pEdit;
    // Cleared before anything else happens, so a nested call finds no edit and returns.
    m_pEdit = nullptr;
    // Closing takes the focus away, which must not report a second time.
    edit->disconnect(this);
    // Closed by its own Enter or Escape: the keys go on from the storyboard.
    if (edit->hasFocus()) setFocus(Qt::OtherFocusReason);
    edit->hide();
    // The edit may be the sender of the signal being handled, so it must live until control is
    // back in the event loop.
    edit->deleteLater();
}

void CImageLine::OnEditCommit()
{
    QString text;
    if (m_pEdit) {
        text = m_pEdit->text();
        if (text.isEmpty()) text = m_strSavedText;
        CloseEdit();
    }
    // The edit's state is copied and reset before the slideshow changes, so code called from here
    // on finds the storyboard idle. Without an edit in progress the index is -1 and the function
    // ends below.
    const StoryboardState state = m_nState;
    m_nState = StoryboardState::Idle;
    m_strSavedText.clear();
    CSlideshow* slideshow = Slideshow();
    const int index = m_nEditedCell;
    m_nEditedCell = -1;
    // The cell may have gone with its slideshow while the edit was open.
    if (!slideshow || index < 0 || index >= slideshow->GetImageCount() || index >= CellCount()) return;
    const int value = Atoi(text);
    if (state == StoryboardState::EditPictureTime) {
        // Out-of-range input is pulled to the nearest limit: 500 becomes 200 and 0 becomes 1. For
        // a transition 0 is valid and 15 becomes 10. All cells are refreshed afterwards, since a
        // duration also shifts the start times of later pictures.
        slideshow->SetImageEffectTime(&index, 1, std::clamp(value, kEditMinPictureTime, kEditMaxPictureTime));
        RefreshAllPictureTimes();
    } else if (state == StoryboardState::EditTransitionTime) {
        slideshow->SetTransitionTime(&index, 1,
                                     std::clamp(value, kEditMinTransitionTime, kEditMaxTransitionTime));
        RefreshAllTransitionTimes();
    } else {
        return;
    }
    NotifyChanged();
    Redraw();
}

// Leaves the slideshow as it was; the label still shows the old value because typing never touched
// it.
void CImageLine::CancelInPlaceEdit()
{
    CloseEdit();
    m_strSavedText.clear();
    m_nEditedCell = -1;
    m_nState = StoryboardState::Idle;
}

void CImageLine::OpenMenu(CSlideCell& cell, QPoint point, QPoint globalPos)
{
    const int index = cell.Index();
    m_nMenuCell = index;
    m_nCurrent = index;
    // A press on an unselected cell makes it the whole selection, while a press inside the
    // selection keeps it, so that a command can apply to several pictures.
    if (!cell.m_bSelected) {
        DeselectAll();
        m_nAnchor = m_nRangeEnd = index;
        SelectRange(index, index);
        m_rangeList.clear();
        Redraw();
    }
    const QPoint local = point - CellOrigin(index);
    const bool effectMenu = cell.HitTransitionPart(local);
    // Columns 0 to 49 open the transition menu and 51 to 137 the picture menu. Column 50, the
    // separator, opens none, though the selection has already moved.
    if (!effectMenu && !cell.HitPicturePart(local)) return;
    QMenu menu(this);
    menu.setTitle(effectMenu ? QStringLiteral("Image line effect") : QStringLiteral("Image Line Image"));
    for (const CMenuItem& item : StoryboardMenu) {
        if (!(effectMenu ? item.m_bEffectMenu : item.m_bImageMenu)) continue;
        QAction* action = menu.addAction(QString::fromLatin1(item.m_pszText));
        action->setObjectName(ControlObjectName(item.m_nId));
        action->setData(item.m_nId);
    }
    // The result is null when the menu is dismissed. The actions belong to the local menu, so the
    // id is read before it goes out of scope.
    QAction* chosen = MenuRunner() ? MenuRunner()(menu, globalPos) : menu.exec(globalPos);
    if (chosen) OnMenuCommand(chosen->data().toInt());
}

void CImageLine::OnMenuCommand(int id)
{
    CSlideshow* slideshow = Slideshow();
    if (!slideshow) return;
    const std::vector<int> all = Targets(false);
    // The edit commands work on the one cell the menu was opened on, not on the selection. Its
    // index is checked again because the pictures may have changed while the menu was open.
    const bool menuCellOk = m_nMenuCell >= 0 && m_nMenuCell < PictureCount() && m_nMenuCell < CellCount();
    switch (id) {
    case ID_STORYBOARD_EDIT_TRANSITION_TIME:
        if (menuCellOk) BeginInPlaceEdit(*m_cells[size_t(m_nMenuCell)], StoryboardState::EditTransitionTime);
        break;
    case ID_STORYBOARD_EDIT_IMAGE_TIME:
        if (menuCellOk) BeginInPlaceEdit(*m_cells[size_t(m_nMenuCell)], StoryboardState::EditPictureTime);
        break;
    case ID_STORYBOARD_DELETE_IMAGE:
        DeleteSelected();
        break;
    case ID_STORYBOARD_RANDOM_IMAGE_EFFECT:
        slideshow->SetImageEffectKind(all.data(), int(all.size()), IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE);
        break;
    case ID_STORYBOARD_NO_IMAGE_EFFECT:
        slideshow->SetImageEffectKind(all.data(), int(all.size()), IMAGE_EFFECT_KIND_NONE);
        break;
    case ID_STORYBOARD_RANDOM_TRANSITION:
        RandomizeTransitions();
        break;
    default:
        break; // Preview does nothing here
    }
}

// Gives entry 0 of the effect set to all targets, then redraws each cover from the image, which
// must already hold the new transition.
void CImageLine::RandomizeTransitions()
{
    CSlideshow* slideshow = Slideshow();
    const CTransitionParam* random = m_project.m_effectSet.GetParam(0);
    if (!slideshow || !random) return;
    const std::vector<int> all = Targets(false);
    slideshow->SetTransition(all.data(), int(all.size()), *random);
    for (int i : all)
        m_cells[size_t(i)]->RefreshTransitionPicture(*slideshow->GetImage(i));
    Redraw();
}
