#include "outputprofilegroup.h"

#include "model/tagdocument.h"
#include "platform/apppath.h"
#include "platform/textnum.h"

#include <QDir>

bool COutputProfileGroup::IsSafeFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String("..")) &&
           !name.contains(u'/') && !name.contains(u'\\');
}

bool COutputProfileGroup::Read(const CTagDocument& doc, const QString& baseFolder)
{
    m_nCurrentProfile = 0;
    m_profiles.clear();
    if (doc.GetName() != "group") return false;
    m_nId = Atoi(doc.ReadAttribute("id"));
    m_strDesc = QString::fromStdString(doc.ReadAttribute("desc"));
    const QString folder = QString::fromStdString(doc.ReadAttribute("folder"));
    if (!IsSafeFolderName(folder)) return false;
    m_strFolder = JoinPath(baseFolder, folder);
    if (!LoadFolder(m_strFolder)) return false;
    SortByListIndex();
    return true;
}

bool COutputProfileGroup::LoadFolder(const QString& folder)
{
    const QDir dir(folder);
    const QStringList entries = dir.entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::vector<std::unique_ptr<COutputProfile>> profiles;
    for (const QString& name : entries) {
        const QString path = JoinPath(folder, name);
        if (!HasXmlExtension(path)) continue;
        auto profile = std::make_unique<COutputProfile>();
        if (!profile->Load(path)) return false;
        profiles.push_back(std::move(profile));
    }
    if (profiles.empty()) return false;
    m_profiles = std::move(profiles);
    return true;
}

void COutputProfileGroup::SortByListIndex()
{
    const int count = GetProfileCount();
    std::vector<std::unique_ptr<COutputProfile>> sorted;
    for (int k = 0; k < count; ++k) {
        for (auto& profile : m_profiles) {
            if (profile && profile->GetListIndex() == k) sorted.push_back(std::move(profile));
        }
    }
    m_profiles = std::move(sorted);
}

COutputProfile* COutputProfileGroup::GetProfile(int index) const
{
    if (index < 0 || index >= GetProfileCount()) return nullptr;
    return m_profiles[static_cast<size_t>(index)].get();
}
