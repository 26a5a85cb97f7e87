/*
 * Builds the list of output profile groups from an index file and answers what the current profile
 * prescribes. Load walks the index, lets each group read its own folder, and collects problems as
 * text. The later queries go through the current group to its current profile, which may be null,
 * so each supplies a substitute or passes the null on. Load must run first; before it the catalog
 * is empty and yields its substitutes.
 */
#include "outputprofilecatalog.h"

#include "model/tagdocument.h"
#include "model/tagfiletext.h"
#include "platform/apppath.h"
#include "platform/textnum.h"
#include "tmmodules/framerates.h"

bool COutputProfileCatalog::Load(const QString& appFolder)
{
    m_groups.clear();
    m_problems.clear();
    const QString base = JoinPath(JoinPath(appFolder, QStringLiteral("profile")), QStringLiteral("avoutput"));
    const QString groupFile = JoinPath(base, QStringLiteral("profile_group.xml"));
    std::string text;
    CTagDocument doc;
    QString error;
    switch (ReadTagFileText(groupFile, text, &error)) {
    case TagFileText::CannotOpen:
        m_problems.append(QString("%1: it can not be opened: %2").arg(groupFile, error));
        return false;
    case TagFileText::TooShort:
        m_problems.append(QString("%1: its text is cut short").arg(groupFile));
        return false;
    case TagFileText::Ok:
        break;
    }
    if (!doc.Parse(text) || !doc.FindNext("av_output_profile_group")) {
        m_problems.append(QString("%1: it has no av_output_profile_group element").arg(groupFile));
        return false;
    }
    const int count = Atoi(doc.ReadAttribute("count"));
    doc.Enter();
    for (int i = 0; i < count; ++i) {
        // A file that declares more groups than it holds ends here: with count 3 and two groups,
        // the final test compares 2 with 3 and Load returns false.
        if (!doc.FindNext() || doc.GetName() != "group") break;
        auto group = std::make_unique<COutputProfileGroup>();
        const bool read = group->Read(doc, base);
        // Taken before the result is tested, so a failing group's files are named too.
        m_problems.append(group->GetLeftOut());
        if (!read) {
            m_problems.append(QString("%1: the group \"%2\" has no profile that can be read")
                                  .arg(groupFile, QString::fromStdString(doc.ReadAttribute("desc"))));
            break;
        }
        m_groups.push_back(std::move(group));
    }
    return count >= 0 && GetGroupCount() == count;
}

QString COutputProfileCatalog::LoadProblemsText() const
{
    // Both tests are needed: a count of 0 leaves no problem and no profile, and the user must
    // still hear of it.
    if (m_problems.isEmpty() && GetCurrentProfile()) return {};
    const QString head =
        GetCurrentProfile() ? QStringLiteral("These output profile files could not be read and are left out:")
                            : QStringLiteral("No output profile could be read, so no video can be made:");
    QStringList lines{head};
    lines.append(m_problems);
    return lines.join(QLatin1Char('\n'));
}

COutputProfileGroup* COutputProfileCatalog::GetGroup(int index) const
{
    if (index < 0 || index >= GetGroupCount()) return nullptr;
    // The catalog keeps ownership; the pointer dies with the next Load.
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
    const FrameRateEntry* rate = FindFrameRate(profile->GetValueText(kProfileVideoFrameRate).toStdString());
    return rate ? rate->index : fallback;
}
