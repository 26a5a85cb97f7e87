#include "app/pages/effects/effectcovers.h"

#include <QPainter>

// The "EffectCover" folder's pictures: Random and each transition type.
static_assert(kEffectCoverCount == 19);

std::array<QImage, kEffectCoverCount> EffectCoverBitmaps;

namespace {

// A light frame with a darker band, so an unpainted cover still reads as "a transition".
QImage PlaceholderCover()
{
    QImage cover(kEffectCoverWidth, kEffectCoverHeight, QImage::Format_RGB32);
    cover.fill(QColor(0xE8, 0xEC, 0xF2));
    QPainter p(&cover);
    p.fillRect(QRect(0, kEffectCoverHeight / 2 - 6, kEffectCoverWidth, 12), QColor(0xB8, 0xC4, 0xD6));
    p.setPen(QColor(0x90, 0x9C, 0xB0));
    p.drawRect(0, 0, kEffectCoverWidth - 1, kEffectCoverHeight - 1);
    return cover;
}

} // namespace

void LoadEffectCoverBitmaps(const CTransitionEffectSet& effects)
{
    for (int i = 0; i < kEffectCoverCount; ++i) {
        QImage cover(effects.GetCoverPath(i));
        if (cover.isNull())
            cover = PlaceholderCover();
        else
            cover = cover.convertToFormat(QImage::Format_RGB32);
        EffectCoverBitmaps[size_t(i)] = cover;
    }
}

const QImage* EffectCoverForType(int transitionType)
{
    // The random type has the Random cover; a picture never keeps it, but the default setting may.
    const int index = CTransitionEffectSet::IndexOfType(transitionType);
    return index < 0 ? nullptr : &EffectCoverBitmaps[size_t(index)];
}
