#include "model/imageeffects.h"

#include "platform/crtrand.h"

// The ids and draws the files and the effect kinds are written for.
static_assert(kImageEffectNone == 20 && kImageEffectRandom == 21 && kImageEffectCount == 22);
static_assert(RandDivisor(kPanEffectCount) == 4095);
static_assert(RandDivisor(kPanEffectCount + kZoomEffectCount) == 1820);
static_assert(RandDivisor(kImageEffectNone) == 1638);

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

int PickImageEffect(int kind)
{
    switch (kind) {
    case IMAGE_EFFECT_KIND_NONE:
        return kImageEffectNone;
    case IMAGE_EFFECT_KIND_PAN:
        return RandIndex(kPanEffectCount);
    case IMAGE_EFFECT_KIND_PAN_ZOOM:
        return RandIndex(kPanEffectCount + kZoomEffectCount);
    case IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE:
        return RandIndex(kImageEffectNone);
    default:
        return kind;
    }
}
