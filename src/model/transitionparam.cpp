/*
 * Stores, loads and initialises the one or two values of a transition, driven by the table row of
 * its type, which supplies key names, defaults and random rules. The base class moves the values
 * as a pair through the virtual GetValues and SetValues, so the concrete classes need no storage
 * code of their own. Save and Read walk the caller's document cursor, and where they leave it
 * matters to the next call.
 */
#include "model/transitionparam.h"

#include "model/tagdocument.h"
#include "model/transitiontypes.h"
#include "platform/crtrand.h"
#include "platform/textnum.h"

#include <algorithm>
#include <string>

namespace {

const CTransitionStorage* FindStorage(int type)
{
    const CTransitionType* row = FindTransitionType(type);
    return row ? &row->m_storage : nullptr;
}

// Truncating division as the rules are written; r is 0..32767.
int ApplyRandomRule(TransitionValueRule rule, int r)
{
    // Outside kRuleBand the divisors cut 0..32759 into equal slices and the cap takes the last
    // eight draws: for kRuleThree, 25000 / 10920 is 2, while 32760 / 10920 is 3 and is capped to
    // 2.
    switch (rule) {
    case kRuleTwo:
    case kRuleFlag:
        return std::min(r / 16380, 1);
    case kRuleThree:
        return std::min(r / 10920, 2);
    case kRuleFour:
        return std::min(r / 8190, 3);
    case kRuleWindows:
        return r / 4680 < 7 ? r / 4680 + 4 : 10;
    case kRuleCorners:
        return r / 4680 < 7 ? r / 4680 + 3 : 9;
    case kRuleBand: {
        // Zero is lifted to 1, so the draws 0..809 all give 1, while 20000 / 405 gives 49.
        const int b = r / 405;
        return b > 80 ? 80 : (b == 0 ? 1 : b);
    }
    case kRuleNone:
        break;
    }
    return 0;
}

int DrawValue(TransitionValueRule rule)
{
    return rule == kRuleNone ? 0 : ApplyRandomRule(rule, Rand());
}

// The text of the named child at the cursor's level; false when no such child follows.
bool FindValue(CTagDocument& doc, const char* key, int& value)
{
    if (!doc.FindNext(key)) return false;
    value = Atoi(doc.GetText());
    return true;
}

bool AppendValue(CTagDocument& doc, const char* key, int value)
{
    return doc.AppendElement(key, std::to_string(value), false, true);
}

} // namespace

const char* TransitionSettingName(int type)
{
    const CTransitionType* row = FindTransitionType(type);
    return row ? row->m_pszSettingName : nullptr;
}

std::pair<int, int> DefaultTransitionValues(int type)
{
    const CTransitionStorage* info = FindStorage(type);
    if (!info) return {0, 0};
    return {info->m_nFirstDefault, info->m_nSecondDefault};
}

std::pair<int, int> RandomTransitionValues(int type)
{
    const CTransitionStorage* info = FindStorage(type);
    if (!info) return {0, 0};
    if (info->m_bSecondDrawnFirst) {
        // The draw order decides which random number each value receives; the local forces the
        // second value to be drawn first, as Polygon needs for its direction.
        const int second = DrawValue(info->m_secondRule);
        return {DrawValue(info->m_firstRule), second};
    }
    const int first = DrawValue(info->m_firstRule);
    return {first, DrawValue(info->m_secondRule)};
}

CTransitionParam::~CTransitionParam() = default;

bool CTransitionParam::Save(CTagDocument& doc) const
{
    const CTransitionStorage* info = FindStorage(m_nType);
    if (!info || !doc.AppendElement(kTransitionSettingElement, {}, false, false)) return false;
    bool ok = doc.WriteAttribute(kTransitionNameAttribute, TransitionSettingName(m_nType));
    if (!info->m_pszKey) return ok;
    const std::pair<int, int> values = GetValues();
    if (!info->HasTwoValues()) return ok && AppendValue(doc, info->m_pszKey, values.first);

    // The setting element must be current again afterwards, so the next Save appends after it.
    if (!doc.Enter()) return false;
    ok = ok && doc.AppendElement(info->m_pszKey, {}, false, false);
    ok = ok && AppendValue(doc, info->m_pszFirstKey, values.first);
    ok = ok && AppendValue(doc, info->m_pszSecondKey, values.second);
    // Leave stands before ok so that a failed append still returns the cursor to the setting
    // element.
    return doc.Leave() && ok;
}

bool CTransitionParam::Read(CTagDocument& doc)
{
    const CTransitionStorage* info = FindStorage(m_nType);
    if (!info) return false;
    if (!info->m_pszKey) return true;
    // Locals collect the values first, so a failed search leaves the object as it was.
    int first = 0;
    int second = 0;
    if (!doc.Enter() || !doc.FindNext(info->m_pszKey)) return false;
    if (info->HasTwoValues()) {
        // The search runs forward from the cursor, so the first key must be stored before the
        // second.
        if (!doc.Enter() || !FindValue(doc, info->m_pszFirstKey, first) ||
            !FindValue(doc, info->m_pszSecondKey, second))
            return false;
        doc.Leave();
    } else {
        first = Atoi(doc.GetText());
    }
    doc.Leave();
    SetValues(first, second);
    return true;
}

bool CTransitionParam::Edit()
{
    const CTransitionType* row = FindTransitionType(m_nType);
    if (!row || !row->IsConcrete()) return false;
    // A single load gives the null test and the call the same pointer, even if the slot changes in
    // between.
    TransitionEditHandler handler = row->m_pfnSettingsDialog.load();
    return handler && handler(*this);
}

void CTransitionParam::InitValues(bool random)
{
    const std::pair<int, int> values =
        random ? RandomTransitionValues(m_nType) : DefaultTransitionValues(m_nType);
    // Runs from the concrete class's constructor body, where the virtual call already reaches that
    // class's SetValues; from the base constructor it would reach the empty one.
    SetValues(values.first, values.second);
}

void CTransitionParam::InitFromTemplate(const CTransitionParam& other)
{
    const std::pair<int, int> values =
        other.GetType() == m_nType ? other.GetValues() : RandomTransitionValues(m_nType);
    SetValues(values.first, values.second);
}

void CTransitionParam::InitFromElement(CTagDocument& doc)
{
    if (!Read(doc)) throw false;
}
