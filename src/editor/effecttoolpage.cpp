/*
 * Offers four combo boxes for a picture's effect settings and writes each choice straight into the
 * picture the dialog currently holds. The lists are built in table or counting order, so the
 * chosen index alone determines the stored value. One handler serves all four boxes, told apart by
 * the control id bound to each connection.
 */
#include "editor/effecttoolpage.h"

#include "editor/modifydialog.h"
#include "messages/messagewindow.h"
#include "model/imageeffects.h"
#include "model/slideimageitem.h"
#include "model/transitionfactory.h"
#include "model/transitiontypes.h"

#include <QComboBox>
#include <QLabel>

namespace {
// Entry i reads i + 1 seconds, which is why OnSelectionChange adds 1 to the index.
QStringList Seconds(int last)
{
    QStringList texts;
    for (int s = 1; s <= last; ++s)
        texts.append(QStringLiteral("%1 Sec").arg(s));
    return texts;
}

template <typename Table> QStringList Names(const Table& table)
{
    QStringList texts;
    for (const char* name : table)
        texts.append(QString::fromLatin1(name));
    return texts;
}
// Keeps the table's order, since the index of the chosen entry is what CreateTransitionParam
// receives.
QStringList TransitionNames()
{
    QStringList texts;
    for (const CTransitionType& type : TransitionTypeTable)
        texts.append(QString::fromLatin1(type.m_pszName));
    return texts;
}
} // namespace

CEffectToolPage::CEffectToolPage(CModifyDialog* dialog, QWidget* parent)
    : CEditorPage(IDD_EFFECT_TOOL_PAGE, dialog, parent)
{
    struct Row
    {
        int id;
        const char* label;
        QStringList items;
        // Address of the member that receives the combo box once the loop has made it.
        QComboBox** combo;
    };
    // "Display" is the picture's own motion effect and still time; "Transform" is the transition into
    // the next picture, not the Transform page's turns and crops.
    const Row rows[] = {
        {IDC_EFFECTTOOL_DISPLAY_EFFECT, "Display effect", Names(ImageEffectNameTable), &m_pDisplayEffect},
        {IDC_EFFECTTOOL_DISPLAY_TIME, "Display time", Seconds(200), &m_pDisplayTime},
        {IDC_EFFECTTOOL_TRANSFORM_EFFECT, "Transform effect", TransitionNames(), &m_pTransition},
        {IDC_EFFECTTOOL_TRANSFORM_TIME, "Transform time", Seconds(10), &m_pTransitionTime},
    };
    // Rows start at y = 8, 38, 68 and 98 dialog units, each combo box 10 units below its label.
    int y = 8;
    for (const Row& row : rows) {
        auto* label = new QLabel(QString::fromLatin1(row.label), this);
        label->setGeometry(Dlu(8, y, 90, 10));
        auto* combo = new QComboBox(this);
        combo->setObjectName(ControlObjectName(row.id));
        combo->addItems(row.items);
        combo->setGeometry(Dlu(8, y + 10, 90, 13));
        // The activated signal comes from a user's choice, not from setCurrentIndex, so setting a
        // box from code does not alter the picture. The id is captured by value because the rows
        // end with the constructor.
        connect(combo, &QComboBox::activated, this,
                [this, id = row.id](int index) { OnSelectionChange(id, index); });
        *row.combo = combo;
        y += 30;
    }
}

QComboBox* CEffectToolPage::Combo(int id) const
{
    switch (id) {
    case IDC_EFFECTTOOL_DISPLAY_EFFECT:
        return m_pDisplayEffect;
    case IDC_EFFECTTOOL_DISPLAY_TIME:
        return m_pDisplayTime;
    case IDC_EFFECTTOOL_TRANSFORM_EFFECT:
        return m_pTransition;
    // Any other id also yields the transition time box.
    default:
        return m_pTransitionTime;
    }
}

void CEffectToolPage::OnSelectionChange(int id, int index)
{
    // Asked for at every choice, because the dialog moves to other pictures while this page lives
    // on.
    CSlideImageItem* picture = m_pDialog->Picture();
    if (!picture || index < 0) return;
    CSlideEffect& effect = picture->m_setting.m_effect;
    switch (id) {
    case IDC_EFFECTTOOL_DISPLAY_EFFECT:
        effect.m_nSingleEffect = index;
        break;
    case IDC_EFFECTTOOL_DISPLAY_TIME:
        // Index 4 is "5 Sec" and stores 5.
        effect.m_nStillTime = index + 1;
        break;
    case IDC_EFFECTTOOL_TRANSFORM_EFFECT:
        effect.SetTransition(CreateTransitionParam(index));
        break;
    default:
        effect.m_nTransitionTime = index + 1;
        break;
    }
    // Makes the dialog ask about saving before it leaves the picture; unlike MarkPictureEdited,
    // this leaves m_bHasEditedCopy alone.
    picture->m_bModifiedInEditor = true;
}
