/*
 * Lays out a transition's settings dialog from its table row and moves a pair of numbers between
 * the controls and the edited object. Construction creates the controls without values;
 * ShowStoredValues fills them later. Stored, default and random pairs all go through ShowValues,
 * and ReadValue does the reverse when OK stores. Lists map numbers to entry indexes, while radio
 * groups match buttons to table rows by position.
 */
#include "app/dialogs/transitiondialogs/transitionsettingsdialog.h"

#include "messages/messagewindow.h"
#include "model/transitionparam.h"
#include "widgets/dialogunits.h"
#include "widgets/placecontrol.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

// The template layout, in dialog units.
constexpr int kMargin = 7;
constexpr int kButtonWidth = 50;
constexpr int kButtonHeight = 14;
constexpr int kButtonGap = 4;
constexpr int kListWidth = 60;
constexpr int kListHeight = 14;
constexpr int kRadioHeight = 10;
constexpr int kRadioStep = 12;
constexpr int kGroupGap = 4;

// A radio button that takes clicks anywhere in its rectangle, as a dialog's radio controls do,
// not only on its circle and label.
class CWholeRadioButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

// The layout is kept by reference and the radio groups point into it, so it must outlive the
// dialog.
CTransitionSettingsDialog::CTransitionSettingsDialog(const CTransitionDialogLayout& spec,
                                                     CTransitionParam* param, QWidget* parent)
    : QDialog(parent), m_spec(spec), m_pParam(param)
{
    setObjectName(ControlObjectName(spec.m_nTemplateId));
    setWindowTitle(QString::fromUtf8(spec.m_pszCaption));
    setFont(DialogFont());
    setModal(true);
    CreateControls();
}

void CTransitionSettingsDialog::CreateControls()
{
    setFixedSize(DialogUnitsToPixels(QSize(m_spec.m_nWidth, m_spec.m_nHeight)));

    int y = kMargin;
    if (const CValueControlLayout* list = m_spec.List()) {
        m_pList = PlaceControl(new QComboBox(this), list->m_nListId, {kMargin, y, kListWidth, kListHeight});
        // Entries ascend without gaps, so an entry's index is its value minus m_nListFirst;
        // ShowValue and ReadValue rely on that.
        for (int value = list->m_nListFirst; value <= list->m_nListLast; ++value)
            m_pList->addItem(QString::number(value));
        // With a list the radio buttons start at 7 + 14 + 6 = 27, without one at 7.
        y += kListHeight + 6;
    }
    const CValueControlLayout* values[] = {&m_spec.m_first, &m_spec.m_second};
    int group = 0;
    // The group counter moves only for values with radio buttons: when the first value is a list,
    // the second value's buttons land in m_groups[0].
    for (const CValueControlLayout* spec : values) {
        if (spec->m_radios.empty()) continue;
        if (group > 0) y += kGroupGap;
        y = CreateRadioGroup(m_groups[group++], *spec, y);
    }

    const int right = m_spec.m_nWidth - kMargin - kButtonWidth;
    QPushButton* defaultButton =
        CreateButton(m_spec.m_nDefaultId, "Default",
                     DialogUnitsToPixels(QRect(right, kMargin, kButtonWidth, kButtonHeight)));
    QPushButton* randomButton = CreateButton(
        m_spec.m_nRandomId, "Random",
        DialogUnitsToPixels(QRect(right, kMargin + kButtonHeight + kButtonGap, kButtonWidth, kButtonHeight)));
    const int bottom = m_spec.m_nHeight - kMargin - kButtonHeight;
    // Centres the OK and Cancel pair with one margin between them: a width of 200 gives (200 - 100
    // - 7) / 2 = 46, so Cancel starts at 103.
    const int left = (m_spec.m_nWidth - 2 * kButtonWidth - kMargin) / 2;
    QPushButton* okButton = CreateButton(
        m_spec.m_nOkId, "OK", DialogUnitsToPixels(QRect(left, bottom, kButtonWidth, kButtonHeight)));
    QPushButton* cancelButton = CreateButton(
        m_spec.m_nCancelId, "Cancel",
        DialogUnitsToPixels(QRect(left + kButtonWidth + kMargin, bottom, kButtonWidth, kButtonHeight)));
    connect(defaultButton, &QPushButton::clicked, this, &CTransitionSettingsDialog::OnDefault);
    connect(randomButton, &QPushButton::clicked, this, &CTransitionSettingsDialog::OnRandom);
    connect(okButton, &QPushButton::clicked, this, &CTransitionSettingsDialog::OnOk);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

int CTransitionSettingsDialog::CreateRadioGroup(CRadioGroup& group, const CValueControlLayout& spec, int y)
{
    // Leaves one margin before the right-hand buttons: at a width of 200 the radio buttons span 7
    // to 136 and those buttons start at 143.
    const int width = m_spec.m_nWidth - 3 * kMargin - kButtonWidth;
    // This address identifies the group later, in GroupIndex.
    group.m_pSpec = &spec;
    group.m_pGroup = new QButtonGroup(this);
    // Plain radio buttons do nothing by themselves: the dialog checks the clicked one.
    group.m_pGroup->setExclusive(!m_spec.m_bPlainRadios);
    for (const CRadioLayout& radio : spec.m_radios) {
        QRadioButton* button = PlaceControl(new CWholeRadioButton(QString::fromUtf8(radio.m_pszLabel), this),
                                            radio.m_nId, {kMargin, y, width, kRadioHeight});
        // Exclusivity is left to the button group, since both groups' buttons share the dialog as
        // parent.
        button->setAutoExclusive(false);
        group.m_pGroup->addButton(button);
        group.m_buttons.push_back(button);
        y += kRadioStep;
    }
    // The captured group is an element of m_groups, so it lives as long as the dialog. Only clicks
    // raise buttonClicked, so the setChecked calls in CheckOnly don't come back here.
    if (m_spec.m_bPlainRadios)
        connect(group.m_pGroup, &QButtonGroup::buttonClicked, this,
                [this, &group](QAbstractButton* button) { CheckOnly(group, button); });
    // The next free row: three buttons from 27 return 63, and a following group starts at 67.
    return y;
}

// The rectangle is in pixels, already converted by the caller.
QPushButton* CTransitionSettingsDialog::CreateButton(int id, const char* text, QRect rect)
{
    auto* button = new QPushButton(QString::fromUtf8(text), this);
    button->setObjectName(ControlObjectName(id));
    // Enter is the dialog's own business (keyPressEvent), never a default button's.
    button->setAutoDefault(false);
    button->setGeometry(rect);
    return button;
}

// Without an object the controls stay as created: the list on its first entry, no radio button
// checked.
void CTransitionSettingsDialog::ShowStoredValues()
{
    if (m_pParam) ShowValues(m_pParam->GetValues());
}

void CTransitionSettingsDialog::ShowValues(std::pair<int, int> values)
{
    ShowValue(m_spec.m_first, values.first);
    if (m_spec.HasSecondValue()) ShowValue(m_spec.m_second, values.second);
}

void CTransitionSettingsDialog::ShowValue(const CValueControlLayout& spec, int value)
{
    if (spec.IsList()) {
        // A value loaded from a file may lie outside the list; it shows as the nearest entry, so
        // OK stores a value of the list.
        const int shown = std::clamp(value, spec.m_nListFirst, spec.m_nListLast);
        // For a list of 2 to 9, a value of 12 is shown as 9, at index 7.
        m_pList->setCurrentIndex(shown - spec.m_nListFirst);
        return;
    }
    CRadioGroup& group = m_groups[GroupIndex(spec)];
    for (size_t i = 0; i < spec.m_radios.size(); ++i)
        if (spec.m_radios[i].m_nValue == value) CheckOnly(group, group.m_buttons[i]);
    // A value no button stands for leaves the buttons as they are.
}

// In an exclusive group Qt refuses to uncheck the checked button directly, but checking the new
// one releases it; in a plain group this loop does all the unchecking.
void CTransitionSettingsDialog::CheckOnly(CRadioGroup& group, QAbstractButton* button)
{
    for (QRadioButton* other : group.m_buttons)
        other->setChecked(other == button);
}

// Index 1 is reached by elimination, so pass only a radio layout that belongs to m_spec.
int CTransitionSettingsDialog::GroupIndex(const CValueControlLayout& spec) const
{
    return m_groups[0].m_pSpec == &spec ? 0 : 1;
}

int CTransitionSettingsDialog::ReadValue(const CValueControlLayout& spec) const
{
    // An index of -1, meaning no selection, reads as the first number.
    if (spec.IsList()) return std::max(m_pList->currentIndex(), 0) + spec.m_nListFirst;
    const CRadioGroup& group = m_groups[GroupIndex(spec)];
    for (size_t i = 0; i < group.m_buttons.size(); ++i)
        if (group.m_buttons[i]->isChecked()) return spec.m_radios[i].m_nValue;
    return spec.m_nUncheckedValue;
}

std::pair<int, int> CTransitionSettingsDialog::ShownValues() const
{
    // A one-value transition reports 0 as its second number, as AsPair does.
    return {ReadValue(m_spec.m_first), m_spec.HasSecondValue() ? ReadValue(m_spec.m_second) : 0};
}

void CTransitionSettingsDialog::OnDefault()
{
    ShowValues(DefaultValues());
}

void CTransitionSettingsDialog::OnRandom()
{
    ShowValues(RandomValues());
}

// Without an object the dialog still closes as accepted, but HasStored stays false. The flag is
// set before accept, so code reacting to the close can already read it.
void CTransitionSettingsDialog::OnOk()
{
    if (m_pParam) {
        StoreValues(ShownValues());
        m_bStored = true;
    }
    accept();
}

void CTransitionSettingsDialog::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries KeypadModifier, which is masked out below so that both keys act
    // alike; with Ctrl, Shift or Alt held, the key goes to QDialog.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (!enter || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
        QDialog::keyPressEvent(event);
        return;
    }
    // Enter presses the focused push button; elsewhere it is the standard OK command, which stores
    // only where the dialog's OK button is that command.
    if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
        button->click();
    else if (m_spec.HasStandardButtons())
        OnOk();
    else
        accept();
}
