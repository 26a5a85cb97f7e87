#pragma once

#include "model/imageeffects.h"
#include "model/transitionparam.h"

#include <QString>
#include <memory>

class CTagDocument;
class CTransitionParam;

// Frames per second of a frame-rate index (FrameRateTable); an index outside the table counts as 0.
float FrameRateOf(int frameRateIndex);

// Bounds that stored values are held to when read: what the program's own controls can set, and
// small enough that no frame count can overflow.
inline constexpr int kMaxStillTime = 200;
inline constexpr int kMaxTransitionTime = 10;

// Still time, motion effect and the transition into the picture.
class CSlideEffect
{
public:
    CSlideEffect();
    ~CSlideEffect();
    CSlideEffect(const CSlideEffect&) = delete;
    CSlideEffect& operator=(const CSlideEffect&) = delete;

    // Copies the times and the kind, draws the motion effect again from the kind and takes a
    // resolved copy of the other's transition (a Random one becomes a concrete random type).
    void CopyFrom(const CSlideEffect& other);
    void ApplyRandomFlags(bool randomImageEffect, bool randomTransition);
    // Replaces the transition; a null object is ignored, so the effect always holds one.
    void SetTransition(std::unique_ptr<CTransitionParam> transition);
    CTransitionParam& Transition() const { return *m_pTransition; }

    void Write(CTagDocument& doc) const;
    // False at the first missing key (the values read before it stay) or an unreadable transition
    // (the old transition stays). Values are held to their bounds.
    bool Read(CTagDocument& doc);

    std::unique_ptr<CTransitionParam> m_pTransition;
    int m_nTransitionTime = 2;
    int m_nSingleEffect = kImageEffectNone;
    int m_nStillTime = 3;
    int m_nEffectKind = IMAGE_EFFECT_KIND_NONE;
    // Set by Read when the stored transition named no known class (the default one stands in).
    bool m_bUnknownTransition = false;

private:
    bool ReadTransition(CTagDocument& doc);
};

// A picture's setting: frame-rate index, folders and the effect.
class CSlideSetting
{
public:
    CSlideSetting();
    CSlideSetting(const CSlideSetting&) = delete;
    CSlideSetting& operator=(const CSlideSetting&) = delete;

    // Everything but the working folder.
    void CopyFrom(const CSlideSetting& other);
    // temp := folder/temp, output := folder/Output.
    void SetFolders(const QString& folder);
    void SetFrameRateIndex(int index) { m_nFrameRateIndex = index; }

    void Write(CTagDocument& doc) const;
    bool Read(CTagDocument& doc);

    int m_nFrameRateIndex = 0;
    CSlideEffect m_effect;
    QString m_strWorkingFolder;
    QString m_strTempFolder;
    QString m_strOutputFolder;
};
