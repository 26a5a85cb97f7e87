#include "effectset.h"

#include "model/tagdocument.h"
#include "model/transitionnames.h"
#include "platform/apppath.h"

namespace {

const char* const CoverFileNames[CTransitionEffectSet::kCount] = {
    "random.jpg", "alpha.jpg",   "accordion.jpg",     "blinds.jpg",  "circle.jpg",
    "clock.jpg",  "cubefly.jpg", "diagonalsweep.jpg", "door.jpg",    "flip.jpg",
    "fly.jpg",    "polygon.jpg", "rotatein.jpg",      "shutter.jpg", "spin.jpg",
    "sweep.jpg",  "twist.jpg",   "wipe.jpg",          "zoom.jpg"};

template <class T> std::unique_ptr<CTransitionParam> MakeDefault()
{
    return std::make_unique<T>(false);
}

// Default objects by set index.
std::unique_ptr<CTransitionParam> (*const DefaultFactories[CTransitionEffectSet::kCount])() = {
    MakeDefault<CTransitionRandomParam>,    MakeDefault<CTransitionAlphaParam>,
    MakeDefault<CTransitionAccordionParam>, MakeDefault<CTransitionBlindsParam>,
    MakeDefault<CTransitionCircleParam>,    MakeDefault<CTransitionClockParam>,
    MakeDefault<CTransitionCubeFlyParam>,   MakeDefault<CTransitionDiagonalSweepParam>,
    MakeDefault<CTransitionDoorParam>,      MakeDefault<CTransitionFlipParam>,
    MakeDefault<CTransitionFlyParam>,       MakeDefault<CTransitionPolygonParam>,
    MakeDefault<CTransitionRotateInParam>,  MakeDefault<CTransitionShutterParam>,
    MakeDefault<CTransitionSpinParam>,      MakeDefault<CTransitionSweepParam>,
    MakeDefault<CTransitionTwistParam>,     MakeDefault<CTransitionWipeParam>,
    MakeDefault<CTransitionZoomParam>};

} // namespace

CTransitionEffectSet::CTransitionEffectSet(const QString& appFolder)
{
    const QString folder = JoinPath(appFolder, QStringLiteral("EffectCover"));
    for (int i = 0; i < kCount; ++i)
        m_coverPaths[static_cast<size_t>(i)] = JoinPath(folder, QString::fromLatin1(CoverFileNames[i]));
    ResetDefaults();
}

CTransitionEffectSet::~CTransitionEffectSet() = default;

int CTransitionEffectSet::IndexOfType(int type)
{
    if (type == TRANSITION_RANDOM) return 0;
    if (type >= 0 && type < TRANSITION_RANDOM) return type + 1;
    return -1;
}

void CTransitionEffectSet::ResetDefaults()
{
    for (int i = 0; i < kCount; ++i)
        m_params[static_cast<size_t>(i)] = DefaultFactories[i]();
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
        auto& slot = m_params[static_cast<size_t>(IndexOfType(type))];
        if (!slot) slot = std::move(param); // a repeated type keeps its first object
    }
    doc.Leave();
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
