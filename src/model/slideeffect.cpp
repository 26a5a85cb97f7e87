#include "model/slideeffect.h"

#include "model/imageeffects.h"
#include "model/tagdocument.h"
#include "model/transitionfactory.h"
#include "model/transitionparam.h"
#include "model/transitiontypes.h"
#include "platform/apppath.h"
#include "platform/textnum.h"

#include <algorithm>

namespace {

std::string Number(int value)
{
    return std::to_string(value);
}

// FindNext of a key and its text through atoi; false when the key is missing.
bool ReadNumber(CTagDocument& doc, const char* key, int& value)
{
    if (!doc.FindNext(key)) return false;
    value = Atoi(doc.GetText());
    return true;
}

bool ReadString(CTagDocument& doc, const char* key, QString& value)
{
    if (!doc.FindNext(key)) return false;
    value = QString::fromStdString(doc.GetText());
    return true;
}

} // namespace

float FrameRateOf(int frameRateIndex)
{
    return FrameRateTable[frameRateIndex == 1 ? 1 : 0];
}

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
    doc.AppendElement("VEMU_EFFECT");
    doc.Enter();
    doc.AppendElement("SINGLE_EFFECT_TIME", Number(m_nStillTime));
    doc.AppendElement("SINGLE_EFFECT_ID", Number(m_nSingleEffect));
    doc.AppendElement("SINGLE_EFFECT_INIT_TYPE", Number(m_nEffectKind));
    doc.AppendElement("TRANSITIO_EFFECT_TIME", Number(m_nTransitionTime));
    m_pTransition->Save(doc);
    doc.Leave();
}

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
    m_bUnknownTransition = false;
    if (!doc.FindNext("VEMU_EFFECT") || !doc.Enter()) return false;
    int value = 0;
    if (!ReadNumber(doc, "SINGLE_EFFECT_TIME", value)) return false;
    m_nStillTime = std::clamp(value, 0, kMaxStillTime);
    if (!ReadNumber(doc, "SINGLE_EFFECT_ID", value)) return false;
    m_nSingleEffect = std::clamp(value, 0, kImageEffectCount - 1);
    if (!ReadNumber(doc, "SINGLE_EFFECT_INIT_TYPE", value)) return false;
    m_nEffectKind = std::clamp(value, 0, kImageEffectKindCount - 1);
    if (!ReadNumber(doc, "TRANSITIO_EFFECT_TIME", value)) return false;
    m_nTransitionTime = std::clamp(value, 0, kMaxTransitionTime);
    if (!ReadTransition(doc)) return false;
    doc.Leave();
    return true;
}

CSlideSetting::CSlideSetting()
    : m_strTempFolder(JoinPath(QStringLiteral("p:"), QStringLiteral("temp"))),
      m_strOutputFolder(JoinPath(QStringLiteral("p:"), QStringLiteral("dvd")))
{
}

void CSlideSetting::CopyFrom(const CSlideSetting& other)
{
    m_nFrameRateIndex = other.m_nFrameRateIndex;
    m_effect.CopyFrom(other.m_effect);
    m_strTempFolder = other.m_strTempFolder;
    m_strOutputFolder = other.m_strOutputFolder;
}

void CSlideSetting::SetFolders(const QString& folder)
{
    m_strTempFolder = JoinPath(folder, QStringLiteral("temp"));
    m_strOutputFolder = JoinPath(folder, QStringLiteral("Output"));
}

void CSlideSetting::Write(CTagDocument& doc) const
{
    doc.AppendElement("VEMU_SETTING");
    doc.Enter();
    doc.AppendElement("IS_NTSC", Number(m_nFrameRateIndex));
    doc.AppendElement("WOKRING_PATH", m_strWorkingFolder.toStdString());
    doc.AppendElement("TEMP_PATH", m_strTempFolder.toStdString());
    doc.AppendElement("OUTPUT_PATH", m_strOutputFolder.toStdString());
    m_effect.Write(doc);
    doc.Leave();
}

bool CSlideSetting::Read(CTagDocument& doc)
{
    if (!doc.FindNext("VEMU_SETTING") || !doc.Enter()) return false;
    int frameRate = 0;
    if (!ReadNumber(doc, "IS_NTSC", frameRate)) return false;
    m_nFrameRateIndex = std::clamp(frameRate, 0, 1);
    if (!ReadString(doc, "WOKRING_PATH", m_strWorkingFolder) ||
        !ReadString(doc, "TEMP_PATH", m_strTempFolder) || !ReadString(doc, "OUTPUT_PATH", m_strOutputFolder))
        return false;
    if (!m_effect.Read(doc)) return false;
    doc.Leave();
    return true;
}
