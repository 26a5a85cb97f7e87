/*
 * Keeps how a picture is shown (times, motion effect, transition, folders) and moves it between
 * settings and the project's tag document. A setting's element encloses the effect's, which in
 * turn encloses the transition's, and Write and Read walk down and up this nesting in the same
 * order. Random choices may stand in a setting that serves as a template; copying or reading an
 * effect replaces them with concrete ones.
 */
#include "model/slideeffect.h"

#include "model/imageeffects.h"
#include "model/picturerecord.h"
#include "model/tagdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "model/transitiontypes.h"
#include "platform/apppath.h"
#include "tmmodules/framerates.h"

float FrameRateOf(int frameRateIndex)
{
    return FrameRateRow(frameRateIndex).fps;
}

// A transition exists from the start because Transition and Write use the pointer without a null
// check.
CSlideEffect::CSlideEffect() : m_pTransition(CreateDefaultTransitionParam(false)) {}

CSlideEffect::~CSlideEffect() = default;

void CSlideEffect::CopyFrom(const CSlideEffect& other)
{
    m_nStillTime = other.m_nStillTime;
    m_nTransitionTime = other.m_nTransitionTime;
    m_nEffectKind = other.m_nEffectKind;
    m_nSingleEffect = PickImageEffect(m_nEffectKind);
    SetTransition(ResolveTransitionParam(other.m_pTransition.get()));
}

// The random transition is stored as such here and becomes concrete in CopyFrom, so each picture
// that copies this effect gets a draw of its own.
void CSlideEffect::ApplyRandomFlags(bool randomImageEffect, bool randomTransition)
{
    m_nEffectKind = randomImageEffect ? IMAGE_EFFECT_KIND_PAN_ZOOM_ROTATE : IMAGE_EFFECT_KIND_NONE;
    m_nSingleEffect = PickImageEffect(m_nEffectKind);
    if (randomTransition)
        SetTransition(std::make_unique<CTransitionRandomParam>(true));
    else
        SetTransition(std::make_unique<CTransitionAlphaParam>(true));
}

void CSlideEffect::SetTransition(std::unique_ptr<CTransitionParam> transition)
{
    if (transition) m_pTransition = std::move(transition);
}

void CSlideEffect::Write(CTagDocument& doc) const
{
    doc.AppendElement(kEffectElement);
    doc.Enter();
    WriteFields(doc, EffectFields(), *this);
    m_pTransition->Save(doc);
    doc.Leave();
}

// A missing or unreadable element fails the whole read. A type name that is not known does not:
// the picture still loads, with the default transition and the flag set.
bool CSlideEffect::ReadTransition(CTagDocument& doc)
{
    if (!doc.FindNext(kTransitionSettingElement)) return false;
    const int type = TransitionTypeFromSettingName(doc.ReadAttribute(kTransitionNameAttribute));
    if (type < 0) {
        // A transition this program does not know: the picture gets the default one.
        SetTransition(CreateDefaultTransitionParam(false));
        m_bUnknownTransition = true;
        return true;
    }
    std::unique_ptr<CTransitionParam> transition = ReadTransitionElement(doc, type);
    if (!transition) return false;
    // Pictures hold concrete transitions only; the renderers draw nothing for a random one.
    if (transition->GetType() == TRANSITION_RANDOM)
        transition = ResolveTransitionParam(transition.get());
    else
        ClampTransitionValues(*transition);
    SetTransition(std::move(transition));
    return true;
}

bool CSlideEffect::Read(CTagDocument& doc)
{
    // Cleared first, so that the flag of an earlier Read does not outlast it.
    m_bUnknownTransition = false;
    if (!doc.FindNext(kEffectElement) || !doc.Enter()) return false;
    if (!ReadFields(doc, EffectFields(), *this, true)) return false;
    if (!ReadTransition(doc)) return false;
    doc.Leave();
    return true;
}

CSlideSetting::CSlideSetting()
    : m_strTempFolder(JoinPath(QStringLiteral("p:"), QStringLiteral("temp"))),
      m_strOutputFolder(JoinPath(QStringLiteral("p:"), QStringLiteral("dvd")))
{
}

// The effect is copied by its own CopyFrom, which draws anew, so two copies of one setting can
// differ in motion effect and transition.
void CSlideSetting::CopyFrom(const CSlideSetting& other)
{
    m_nFrameRateIndex = other.m_nFrameRateIndex;
    m_effect.CopyFrom(other.m_effect);
    m_strTempFolder = other.m_strTempFolder;
    m_strOutputFolder = other.m_strOutputFolder;
}

// Only the two paths change; creating the folders is the caller's step, and m_strWorkingFolder
// stays as it was.
void CSlideSetting::SetFolders(const QString& folder)
{
    m_strTempFolder = JoinPath(folder, QStringLiteral("temp"));
    m_strOutputFolder = JoinPath(folder, QStringLiteral("Output"));
}

void CSlideSetting::Write(CTagDocument& doc) const
{
    doc.AppendElement(kSettingElement);
    doc.Enter();
    WriteFields(doc, SettingFields(), *this);
    // The effect follows the fields, the order in which Read asks for them.
    m_effect.Write(doc);
    doc.Leave();
}

bool CSlideSetting::Read(CTagDocument& doc)
{
    if (!doc.FindNext(kSettingElement) || !doc.Enter()) return false;
    if (!ReadFields(doc, SettingFields(), *this, true)) return false;
    if (!m_effect.Read(doc)) return false;
    doc.Leave();
    return true;
}
