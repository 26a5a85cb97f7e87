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

// The shipped placeholder picture of empty cells under the program folder.
QString DefaultImagePath(const QString& programFolder);
// The placeholder picture at path. The path comes from the preference file, so it is read as a local
// regular file (never a resource, an address or a FIFO); a null image when it is not.
QImage ReadDefaultImage(const QString& path);

// "Project_%d" under the folder, numbered one past the highest existing "Project_*" entry.
QString NewWorkingFolderName(const QString& folder);

// The program's fixed paths, the working folder of this run and the current project file (the
// preferences are the document's). Folders are kept without a trailing separator. Assets are read
// from the program folder; what the program writes (preferences, log, default project files and
// working folders) goes under the writable folder, which is the program folder whenever that can be
// written.
class CAppPaths
{
public:
    // Builds every path from the program folder and names a new working folder. An empty writable
    // folder means the one ChooseWritableFolder picks for the program folder, as the program asks.
    void SetAppDirectory(const QString& programFolder, const QString& writableFolder = {});
    // The first "project%d.prg" under the writable folder, counting from 0, for which no file exists
    // (readable or not).
    QString NextProjectFileName() const;
    // The project file is the next free name, for a project that has never been saved.
    void RenewProjectFileName();
    void RenewWorkingFolder(const QString& folder);

    QString m_strWorkingFolder;
    QString m_strAppFolder;
    QString m_strPreferenceFile;
    QString m_strNtscMenuBackground;
    QString m_strPalMenuBackground;
    QString m_strDefaultMusic;
    QString m_strNtscBackground;
    QString m_strPalBackground;
    QString m_strProjectFile;
    // The name RenewProjectFileName chose, until the project's first save there: another copy of the
    // program may take the same name meanwhile, so that save makes the file only where none is.
    QString m_strNewProjectFile;
    QString m_strSilentAudio;
    QString m_strLogFile;
    QString m_strSaveRecord;  // names the new project file while a save writes it
    QString m_strRunRegistry; // lists the make-video runs in progress

    // Where the program writes its own files (see the class comment).
    QString m_strWritableFolder;
};
