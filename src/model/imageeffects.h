#pragma once

#include <array>
#include <iterator>

// ImageEffectKind: the range a motion effect is drawn from.
enum ImageEffectKind : int
{
    IMAGE_EFFECT_KIND_NONE = 0,
    IMAGE_EFFECT_KIND_PAN = 1,             // the pans
    IMAGE_EFFECT_KIND_PAN_ZOOM = 2,        // the pans and the zooms
    IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE = 3, // every motion effect
};
constexpr int kImageEffectKindCount = 4;
extern const char* const ImageEffectKindTable[kImageEffectKindCount];

// What an effect does. The motion groups come in kind order: kind k draws the motion groups below k.
enum class ImageEffectGroup : int
{
    Pan,
    Zoom,       // in or out, from the centre or a corner
    ZoomRotate, // a zoom that turns
    Still,      // "none"
    Random,     // replaced by a drawn effect before rendering; no motion of its own
};

// One single-image motion effect. The id is what project files store, so a row never moves; the
// render keys its motions by the same id.
struct CImageEffect
{
    int m_nId;
    const char* m_pszName; // shown in the detail list, the storyboard tooltip and the effect combo boxes
    ImageEffectGroup m_group;
};

inline constexpr CImageEffect ImageEffectTable[] = {
    {0, "pan from left to right", ImageEffectGroup::Pan},
    {1, "pan from right to left", ImageEffectGroup::Pan},
    {2, "pan from left-down to right-up", ImageEffectGroup::Pan},
    {3, "pan from right-up to left-down", ImageEffectGroup::Pan},
    {4, "pan from left-up to right-down", ImageEffectGroup::Pan},
    {5, "pan from right-down to left-up", ImageEffectGroup::Pan},
    {6, "pan from up to down", ImageEffectGroup::Pan},
    {7, "pan from down to up", ImageEffectGroup::Pan},
    {8, "zoom center in", ImageEffectGroup::Zoom},
    {9, "zoom left-up in", ImageEffectGroup::Zoom},
    {10, "zoom right-up in", ImageEffectGroup::Zoom},
    {11, "zoom left-down in", ImageEffectGroup::Zoom},
    {12, "zoom right-down in", ImageEffectGroup::Zoom},
    {13, "zoom center out", ImageEffectGroup::Zoom},
    {14, "zoom left-up out", ImageEffectGroup::Zoom},
    {15, "zoom right-up out", ImageEffectGroup::Zoom},
    {16, "zoom left-down out", ImageEffectGroup::Zoom},
    {17, "zoom right-down out", ImageEffectGroup::Zoom},
    {18, "zoom in and rotate", ImageEffectGroup::ZoomRotate},
    {19, "zoom out and rotate", ImageEffectGroup::ZoomRotate},
    {20, "none", ImageEffectGroup::Still},
    {21, "random", ImageEffectGroup::Random},
};
constexpr int kImageEffectCount = int(std::size(ImageEffectTable));

// The id of the one effect of a group that has only one ("none", "random").
constexpr int ImageEffectIdOf(ImageEffectGroup group)
{
    for (const CImageEffect& effect : ImageEffectTable)
        if (effect.m_group == group) return effect.m_nId;
    return -1;
}
constexpr int kImageEffectNone = ImageEffectIdOf(ImageEffectGroup::Still);
constexpr int kImageEffectRandom = ImageEffectIdOf(ImageEffectGroup::Random);

// Whether a kind draws an effect of the group.
constexpr bool KindDrawsGroup(int kind, ImageEffectGroup group)
{
    return group <= ImageEffectGroup::ZoomRotate && int(group) < kind;
}
// How many effects a kind draws among.
constexpr int ImageEffectDrawCount(int kind)
{
    int count = 0;
    for (const CImageEffect& effect : ImageEffectTable)
        count += KindDrawsGroup(kind, effect.m_group) ? 1 : 0;
    return count;
}
// The index-th effect a kind draws, in id order; -1 past the last.
constexpr int DrawnImageEffect(int kind, int index)
{
    for (const CImageEffect& effect : ImageEffectTable)
        if (KindDrawsGroup(kind, effect.m_group) && index-- == 0) return effect.m_nId;
    return -1;
}
// The effects with motion of their own.
constexpr int kMotionEffectCount = ImageEffectDrawCount(IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE);

// The names by id.
inline constexpr auto ImageEffectNameTable = [] {
    std::array<const char*, kImageEffectCount> names{};
    for (const CImageEffect& effect : ImageEffectTable)
        names[size_t(effect.m_nId)] = effect.m_pszName;
    return names;
}();

// The name of an id; "" for an id no row has (a hand-edited file).
constexpr const char* ImageEffectName(int id)
{
    return id >= 0 && id < kImageEffectCount ? ImageEffectNameTable[size_t(id)] : "";
}

// A motion effect id for a kind, drawn anew on every call; a value that is no kind comes back unchanged.
int PickImageEffect(int kind);
