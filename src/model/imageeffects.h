#pragma once

// The single-image motion effects by id: the pans, then the zooms (in, then out), then the two
// zoom-and-turns, then none and random.
constexpr int kPanEffectCount = 8;    // ids 0..7
constexpr int kZoomEffectCount = 10;  // ids 8..17
constexpr int kRotateEffectCount = 2; // ids 18..19
constexpr int kImageEffectNone = kPanEffectCount + kZoomEffectCount + kRotateEffectCount;
constexpr int kImageEffectRandom = kImageEffectNone + 1;
constexpr int kImageEffectCount = kImageEffectRandom + 1;
extern const char* const ImageEffectNameTable[kImageEffectCount];

// ImageEffectKind: the range a motion effect is drawn from.
enum ImageEffectKind : int
{
    IMAGE_EFFECT_KIND_NONE = 0,
    IMAGE_EFFECT_KIND_PAN = 1,             // ids 0..7
    IMAGE_EFFECT_KIND_PAN_ZOOM = 2,        // ids 0..17
    IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE = 3, // ids 0..19
};
constexpr int kImageEffectKindCount = 4;
extern const char* const ImageEffectKindTable[kImageEffectKindCount];

// A motion effect id for a kind, drawn anew on every call; a value that is no kind comes back unchanged.
int PickImageEffect(int kind);
