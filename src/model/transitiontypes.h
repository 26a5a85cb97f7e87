#pragma once

#include "model/transitionparam.h"

#include <atomic>
#include <memory>

// How a value is drawn when a transition gets random values (r is the 15-bit generator's result).
enum TransitionValueRule : int
{
    kRuleNone,
    kRuleTwo,     // 0..1
    kRuleThree,   // 0..2
    kRuleFour,    // 0..3
    kRuleWindows, // 4..10
    kRuleCorners, // 3..9
    kRuleBand,    // 1..80
    kRuleFlag,    // false, true
};

// How a type is stored and what its values start as. A one-value type has only m_pszKey (the
// element holding the value); a two-value type stores its values inside m_pszKey under the two
// value keys, in value order. The random type stores nothing.
struct CTransitionStorage
{
    const char* m_pszKey;
    const char* m_pszFirstKey;
    const char* m_pszSecondKey;
    int m_nFirstDefault;
    int m_nSecondDefault;
    TransitionValueRule m_firstRule;
    TransitionValueRule m_secondRule;
    bool m_bSecondDrawnFirst;

    bool HasTwoValues() const { return m_pszSecondKey != nullptr; }
};

// The ranges a transition's values can take (what its settings dialog offers).
struct CTransitionValueRange
{
    int min1, max1;
    int min2, max2; // 0, 0 for one-value types; 0, 1 for flags
};

// The three ways to create the class of one type.
struct CTransitionFactory
{
    std::unique_ptr<CTransitionParam> (*m_pfnWithValues)(bool random);
    std::unique_ptr<CTransitionParam> (*m_pfnFromTemplate)(const CTransitionParam& templ);
    std::unique_ptr<CTransitionParam> (*m_pfnFromElement)(CTagDocument& doc); // throws false on a missing key
};

// One transition type: every fact the model, the files and the effects page know of it. The
// renderers are keyed by the same type in the render library.
struct CTransitionType
{
    int m_nType;
    const char* m_pszName;        // display name; "random" (lower case) for the random type
    const char* m_pszListName;    // label in the effects page's list
    const char* m_pszSettingName; // NAME text of the stored element
    const char* m_pszCoverFile;   // cover picture in the program's "EffectCover" folder
    CTransitionStorage m_storage;
    CTransitionFactory m_factory;
    CTransitionValueRange m_range; // meaningful for concrete types only
    // The settings dialog, filled in by the window layer (SetTransitionSettingsDialog).
    mutable std::atomic<TransitionEditHandler> m_pfnSettingsDialog{nullptr};

    bool IsConcrete() const { return m_nType != TRANSITION_RANDOM; }
};

// By TransitionType.
extern const CTransitionType TransitionTypeTable[kTransitionTypeCount];

// The concrete type a random transition becomes: one draw among the concrete types (Rand() / 1820,
// 18 taken as 17), so the last type is slightly more likely.
int DrawTransitionType();

// The row of a type 0..18; null for any other type.
const CTransitionType* FindTransitionType(int type);

// The effects page lists the random transition first, then the concrete types in type order.
int TransitionTypeAtListPosition(int position); // -1 outside 0..18
int TransitionListPosition(int type);           // -1 for no type
const char* TransitionListName(int position);   // null outside 0..18

// The ranges of a concrete type; null for random or any other type.
const CTransitionValueRange* TransitionValueRange(int type);

// Sets the one or two values of a concrete transition as its class's SetParam does (unchecked).
void SetTransitionValues(CTransitionParam& param, int first, int second);

// Holds values read from a file to their ranges; true when something changed.
bool ClampTransitionValues(CTransitionParam& param);
