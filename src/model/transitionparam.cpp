#include "model/transitionparam.h"

#include "model/tagdocument.h"
#include "platform/crtrand.h"
#include "platform/textnum.h"

#include <algorithm>
#include <atomic>
#include <string>

namespace {

enum RandomRule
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

// How one type is stored and what its values start as. A one-value type has only m_pszKey (the
// element holding the value); a two-value type stores its values inside m_pszKey under the two
// value keys, in value order.
struct TransitionParamInfo
{
    const char* m_pszName;
    const char* m_pszKey;
    const char* m_pszFirstKey;
    const char* m_pszSecondKey;
    int m_nFirstDefault;
    int m_nSecondDefault;
    RandomRule m_firstRule;
    RandomRule m_secondRule;
    bool m_bSecondDrawnFirst;

    bool HasTwoValues() const { return m_pszSecondKey != nullptr; }
};

// By TransitionType.
const TransitionParamInfo ParamInfoTable[kTransitionTypeCount] = {
    {"TRANSITION_EFFECT_ALPHA", "TRANSITION_EFFECT_ALPHA_PARAM", nullptr, nullptr, 0, 0, kRuleThree,
     kRuleNone, false},
    {"TRANSITION_EFFECT_ACCORDION", "TRANSITION_EFFECT_ACCORDION_PARAM", nullptr, nullptr, 0, 0, kRuleTwo,
     kRuleNone, false},
    {"TRANSITION_EFFECT_BLIND", "TRANSITION_EFFECT_BLIND_PARAM", "TRANSITION_EFFECT_BLIND_PARAM_DIRECTION",
     "TRANSITION_EFFECT_BLIND_WINDOW_NUMBER", 0, 8, kRuleTwo, kRuleWindows, false},
    {"TRANSITION_EFFECT_CIRCLE", "TRANSITION_EFFECT_CIRCLE_PARAM", "TRANSITION_EFFECT_CIRCLE_PARAM_DIRECTION",
     "TRANSITION_EFFECT_CIRCLE_WIDTH", 0, 40, kRuleTwo, kRuleBand, false},
    {"TRANSITION_EFFECT_CLOCK", "TRANSITION_EFFECT_CLOCK_PARAM", "TRANSITION_EFFECT_CLOCK_FINGER_NUMBER",
     "TRANSITION_EFFECT_CLOCK_PARAM_USE_SMOOTH", 2, 1, kRuleThree, kRuleFlag, false},
    {"TRANSITION_EFFECT_CUBE_FLY", "TRANSITION_EFFECT_CUBE_FLY_PARAM", nullptr, nullptr, 0, 0, kRuleFour,
     kRuleNone, false},
    {"TRANSITION_EFFECT_DIAGONAL_SWEEP", "TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM",
     "TRANSITION_EFFECT_DIAGONAL_SWEEP_DIRECTION", "TRANSITION_EFFECT_DIAGONAL_SWEEP_PARAM_WIDTH", 0, 40,
     kRuleTwo, kRuleBand, false},
    {"TRANSITION_EFFECT_DOOR", "TRANSITION_EFFECT_DOOR_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone,
     false},
    {"TRANSITION_EFFECT_FLIP", "TRANSITION_EFFECT_FLIP_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone,
     false},
    {"TRANSITION_EFFECT_FLY", "TRANSITION_EFFECT_FLY_PARAM", nullptr, nullptr, 1, 0, kRuleTwo, kRuleNone,
     false},
    {"TRANSITION_EFFECT_POLYGON", "TRANSITION_EFFECT_POLYGON_PARAM", "TRANSITION_EFFECT_POLYGON_PARAM_NUMBER",
     "TRANSITION_EFFECT_POLYGON_DIRECTION", 7, 0, kRuleCorners, kRuleTwo, true},
    {"TRANSITION_EFFECT_ROTATE_IN", "TRANSITION_EFFECT_ROTATE_IN_PARAM", nullptr, nullptr, 0, 0, kRuleTwo,
     kRuleNone, false},
    {"TRANSITION_EFFECT_SHUTTER", "TRANSITION_EFFECT_SHUTTER_PARAM", "TRANSITION_EFFECT_SHUTTER_DIRECTION",
     "TRANSITION_EFFECT_SHUTTER_PARAM_WIDTH", 0, 40, kRuleTwo, kRuleBand, false},
    {"TRANSITION_EFFECT_SPIN", "TRANSITION_EFFECT_SPIN", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone, false},
    {"TRANSITION_EFFECT_SWEEP", "TRANSITION_EFFECT_SWEEP_PARAM", "TRANSITION_EFFECT_SWEEP_DIRECTION",
     "TRANSITION_EFFECT_SWEEP_PARAM_WIDTH", 0, 40, kRuleFour, kRuleBand, false},
    {"TRANSITION_EFFECT_TWIST", "TRANSITION_EFFECT_TWIST_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone,
     false},
    {"TRANSITION_EFFECT_WIPE", "TRANSITION_EFFECT_WIPE_PARAM", "TRANSITION_EFFECT_WIPE_DIRECTION",
     "TRANSITION_EFFECT_WIPE_PARAM_PUSH", 0, 1, kRuleFour, kRuleFlag, false},
    {"TRANSITION_EFFECT_ZOOM", "TRANSITION_EFFECT_ZOOM_PARAM", nullptr, nullptr, 0, 0, kRuleTwo, kRuleNone,
     false},
    {"TRANSITION_EFFECT_RANDOM", nullptr, nullptr, nullptr, 0, 0, kRuleNone, kRuleNone, false},
};

const TransitionParamInfo* FindParamInfo(int type)
{
    if (type < 0 || type >= kTransitionTypeCount) return nullptr;
    return &ParamInfoTable[type];
}

// Truncating division as the rules are written; r is 0..32767.
int ApplyRandomRule(RandomRule rule, int r)
{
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
        const int b = r / 405;
        return b > 80 ? 80 : (b == 0 ? 1 : b);
    }
    case kRuleNone:
        break;
    }
    return 0;
}

int DrawValue(RandomRule rule)
{
    return rule == kRuleNone ? 0 : ApplyRandomRule(rule, Rand());
}

std::atomic<TransitionEditHandler> g_editHandler{nullptr};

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
    const TransitionParamInfo* info = FindParamInfo(type);
    return info ? info->m_pszName : nullptr;
}

void SetTransitionEditHandler(TransitionEditHandler handler)
{
    g_editHandler.store(handler);
}

std::pair<int, int> DefaultTransitionValues(int type)
{
    const TransitionParamInfo* info = FindParamInfo(type);
    if (!info) return {0, 0};
    return {info->m_nFirstDefault, info->m_nSecondDefault};
}

std::pair<int, int> RandomTransitionValues(int type)
{
    const TransitionParamInfo* info = FindParamInfo(type);
    if (!info) return {0, 0};
    if (info->m_bSecondDrawnFirst) {
        const int second = DrawValue(info->m_secondRule);
        return {DrawValue(info->m_firstRule), second};
    }
    const int first = DrawValue(info->m_firstRule);
    return {first, DrawValue(info->m_secondRule)};
}

CTransitionParam::~CTransitionParam() = default;

bool CTransitionParam::Save(CTagDocument& doc) const
{
    const TransitionParamInfo* info = FindParamInfo(m_nType);
    if (!info || !doc.AppendElement(kTransitionSettingElement, {}, false, false)) return false;
    bool ok = doc.WriteAttribute(kTransitionNameAttribute, info->m_pszName);
    if (!info->m_pszKey) return ok;
    const std::pair<int, int> values = GetValues();
    if (!info->HasTwoValues()) return ok && AppendValue(doc, info->m_pszKey, values.first);

    // The setting element must be current again afterwards, so the next Save appends after it.
    if (!doc.Enter()) return false;
    ok = ok && doc.AppendElement(info->m_pszKey, {}, false, false);
    ok = ok && AppendValue(doc, info->m_pszFirstKey, values.first);
    ok = ok && AppendValue(doc, info->m_pszSecondKey, values.second);
    return doc.Leave() && ok;
}

bool CTransitionParam::Read(CTagDocument& doc)
{
    const TransitionParamInfo* info = FindParamInfo(m_nType);
    if (!info) return false;
    if (!info->m_pszKey) return true;
    int first = 0;
    int second = 0;
    if (!doc.Enter() || !doc.FindNext(info->m_pszKey)) return false;
    if (info->HasTwoValues()) {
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
    TransitionEditHandler handler = g_editHandler.load();
    return m_nType != TRANSITION_RANDOM && handler && handler(*this);
}

void CTransitionParam::InitValues(bool random)
{
    const std::pair<int, int> values =
        random ? RandomTransitionValues(m_nType) : DefaultTransitionValues(m_nType);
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
