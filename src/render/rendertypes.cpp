/*
 * Copies a transition's type and two values into a plain struct; null gives type -1.
 */
#include "render/rendertypes.h"

#include "model/transitionparam.h"

CRenderTransition MakeRenderTransition(const CTransitionParam* param)
{
    if (!param) return {-1, 0, 0};
    const auto [first, second] = param->GetValues();
    return {param->GetType(), first, second};
}
