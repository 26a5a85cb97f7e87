#pragma once

#include "model/outputprofilegroup.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Every output profile group the program found at start-up; the first group is the one in use.
class COutputProfileCatalog
{
public:
    // What the program uses when no profile could be read at all.
    static constexpr const char* kDefaultExtension = "mpg";

    COutputProfileCatalog() = default;

    // Reads "profile/avoutput/profile_group.xml" under the program folder and each group it names.
    // Groups read before a failing one stay; true only when all declared groups were read.
    bool Load(const QString& appFolder);
    // What Load left out and why: "<file>: <why>" per profile or group file, in the order read.
    const QStringList& GetLoadProblems() const { return m_problems; }
    // One text for the user about what Load left out, empty when nothing was; with no usable
    // profile it says that no video can be made.
    QString LoadProblemsText() const;

    COutputProfileGroup* GetCurrentGroup() const { return GetGroup(m_nCurrentGroup); }
    COutputProfileGroup* GetGroup(int index) const;
    int GetGroupCount() const { return static_cast<int>(m_groups.size()); }
    // The current profile of the current group, or null when there is none.
    COutputProfile* GetCurrentProfile() const;

    // The output file extension: the current profile's, else "mpg".
    QString GetOutputExtension() const;
    // The frame-rate index of the current profile's frame-rate text; for a text outside the table, the
    // given one.
    int GetFrameRateIndex(int fallback) const;

private:
    std::vector<std::unique_ptr<COutputProfileGroup>> m_groups;
    int m_nCurrentGroup = 0;
    QStringList m_problems;
};
