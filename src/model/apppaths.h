#pragma once

#include <QImage>
#include <QString>

// One row of the country table: the nation choices and whether a country uses PAL rather than NTSC.
struct CCountryTvSystem
{
    const char* m_pszName;
    int m_nPal; // 1 PAL, 0 NTSC
};
constexpr int kCountryCount = 89;
extern const CCountryTvSystem CountryTvSystemTable[kCountryCount];

// The folder of the running program with a trailing separator.
QString GetAppDirectory();

// "Project_%d" under the folder, numbered one past the highest existing "Project_*" entry.
QString NewWorkingFolderName(const QString& folder);

// The program's fixed paths, the working folder of this run, the current project file and the global
// preferences. Folders are kept without a trailing separator. Assets are read from the program
// folder; what the program writes (preferences, log, default project files and working folders)
// goes under the writable folder, which is the program folder whenever that can be written.
class CAppPaths
{
public:
    // Empty paths until SetAppDirectory; the nation, aspect and flag preferences at their defaults.
    CAppPaths();

    // Builds every path from the program folder and names a new working folder. An empty writable
    // folder means the one ChooseWritableFolder picks for the program folder, as the program asks.
    void SetAppDirectory(const QString& programFolder, const QString& writableFolder = {});
    // The first "project%d.prg" under the writable folder, counting from 0, for which no file exists
    // (readable or not).
    QString NextProjectFileName() const;
    void RenewProjectFileName();
    void RenewWorkingFolder(const QString& folder);
    // The placeholder picture of empty cells. Its path comes from the preference file, so it is read
    // as a local regular file (never a resource, an address or a FIFO); a null image when it is not.
    QImage DefaultImage() const;

    int m_nRunTimes = 0;
    QString m_strWorkingFolder;
    QString m_strAppFolder;
    QString m_strPreferenceFile;
    QString m_strNtscMenuBackground;
    QString m_strPalMenuBackground;
    QString m_strDefaultMusic;
    QString m_strNtscBackground;
    QString m_strPalBackground;
    QString m_strProjectFile;
    QString m_strSilentAudio;
    QString m_strSearchPath;
    QString m_strDefaultImage; // read through DefaultImage
    QString m_strLogFile;
    QString m_strSaveRecord;  // names the new project file while a save writes it
    QString m_strRunRegistry; // lists the make-video runs in progress
    bool m_bUseNation = false;
    QString m_strNationName;
    int m_nNationTvFormat = 0;
    int m_nTvFormat = 0;
    int m_nAspectRatio = 0; // 0 = 4:3, 1 = 16:9
    bool m_bLoopAudio = true;
    bool m_bRandomImageEffect = false;
    bool m_bRandomTransition = true;

    // Where the program writes its own files (see the class comment).
    QString m_strWritableFolder;
};
