#pragma once

#include "editor/editorpage.h"

class QComboBox;

// The picture's motion effect, still time, transition and transition time. Built with the dialog,
// never shown.
class CEffectToolPage : public CEditorPage
{
    Q_OBJECT
public:
    CEffectToolPage(CModifyDialog* dialog, QWidget* parent);
    QComboBox* Combo(int id) const;

private:
    void OnSelectionChange(int id, int index);

    QComboBox* m_pDisplayEffect = nullptr;
    QComboBox* m_pDisplayTime = nullptr;
    QComboBox* m_pTransition = nullptr;     // "Transform effect": the transition into the next picture
    QComboBox* m_pTransitionTime = nullptr; // "Transform time"
};
