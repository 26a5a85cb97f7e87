/*
 * Holds the texts of the image effects, draws an effect number for a chosen kind, and makes
 * transitions by number, from a template or from a stored element. Draws cut the range of Rand(),
 * 0..32767, into equal slices and fold the few leftover values into the last result. Transition
 * objects come from the factory functions in TransitionTypeTable, with the index range-checked
 * before each lookup.
 */
#include "model/transitionnames.h"

#include "model/tagdocument.h"
#include "model/transitiontypes.h"
#include "platform/crtrand.h"

#include <new>

// PickImageEffect depends on this order: 0..7 pan, 8..17 zoom, 18..19 zoom and rotate. Inserting
// an entry shifts its ranges.
const char* const ImageEffectNameTable[kImageEffectCount] = {
    "pan from left to right",
    "pan from right to left",
    "pan from left-down to right-up",
    "pan from right-up to left-down",
    "pan from left-up to right-down",
    "pan from right-down to left-up",
    "pan from up to down",
    "pan from down to up",
    "zoom center in",
    "zoom left-up in",
    "zoom right-up in",
    "zoom left-down in",
    "zoom right-down in",
    "zoom center out",
    "zoom left-up out",
    "zoom right-up out",
    "zoom left-down out",
    "zoom right-down out",
    "zoom in and rotate",
    "zoom out and rotate",
    "none",
    "random",
};

const char* const ImageEffectKindTable[kImageEffectKindCount] = {"None", "Pan", "Pan/Zoom",
                                                                 "Pan/Zoom/Rotate"};

namespace {

bool IsConcreteType(int type)
{
    return type >= 0 && type < TRANSITION_RANDOM;
}

int DrawTransitionType()
{
    // 32767 / 1820 is 18, one past the last concrete type, so the draws 32760..32767 become 17 and
    // no second draw is needed.
    const int type = Rand() / 1820;
    return type == TRANSITION_RANDOM ? TRANSITION_RANDOM - 1 : type;
}

int DrawCapped(int divisor, int cap)
{
    const int value = Rand() / divisor;
    return value > cap ? cap : value;
}

} // namespace

int PickImageEffect(int kind)
{
    switch (kind) {
    case IMAGE_EFFECT_KIND_NONE:
        return kImageEffectNone;
    case IMAGE_EFFECT_KIND_PAN:
        // 4095 * 8 is 32760, so draws from there up give 8 and are capped to 7, the last pan.
        return DrawCapped(4095, 7);
    case IMAGE_EFFECT_KIND_PAN_ZOOM:
        return DrawCapped(1820, 17);
    case IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE:
        // Twenty slices of 1638 give 0..19, which adds both rotating zooms and stops short of
        // "none" and "random".
        return DrawCapped(1638, 19);
    default:
        return kind;
    }
}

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
    // A drawn type 0..17 differs from the template's 18, so InitFromTemplate takes random values
    // instead of copying.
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
        return nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

bool ReadTransitionParam(CTagDocument& doc, std::unique_ptr<CTransitionParam>& param)
{
    if (!doc.FindNext(kTransitionSettingElement)) return false;
    const int type = TransitionTypeFromSettingName(doc.ReadAttribute(kTransitionNameAttribute));
    // The old object is released here even when reading fails, so pointers to it must not be kept
    // across the call.
    param = ReadTransitionElement(doc, type);
    if (param) return true;
    // The renderers and copies need an object in every effect record.
    param = std::make_unique<CTransitionAlphaParam>(false);
    return false;
}
