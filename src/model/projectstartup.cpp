// The project document's start-up and its preference file.

#include "model/effectset.h"
#include "model/preferencefile.h"
#include "model/projectdocument.h"

namespace {

PreferenceValues CollectPreferences(const CProjectDocument& doc)
{
    const CAppPaths& paths = doc.m_paths;
    const CSlideSetting& setting = doc.m_defaultSetting;
    PreferenceValues v;
    v.m_nRunTimes = paths.m_nRunTimes;
    v.m_strAppFolder = paths.m_strAppFolder;
    v.m_strWorkingFolder = paths.m_strWorkingFolder;
    v.m_strOutputFolder = setting.m_strOutputFolder;
    v.m_nFrameRateIndex = setting.m_nFrameRateIndex;
    v.m_nAspectRatio = paths.m_nAspectRatio;
    v.m_nTransitionTime = setting.m_effect.m_nTransitionTime;
    v.m_nStillTime = setting.m_effect.m_nStillTime;
    v.m_strSearchPath = paths.m_strSearchPath;
    v.m_bUseNation = paths.m_bUseNation;
    v.m_strNationName = paths.m_strNationName;
    v.m_nNationTvFormat = paths.m_nNationTvFormat;
    v.m_nTvFormat = paths.m_nTvFormat;
    v.m_bLoopAudio = paths.m_bLoopAudio;
    v.m_bRandomImageEffect = paths.m_bRandomImageEffect;
    v.m_bRandomTransition = paths.m_bRandomTransition;
    v.m_strDefaultImage = paths.m_strDefaultImage;
    return v;
}

// The folders are the running ones: only what the file may change is taken back.
void StorePreferences(const PreferenceValues& v, CProjectDocument& doc)
{
    CAppPaths& paths = doc.m_paths;
    CSlideSetting& setting = doc.m_defaultSetting;
    paths.m_nRunTimes = v.m_nRunTimes;
    setting.m_nFrameRateIndex = v.m_nFrameRateIndex;
    paths.m_nAspectRatio = v.m_nAspectRatio;
    setting.m_effect.m_nTransitionTime = v.m_nTransitionTime;
    setting.m_effect.m_nStillTime = v.m_nStillTime;
    paths.m_strSearchPath = v.m_strSearchPath;
    paths.m_bUseNation = v.m_bUseNation;
    paths.m_strNationName = v.m_strNationName;
    paths.m_nNationTvFormat = v.m_nNationTvFormat;
    paths.m_nTvFormat = v.m_nTvFormat;
    paths.m_bLoopAudio = v.m_bLoopAudio;
    paths.m_bRandomImageEffect = v.m_bRandomImageEffect;
    paths.m_bRandomTransition = v.m_bRandomTransition;
    paths.m_strDefaultImage = v.m_strDefaultImage;
}

CPreferenceFile PreferenceFileOf(CProjectDocument& doc)
{
    return CPreferenceFile(doc.m_paths.m_strPreferenceFile, doc.m_effectSet,
                           [&doc](bool randomImageEffect, bool randomTransition) {
                               doc.m_defaultSetting.m_effect.ApplyRandomFlags(randomImageEffect,
                                                                              randomTransition);
                           });
}

} // namespace

int CProjectDocument::Initialize(const QString& programFolder)
{
    m_paths.SetAppDirectory(programFolder);
    m_defaultSetting.SetFolders(m_paths.m_strWorkingFolder);
    LoadPreferences();
    CreateOwnFolder(m_paths.m_strWorkingFolder);
    CreateOwnFolder(m_defaultSetting.m_strTempFolder);
    m_paths.m_strProjectFile = m_paths.NextProjectFileName();
    m_outputProfiles.Load(programFolder);
    m_defaultSetting.m_nFrameRateIndex =
        m_outputProfiles.GetFrameRateIndex(m_defaultSetting.m_nFrameRateIndex);
    ApplySettingToAllImages();
    m_bModified = 0;
    return 0;
}

int CProjectDocument::LoadPreferences()
{
    PreferenceValues values = CollectPreferences(*this);
    const int result = PreferenceFileOf(*this).Load(values);
    StorePreferences(values, *this);
    return result;
}

int CProjectDocument::SavePreferences()
{
    return PreferenceFileOf(*this).Save(CollectPreferences(*this));
}

void CProjectDocument::CreateProjectFolders()
{
    m_paths.RenewWorkingFolder(m_paths.m_strWritableFolder);
    m_defaultSetting.SetFolders(m_paths.m_strWorkingFolder);
    CreateOwnFolder(m_paths.m_strWorkingFolder);
    CreateOwnFolder(m_defaultSetting.m_strTempFolder);
    CreateOwnFolder(m_defaultSetting.m_strOutputFolder);
}
