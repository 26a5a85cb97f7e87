/*
 * Flattens the catalogue's groups into plain records that own their texts and value lists, so the
 * result stays usable after the local catalogue is gone.
 */
#include "profilefiles.h"

#include "model/outputprofile.h"
#include "model/outputprofilecatalog.h"
#include "model/outputprofilegroup.h"

std::vector<CShippedProfile> ReadShippedProfiles(const QString& programFolder)
{
    std::vector<CShippedProfile> profiles;
    COutputProfileCatalog catalog;
    catalog.Load(programFolder);
    for (int g = 0; g < catalog.GetGroupCount(); ++g) {
        const COutputProfileGroup* group = catalog.GetGroup(g);
        for (int i = 0; i < group->GetProfileCount(); ++i) {
            const COutputProfile& profile = *group->GetProfile(i);
            CShippedProfile p;
            p.m_strName = profile.GetDescShort();
            p.m_strExt = profile.GetExt();
            // Both arrays share the index k: m_values[k] lists the choices for the parameter whose
            // current text is m_texts[k].
            for (int k = 0; k < kProfileParameterCount; ++k) {
                p.m_texts[size_t(k)] = profile.GetValueText(k);
                for (const ProfileValue& v : profile.GetParameter(k).GetValues())
                    p.m_values[size_t(k)] << v.m_strText;
            }
            profiles.push_back(p);
        }
    }
    return profiles;
}
