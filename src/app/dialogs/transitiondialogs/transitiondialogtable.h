#pragma once

#include <span>

// One radio button: its control id, its label and the value it stands for.
struct CRadioLayout
{
    int m_nId;
    const char* m_pszLabel;
    int m_nValue;
};

// What shows one value of a transition: a group of radio buttons (one under the other, in value
// order) or a drop-down list of the numbers first..last.
struct CValueControlLayout
{
    std::span<const CRadioLayout> m_radios; // empty for a list
    int m_nUncheckedValue;                  // what the group reads as when no button is checked
    int m_nListId;
    int m_nListFirst;
    int m_nListLast;

    bool IsList() const { return m_radios.empty(); }
};

// Everything that tells one transition's settings dialog apart from the others. Sizes are dialog
// units of the dialog font.
struct CTransitionDialogLayout
{
    int m_nType;
    int m_nTemplateId;
    const char* m_pszCaption;
    int m_nWidth;
    int m_nHeight;
    int m_nOkId;
    int m_nCancelId;
    int m_nDefaultId;
    int m_nRandomId;
    CValueControlLayout m_first;
    CValueControlLayout m_second; // no radios and no list for one-value transitions
    bool m_bPlainRadios;          // the dialog checks and unchecks its radio buttons itself

    bool HasSecondValue() const { return !m_second.m_radios.empty() || m_second.m_nListId != 0; }
    // OK and Cancel are the standard commands, so Enter stores the values as OK does.
    bool HasStandardButtons() const;
    const CValueControlLayout* List() const;
};

// The dialog of a transition type 0..17; null for the random type and anything else.
const CTransitionDialogLayout* FindTransitionDialogLayout(int type);
