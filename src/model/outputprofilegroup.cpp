/*
 * Turns one folder of profile files into an ordered list. Read checks the folder name, lets
 * LoadFolder read the files and then SortByListIndex put them in order. The last two share the
 * file count and the left-out list, so sorting must follow loading.
 */
#include "outputprofilegroup.h"

#include "model/tagdocument.h"
#include "platform/apppath.h"
#include "platform/textnum.h"

#include <QDir>
#include <algorithm>

// The ".." test looks anywhere in the name, so "a..b" is refused as well as "..".
bool COutputProfileGroup::IsSafeFolderName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && !name.contains(QLatin1String("..")) &&
           !name.contains(u'/') && !name.contains(u'\\');
}

bool COutputProfileGroup::Read(const CTagDocument& doc, const QString& baseFolder)
{
    m_nCurrentProfile = 0;
    m_profiles.clear();
    m_leftOut.clear();
    if (doc.GetName() != "group") return false;
    m_nId = Atoi(doc.ReadAttribute("id"));
    m_strDesc = QString::fromStdString(doc.ReadAttribute("desc"));
    const QString folder = QString::fromStdString(doc.ReadAttribute("folder"));
    if (!IsSafeFolderName(folder)) {
        m_leftOut.append(
            QString("%1: the group's folder \"%2\" is not a folder name").arg(baseFolder, folder));
        return false;
    }
    m_strFolder = JoinPath(baseFolder, folder);
    if (!LoadFolder(m_strFolder)) return false;
    SortByListIndex();
    return true;
}

bool COutputProfileGroup::LoadFolder(const QString& folder)
{
    m_leftOut.clear();
    m_nProfileFiles = 0;
    const QDir dir(folder);
    // Folders are listed too: one named like an xml file counts as a profile file and goes through
    // Load.
    const QStringList entries = dir.entryList(
        QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::vector<std::unique_ptr<COutputProfile>> profiles;
    // One broken file must not take every other profile with it.
    for (const QString& name : entries) {
        const QString path = JoinPath(folder, name);
        if (!HasXmlExtension(path)) continue;
        auto profile = std::make_unique<COutputProfile>();
        QString why;
        ++m_nProfileFiles;
        if (profile->Load(path, &why))
            profiles.push_back(std::move(profile));
        else
            m_leftOut.append(QString("%1: %2").arg(path, why));
    }
    // On failure the old profiles stay, while the left-out list and file count already describe
    // this folder.
    if (profiles.empty()) return false;
    m_profiles = std::move(profiles);
    return true;
}

void COutputProfileGroup::SortByListIndex()
{
    // The places are the folder's profile files: one that could not be read takes no other's.
    const int count = std::max(GetProfileCount(), m_nProfileFiles);
    // With four files, one of them unreadable, count is 4, so a profile with list_index 3 is kept
    // although only three loaded. Gaps close up: indexes 0, 2 and 3 end at positions 0, 1 and 2.
    std::vector<std::unique_ptr<COutputProfile>> sorted;
    for (int k = 0; k < count; ++k) {
        for (auto& profile : m_profiles) {
            // The move leaves null behind, which keeps the loop below from reporting a placed
            // profile.
            if (profile && profile->GetListIndex() == k) sorted.push_back(std::move(profile));
        }
    }
    for (const auto& profile : m_profiles) {
        if (profile)
            m_leftOut.append(QString("%1: its list_index %2 is not one of 0 to %3")
                                 .arg(profile->GetPath())
                                 .arg(profile->GetListIndex())
                                 .arg(count - 1));
    }
    m_profiles = std::move(sorted);
}

COutputProfile* COutputProfileGroup::GetProfile(int index) const
{
    if (index < 0 || index >= GetProfileCount()) return nullptr;
    return m_profiles[static_cast<size_t>(index)].get();
}
