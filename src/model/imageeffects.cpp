#include "model/imageeffects.h"

#include "platform/crtrand.h"
#include "tmmodules/tablerows.h"

namespace {

// Whether a kind draws exactly the ids 0..count-1, so that a draw's index is the id.
constexpr bool DrawsFromZero(int kind, int count)
{
    if (ImageEffectDrawCount(kind) != count) return false;
    for (int i = 0; i < count; ++i)
        if (DrawnImageEffect(kind, i) != i) return false;
    return true;
}

} // namespace

// The ids project files store, and the draws the effect kinds are written for.
static_assert(KeysAreRowNumbers(ImageEffectTable, &CImageEffect::m_nId));
static_assert(kImageEffectNone == 20 && kImageEffectRandom == 21 && kImageEffectCount == 22);
static_assert(DrawsFromZero(IMAGE_EFFECT_KIND_PAN, 8) && RandDivisor(8) == 4095);
static_assert(DrawsFromZero(IMAGE_EFFECT_KIND_PAN_ZOOM, 18) && RandDivisor(18) == 1820);
static_assert(DrawsFromZero(IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE, 20) && RandDivisor(20) == 1638);
static_assert(ImageEffectDrawCount(IMAGE_EFFECT_KIND_NONE) == 0);

const char* const ImageEffectKindTable[kImageEffectKindCount] = {"None", "Pan", "Pan/Zoom",
                                                                 "Pan/Zoom/Rotate"};

int PickImageEffect(int kind)
{
    if (kind == IMAGE_EFFECT_KIND_NONE) return kImageEffectNone;
    if (kind < IMAGE_EFFECT_KIND_NONE || kind >= kImageEffectKindCount) return kind;
    return DrawnImageEffect(kind, RandIndex(ImageEffectDrawCount(kind)));
}
