/*
 * Keeps one settings object and one cover path per transition type in two parallel arrays, both
 * addressed by list position. Saving and loading walk the tag document through its cursor. A load
 * empties the slots, fills them by type, and ends with either every slot filled or a full set of
 * defaults. Save and EditParam rely on that when they use a slot without testing it for null.
 */
#include "effectset.h"

#include "model/tagdocument.h"
#include "model/transitionfactory.h"
#include "model/transitiontypes.h"
#include "platform/apppath.h"

namespace {

const CTransitionType& TypeAt(int index)
{
    // Goes from list position to table row first, because the list and the type table are ordered
    // differently.
    return TransitionTypeTable[TransitionTypeAtListPosition(index)];
}

} // namespace

CTransitionEffectSet::CTransitionEffectSet(const QString& appFolder)
{
    SetCoverFolder(appFolder);
    ResetDefaults();
}

void CTransitionEffectSet::SetCoverFolder(const QString& appFolder)
{
    const QString folder = JoinPath(appFolder, QStringLiteral("EffectCover"));
    for (int i = 0; i < kCount; ++i)
        m_coverPaths[static_cast<size_t>(i)] =
            JoinPath(folder, QString::fromLatin1(TypeAt(i).m_pszCoverFile));
}

CTransitionEffectSet::~CTransitionEffectSet() = default;

int CTransitionEffectSet::IndexOfType(int type)
{
    return TransitionListPosition(type);
}

void CTransitionEffectSet::ResetDefaults()
{
    // Every earlier object is destroyed here, so a pointer obtained from GetParam before a reset
    // or a load must not be used afterwards.
    for (int i = 0; i < kCount; ++i)
        m_params[static_cast<size_t>(i)] = TypeAt(i).m_factory.m_pfnWithValues(false);
}

void CTransitionEffectSet::Save(CTagDocument& doc) const
{
    if (!doc.AppendElement("EFFECT_SETS")) return;
    doc.Enter();
    for (const auto& param : m_params)
        param->Save(doc);
    doc.Leave();
}

bool CTransitionEffectSet::Load(CTagDocument& doc)
{
    // The empty slots also record which types have been read: the check after the loop finds a
    // missing type by its null slot.
    for (auto& param : m_params)
        param.reset();
    if (!doc.FindNext("EFFECT_SETS") || !doc.Enter()) {
        ResetDefaults();
        return false;
    }
    // The file order does not decide the index: each object goes where its type belongs, so the
    // covers and labels by index always match the object shown.
    while (doc.FindNext()) {
        const int type = TransitionTypeFromSettingName(doc.ReadAttribute(kTransitionNameAttribute));
        if (type < 0) continue;
        std::unique_ptr<CTransitionParam> param = ReadTransitionElement(doc, type);
        if (!param) {
            ResetDefaults();
            return false;
        }
        ClampTransitionValues(*param); // the renderers rely on the dialog's ranges
        auto& slot = m_params[static_cast<size_t>(IndexOfType(type))];
        if (!slot) slot = std::move(param); // a repeated type keeps its first object
    }
    doc.Leave();
    // One missing type discards the whole load, so stored and default objects are never mixed.
    for (const auto& param : m_params) {
        if (!param) {
            ResetDefaults();
            return false;
        }
    }
    return true;
}

CTransitionParam* CTransitionEffectSet::GetParam(int index) const
{
    if (index < 0 || index >= kCount) return nullptr;
    return m_params[static_cast<size_t>(index)].get();
}

QString CTransitionEffectSet::GetCoverPath(int index) const
{
    if (index < 0 || index >= kCount) return {};
    return m_coverPaths[static_cast<size_t>(index)];
}

void CTransitionEffectSet::EditParam(int index)
{
    if (index <= 0 || index >= kCount) return;
    m_params[static_cast<size_t>(index)]->Edit();
}

int CTransitionEffectSet::GetCount() const
{
    return kCount;
}
