#pragma once

#include "model/imageeffects.h"

#include <QPointer>
#include <QString>
#include <cstdint>

class CPreviewArea;
class CProjectDocument;
class CSlideshow;
class CTransitionParam;

// What a transition preview asks for. Owned by the page or dialog that starts the preview; the
// preview copies what it needs when it starts, so the owner may change or delete the request (and
// its transition object) at any time.
struct CTransitionPreviewArgs
{
    int m_nFrameRateIndex = 0; // FrameRateTable index, paced by PreviewFps
    int m_nAspectRatio = 0;    // 0: frame 224x168; 1: 224x126
    QString m_strFirstPicture;
    QString m_strSecondPicture;
    int m_nSingleEffect = kImageEffectNone;    // "random" is replaced in the request when the preview starts
    int m_nStillTime = 0;                      // seconds of the second picture after its transition
    CTransitionParam* m_pTransition = nullptr; // not owned; none renders no transition
    int m_nTransitionTime = 2;                 // seconds
    QPointer<CPreviewArea> m_pArea;            // where the frames are shown
    uint32_t m_clrBackground = 0xFF000000;
};

// What a slideshow preview asks for; owned by the slideshow preview area.
struct CSlideshowPreviewArgs
{
    int m_nFrameRateIndex = 0;
    CSlideshow* m_pSlideshow = nullptr; // copied when the preview starts
    // Whose music plays with the preview (its first slideshow's); none plays none. Not owned: the
    // document outlives the area that asks.
    CProjectDocument* m_pDocument = nullptr;
    QPointer<CPreviewArea> m_pArea;
    uint32_t m_clrBackground = 0xFF000000;
    int m_nWidth = 224;
    int m_nHeight = 168; // 126 when the aspect setting is 16:9
};
