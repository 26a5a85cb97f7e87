/*
 * Turns a type number, a template or a stored element into a transition object through the factory
 * functions in TransitionTypeTable. The random type is swapped for a drawn concrete one when
 * creating or resolving, whereas reading accepts it as stored. A refused type, a failed allocation
 * or a missing key element comes back as null, and ReadTransitionParam replaces that null with an
 * Alpha object.
 */
#include "model/transitionfactory.h"

#include "model/tagdocument.h"
#include "model/transitiontypes.h"

#include <new>

namespace {

bool IsConcreteType(int type)
{
    // Guards the table index; 18 is excluded too, so a random type must be drawn before this test.
    return type >= 0 && type < TRANSITION_RANDOM;
}

} // namespace

std::unique_ptr<CTransitionParam> CreateTransitionParam(int type)
{
    if (type == TRANSITION_RANDOM) type = DrawTransitionType();
    if (!IsConcreteType(type)) return nullptr;
    try {
        return TransitionTypeTable[type].m_factory.m_pfnWithValues(true);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<CTransitionParam> CreateDefaultTransitionParam(bool random)
{
    return CreateTransitionParam(random ? TRANSITION_RANDOM : TRANSITION_ALPHA);
}

std::unique_ptr<CTransitionParam> ResolveTransitionParam(const CTransitionParam* templ)
{
    if (!templ) return nullptr;
    int type = templ->GetType();
    if (type == TRANSITION_RANDOM) type = DrawTransitionType();
    if (!IsConcreteType(type)) return nullptr;
    try {
        return TransitionTypeTable[type].m_factory.m_pfnFromTemplate(*templ);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

int TransitionTypeFromSettingName(const std::string& name)
{
    for (int type = 0; type < kTransitionTypeCount; ++type) {
        if (name == TransitionSettingName(type)) return type;
    }
    return -1;
}

std::unique_ptr<CTransitionParam> ReadTransitionElement(CTagDocument& doc, int type)
{
    if (type < 0 || type >= kTransitionTypeCount) return nullptr;
    try {
        return TransitionTypeTable[type].m_factory.m_pfnFromElement(doc);
    } catch (bool) {
        // InitFromElement throws false when a key element is missing, and that bool ends here as
        // null.
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool ReadTransitionParam(CTagDocument& doc, std::unique_ptr<CTransitionParam>& param)
{
    if (!doc.FindNext(kTransitionSettingElement)) return false;
    // An unknown NAME gives -1, which ReadTransitionElement turns into null, so it shares the
    // fallback below.
    const int type = TransitionTypeFromSettingName(doc.ReadAttribute(kTransitionNameAttribute));
    param = ReadTransitionElement(doc, type);
    if (param) return true;
    // The renderers and copies need an object in every effect record.
    param = std::make_unique<CTransitionAlphaParam>(false);
    return false;
}
