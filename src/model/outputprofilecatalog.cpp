#include "outputprofilecatalog.h"

#include "model/tagdocument.h"
#include "model/tagfiletext.h"
#include "platform/apppath.h"
#include "platform/textnum.h"

bool COutputProfileCatalog::Load(const QString& appFolder)
{
    m_groups.clear();
    const QString base = JoinPath(JoinPath(appFolder, QStringLiteral("profile")), QStringLiteral("avoutput"));
    std::string text;
    CTagDocument doc;
    if (ReadTagFileText(JoinPath(base, QStringLiteral("profile_group.xml")), text) != TagFileText::Ok ||
        !doc.Parse(text) || !doc.FindNext("av_output_profile_group"))
        return false;
    const int count = Atoi(doc.ReadAttribute("count"));
    doc.Enter();
    for (int i = 0; i < count; ++i) {
        if (!doc.FindNext() || doc.GetName() != "group") break;
        auto group = std::make_unique<COutputProfileGroup>();
        if (!group->Read(doc, base)) break;
        m_groups.push_back(std::move(group));
    }
    return count >= 0 && GetGroupCount() == count;
}

COutputProfileGroup* COutputProfileCatalog::GetGroup(int index) const
{
    if (index < 0 || index >= GetGroupCount()) return nullptr;
    return m_groups[static_cast<size_t>(index)].get();
}

COutputProfile* COutputProfileCatalog::GetCurrentProfile() const
{
    const COutputProfileGroup* group = GetCurrentGroup();
    return group ? group->GetCurrentProfile() : nullptr;
}

QString COutputProfileCatalog::GetOutputExtension() const
{
    const COutputProfile* profile = GetCurrentProfile();
    return profile ? profile->GetExt() : QString::fromLatin1(kDefaultExtension);
}

int COutputProfileCatalog::GetFrameRateIndex(int fallback) const
{
    const COutputProfile* profile = GetCurrentProfile();
    if (!profile) return fallback;
    const QString& rate = profile->GetValueText(kProfileVideoFrameRate);
    if (rate == QLatin1String("29.97")) return 0;
    if (rate == QLatin1String("25")) return 1;
    return fallback;
}
