#pragma once

#include "model/outputprofile.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CTagDocument;

// One group of profiles: every profile file of one folder, ordered by their list_index.
class COutputProfileGroup
{
public:
    COutputProfileGroup() = default;

    // Builds the group from the document's current "group" element; false when the element is not a
    // group, its folder is not a plain folder name, or the folder gives no valid profile.
    bool Read(const CTagDocument& doc, const QString& baseFolder);
    // Reads every "*.xml" file of the folder; a file that is no valid profile is left out (named in
    // GetLeftOut with why) and the others load. False when no profile could be read.
    bool LoadFolder(const QString& folder);
    // Keeps, for k = 0 .. count - 1, the profiles with list_index k in scan order; drops the rest,
    // each named in GetLeftOut. count is the folder's profile files, those left out included.
    void SortByListIndex();
    // "<file>: <why>" for every profile file of the folder that was left out, in scan order.
    const QStringList& GetLeftOut() const { return m_leftOut; }

    COutputProfile* GetProfile(int index) const;
    COutputProfile* GetCurrentProfile() const { return GetProfile(m_nCurrentProfile); }
    void SetCurrentProfile(int index) { m_nCurrentProfile = index; }
    int GetCurrentProfileIndex() const { return m_nCurrentProfile; }
    int GetProfileCount() const { return static_cast<int>(m_profiles.size()); }

    int GetId() const { return m_nId; }
    const QString& GetFolder() const { return m_strFolder; }

    // A group folder lies directly in the profile folder: no separator, no "..".
    static bool IsSafeFolderName(const QString& name);

private:
    int m_nCurrentProfile = 0;
    int m_nId = 0;
    QString m_strFolder;
    QString m_strDesc;
    std::vector<std::unique_ptr<COutputProfile>> m_profiles;
    QStringList m_leftOut;
    int m_nProfileFiles = 0; // "*.xml" files LoadFolder found, read or not
};
