#pragma once

#include "model/effectset.h"

#include <QImage>
#include <array>

// One cover per entry of the effect set.
inline constexpr int kEffectCoverCount = CTransitionEffectSet::kCount;
inline constexpr int kEffectCoverWidth = 80;
inline constexpr int kEffectCoverHeight = 60;

// The transition covers, index 0 Random and t + 1 for transition type t; filled by the effect
// thumbnail list, drawn by the storyboard. UI thread.
extern std::array<QImage, kEffectCoverCount> EffectCoverBitmaps;

// Each cover from the effect set's cover file when it loads, else a plain placeholder.
void LoadEffectCoverBitmaps(const CTransitionEffectSet& effects);
// The cover of a transition type (Random for the random type); null for an unknown type.
const QImage* EffectCoverForType(int transitionType);
