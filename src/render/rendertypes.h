#pragma once

#include "model/imageeffects.h"

#include <QString>
#include <cstdint>
#include <vector>

class CTransitionParam;

// What a render needs of a slideshow, copied when the render starts: the pages stay usable (and may
// change the project) while a video is being made, so the render never reads the live model.

// What a render, a preview or a make-video run came to. The numbers are the program's own (the log
// writes them); any other nonzero value is the encoder's own failure code, passed on unchanged.
inline constexpr int kRunSucceeded = 0;
inline constexpr int kRunFailed = 1;
inline constexpr int kRunStopped = 2;

// RenderMode
enum RenderMode : int
{
    kRenderTransitionPreview = 0,
    kRenderSlideshowPreview = 1,
    kRenderEncode = 2
};

// A transition as CTransitionParam::GetValues() gives it: type, first value, second value.
struct CRenderTransition
{
    int m_nType = 0;
    int m_nValue1 = 0;
    int m_nValue2 = 0;
};

// The render's copy of a picture's transition object; a missing object renders nothing.
CRenderTransition MakeRenderTransition(const CTransitionParam* param);

struct CRenderPicture
{
    QString m_strTempFile;                  // working copy: the file that is rendered
    int m_nSingleEffect = kImageEffectNone; // single-image motion effect id
    int m_nStillTime = 3;                   // seconds
    int m_nTransitionTime = 2;              // seconds
    CRenderTransition m_transition;
};

struct CRenderSlideshow
{
    std::vector<CRenderPicture> m_pictures;
};

// What the transition preview asks for (mode 0).
struct CTransitionPreviewRequest
{
    int m_nFrameRateIndex = 0; // FrameRateTable index, paced by PreviewFps
    int m_nAspectRatio = 0;    // 0: 224x168, 1: 224x126
    QString m_strFirstPicture;
    QString m_strSecondPicture;
    int m_nSingleEffect = kImageEffectNone; // "random" must be resolved by the caller
    int m_nStillTime = 0;
    CRenderTransition m_transition;
    int m_nTransitionTime = 2;
    uint32_t m_clrBackground = 0xFF000000;
};
