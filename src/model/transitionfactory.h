#pragma once

#include "model/transitionparam.h"

#include <memory>
#include <string>

class CTagDocument;

// A new object of a type 0..17 with random values; 18 first draws a concrete type. Null for any other
// type.
std::unique_ptr<CTransitionParam> CreateTransitionParam(int type);
// CreateTransitionParam(random ? 18 : 0).
std::unique_ptr<CTransitionParam> CreateDefaultTransitionParam(bool random);
// A concrete object from a template: a copy of its values, or for a random template a transition of
// a random type with random values. Null for a null template.
std::unique_ptr<CTransitionParam> ResolveTransitionParam(const CTransitionParam* templ);

// The type whose stored NAME text equals the name exactly; -1 when none does.
int TransitionTypeFromSettingName(const std::string& name);
// The object of a type 0..18 read from the current TRANSITION_EFFECT_SETTING element. Null for any
// other type or when a key element is missing (the cursor then stays inside the element).
std::unique_ptr<CTransitionParam> ReadTransitionElement(CTagDocument& doc, int type);

// Finds the next TRANSITION_EFFECT_SETTING on the cursor's level and reads it into `param`.
// No such element: false, `param` untouched. A NAME that names no class or a missing key element:
// false, and `param` holds a default Alpha transition, so a picture is never left without one.
bool ReadTransitionParam(CTagDocument& doc, std::unique_ptr<CTransitionParam>& param);
