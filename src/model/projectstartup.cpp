// The project document's start-up and its preference file.
#include "model/log.h"
#include "model/projectdocument.h"

#include <QDir>

// Starts from the stored preferences and lays over them the values whose working copy is
// elsewhere: the folders come from m_paths and the default setting, the rate and the two times
// from the default setting alone. Both loading and saving go through here, so a field moved to
// another owner must be added to this list.
PreferenceValues CProjectDocument::GetPreferenceValues() const
{
    PreferenceValues v = m_preferences;
    v.m_strAppFolder = m_paths.m_strAppFolder;
    v.m_strWorkingFolder = m_paths.m_strWorkingFolder;
    v.m_strOutputFolder = m_defaultSetting.m_strOutputFolder;
    v.m_nFrameRateIndex = m_defaultSetting.m_nFrameRateIndex;
    v.m_nTransitionTime = m_defaultSetting.m_effect.m_nTransitionTime;
    v.m_nStillTime = m_defaultSetting.m_effect.m_nStillTime;
    return v;
}

// The program folder, working folder and output folder are this run's own; the file's copies are
// written, never taken back.
void CProjectDocument::TakePreferenceValues(const PreferenceValues& v)
{
    // This also copies the file's folder fields into m_preferences. They have no effect on later
    // results, because GetPreferenceValues writes this run's folders over them at each call.
    m_preferences = v;
    m_defaultSetting.m_nFrameRateIndex = v.m_nFrameRateIndex;
    m_defaultSetting.m_effect.m_nTransitionTime = v.m_nTransitionTime;
    m_defaultSetting.m_effect.m_nStillTime = v.m_nStillTime;
}

void CProjectDocument::SetAppDirectory(const QString& programFolder, const QString& writableFolder)
{
    m_paths.SetAppDirectory(programFolder, writableFolder);
    m_preferences.m_nRunTimes = 0;
    m_preferences.m_strSearchPath = programFolder;
    m_preferences.m_strDefaultImage = DefaultImagePath(programFolder);
}

QImage CProjectDocument::DefaultImage() const
{
    return ReadDefaultImage(m_preferences.m_strDefaultImage);
}

// The callback holds this document's pointer, so the returned object must not outlive the
// document. The path is taken at the time of the call; SetAppDirectory has to come first.
CPreferenceFile CProjectDocument::PreferenceFile()
{
    return CPreferenceFile(
        m_paths.m_strPreferenceFile, m_effectSet, [this](bool randomImageEffect, bool randomTransition) {
            m_defaultSetting.m_effect.ApplyRandomFlags(randomImageEffect, randomTransition);
        });
}

int CProjectDocument::LoadPreferences()
{
    PreferenceValues values = GetPreferenceValues();
    const int result = PreferenceFile().Load(values);
    // Taken whatever Load returned: a value it left alone is still the current one and changes
    // nothing. Only the times and the rate of the default setting are assigned, so flags applied
    // through the callback during Load stay.
    TakePreferenceValues(values);
    // The file's rate is the last run's; the current output profile's is the one videos are made at
    // (at start-up the profiles are not read yet, and the file's rate stands until they are).
    m_defaultSetting.m_nFrameRateIndex =
        m_outputProfiles.GetFrameRateIndex(m_defaultSetting.m_nFrameRateIndex);
    return result;
}

int CProjectDocument::SavePreferences(QString* error)
{
    return PreferenceFile().Save(GetPreferenceValues(), error);
}

int CProjectDocument::Initialize(const QString& programFolder, const QString& writableFolder)
{
    // The paths come first, since the steps below build on them.
    SetAppDirectory(programFolder, writableFolder);
    m_effectSet.SetCoverFolder(programFolder);
    SetLogFile(m_paths.m_strLogFile);
    RemoveKilledSaveLeftover();
    // Before LoadPreferences, which passes the default setting's output folder on among its
    // values.
    m_defaultSetting.SetFolders(m_paths.m_strWorkingFolder);
    LoadPreferences();
    CreateOwnFolder(m_paths.m_strWorkingFolder);
    CreateOwnFolder(m_defaultSetting.m_strTempFolder);
    m_paths.RenewProjectFileName();
    m_outputProfiles.Load(programFolder);
    for (const QString& problem : m_outputProfiles.GetLoadProblems())
        WriteLog(QString("Output profile not loaded: %1").arg(problem));
    m_defaultSetting.m_nFrameRateIndex =
        m_outputProfiles.GetFrameRateIndex(m_defaultSetting.m_nFrameRateIndex);
    ApplySettingToAllImages();
    // Cleared last, so that nothing done during start-up leaves the new project marked as changed.
    m_bModified = 0;
    return 0;
}

void CProjectDocument::CreateProjectFolders()
{
    // The default setting's folders are derived from the renewed working folder, so they are set
    // only after it and created only after both.
    m_paths.RenewWorkingFolder(m_paths.m_strWritableFolder);
    m_defaultSetting.SetFolders(m_paths.m_strWorkingFolder);
    CreateOwnFolder(m_paths.m_strWorkingFolder);
    CreateOwnFolder(m_defaultSetting.m_strTempFolder);
    CreateOwnFolder(m_defaultSetting.m_strOutputFolder);
}
