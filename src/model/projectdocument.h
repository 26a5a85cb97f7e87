#pragma once

#include "model/apppaths.h"
#include "model/effectset.h"
#include "model/outputprofilecatalog.h"
#include "model/preferencefile.h"
#include "model/slideeffect.h"
#include "model/slideshow.h"
#include "model/workingcopies.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class CMusicPreview;
struct CProjectFileContent;
class IMusicBackend;

// Caption of the program's result and refusal boxes.
inline constexpr const char* kMessageCaption = "Tavin Morvane";
// Caption of its questions.
inline constexpr const char* kQueryCaption = "Query";

// The project: its slideshows, the setting new pictures copy, paths and preferences, transition
// defaults and output profiles. One instance, g_Project, lives for the whole run on the UI thread;
// only start-up and the main dialog name it. The main dialog hands it to each page, which hands it on
// to its lists, dialogs and preview areas; previews and the make-video worker work on copies taken
// from it there (the main window disables its commands while a video is being made).
class CProjectDocument
{
public:
    static constexpr int kMaxSlideshows = 50;
    static constexpr int kMaxSlideshowName = 15;
    static constexpr float kWarnSizeMB = 4000.0f;
    static constexpr float kSizeLimitMB = 4500.0f;

    CProjectDocument();
    ~CProjectDocument();
    CProjectDocument(const CProjectDocument&) = delete;
    CProjectDocument& operator=(const CProjectDocument&) = delete;

    // Slideshow list.
    int GetSlideshowCount() const { return static_cast<int>(m_slideshows.size()); }
    CSlideshow* GetSlideshow(int index) const;
    // The slideshow's place in the list, -1 when it is not (or no longer) in the project.
    int IndexOfSlideshow(const CSlideshow* slideshow) const;
    QString NewSlideshowName() const;
    // A name is usable when it is not empty and holds no path separator (it names files).
    static bool IsUsableSlideshowName(const QString& name);
    int AddSlideshow(const QString& name);
    int RemoveSlideshow(int index);
    void RemoveAllSlideshows();
    int MoveSlideshowUp(int index);
    int MoveSlideshowDown(int index);
    int RenameSlideshow(const QString& oldName, const QString& newName);
    void RenumberSlideshows();
    int NewSlideshowFromImages();

    // Settings over all pictures.
    void ApplySettingToAllImages();
    void ApplyFrameRateToAllImages();

    // Totals and output.
    // warn: the "Length Is over 4000M!" box when past the warning size. Bulk adds estimate quietly
    // per picture and tell once at their end.
    void EstimateOutputSize(bool warn = true);
    // After a bulk add: the one message of the size limit when it stopped the adding, else the
    // warning of the estimate when past the warning size.
    void TellSizeLimit(bool reached);
    int GetTotalFrames() const { return m_nTotalFrames; }
    float GetEstimatedSizeMB() const { return m_fEstimatedSizeMB; }
    int GetTotalSeconds() const;
    // Frames per second of every count: the project's frame-rate index, which follows the output
    // profile (29.97 as the 32-bit float of the table, or 25).
    double GetFrameRate() const;
    bool IsOverSizeLimit() const { return m_fEstimatedSizeMB > kSizeLimitMB; }
    int GetTotalImageCount() const;
    void SetOutputFileNames();
    QString GetSoundtrackPath() const;
    void ShareSoundtrackPath();

    // Folders. Only folders this run created (CreateOwnFolder) are ever removed again, and only
    // when nothing but the program's own working files was in them. error (when given) names the
    // folder that could not be made and the system's reason.
    bool CreateOwnFolder(const QString& folder, QString* error = nullptr);
    bool IsOwnFolder(const QString& folder) const;
    // Gives the project's working copies (and the covers) the working folder newWorkingFolder:
    // each copy of the program's own is copied there as a new file, and the pictures name the new
    // copies. The copies a saved project file names stay where it names them until a Save; only
    // the copies this run made that no project file names go at once. A user's file is never
    // moved. False (nothing changed, the new copies removed) with the reason in the report.
    struct CFolderMove
    {
        QString m_strError;
        QString m_strStayedIn;
        QStringList m_stayed;
    };
    bool MoveWorkingFolder(const QString& newWorkingFolder, CFolderMove* report = nullptr);
    // After a close, New or Open that keeps nothing: the working copies this run made that no
    // project file names go; an unsaved project's own folders go too when nothing else is in them.
    void DeleteUnsavedProjectFolders();
    // The working copies the pictures of the project name (their turned or edited copies).
    QStringList NamedWorkingCopies() const;
    // True once the project was saved to or read from its project file in this run, wherever the
    // file went since.
    bool IsProjectSaved() const;
    // At the program's end, however it ends: the working folder this run made, with its temp and
    // output folders, goes while nothing was ever put in it; a folder holding anything stays.
    void RemoveEmptyOwnFolders();

    // Length of a music file from the audio module beside the program.
    int GetAudioLengthSeconds(const QString& path) const;

    // Start-up: paths from the program folder (files written under the writable folder, empty for
    // the one the program picks), preferences, a new working folder, profiles. Always 0.
    int Initialize(const QString& programFolder, const QString& writableFolder = {});
    // The paths from the program folder, and the preferences that name it at their first-start
    // values (the search folder, the placeholder picture, no runs yet).
    void SetAppDirectory(const QString& programFolder, const QString& writableFolder = {});
    // The placeholder picture of empty cells (see ReadDefaultImage).
    QImage DefaultImage() const;
    // The preference file: 0 when read or written anew, -1 when it cannot be used.
    int LoadPreferences();
    int SavePreferences(QString* error = nullptr); // error: why it could not be written
    // A new numbered working folder for the New command, with its temp and output folders.
    void CreateProjectFolders();

    // The music preview (musicdocument.cpp); UI thread only. The run's join is ConvertAndJoinAudio
    // in musicjoin.h.
    void StartMusicPreview(const std::vector<std::unique_ptr<CAudioFileInfo>>& list);
    // Stops and releases the preview's player and timer. Always 0.
    int StopMusicPreview();
    bool IsMusicPreviewPlaying() const;
    // Tests put a backend without audio devices here; otherwise Qt Multimedia is made on first use.
    void SetMusicBackendFactory(std::function<std::unique_ptr<IMusicBackend>()> factory);

    // The project file (CAppPaths::m_strProjectFile).
    bool SaveProject();
    bool SaveProjectQuiet();
    // Why the last save failed (the system's reason), empty after a save that wrote.
    const QString& LastSaveError() const { return m_strLastSaveError; }
    // What the user is told when a save failed: the file and the reason.
    QString SaveFailureText() const;
    // The last save wrote nothing because the user would not drop what the file held and the
    // project lacks (the slideshows and pictures its opening could not load).
    bool SaveDeclined() const { return m_bSaveDeclined; }
    // Opening takes two steps, so that a file that is no readable project changes nothing:
    // ReadProjectFile reads and parses it (false with a message naming the file and the reason),
    // then LoadProject rebuilds the project from it, the caller having emptied the project and
    // taken the path. A failure among the records keeps what was read until then.
    bool ReadProjectFile(const QString& path, CProjectFileContent& content);
    bool LoadProject(CProjectFileContent& content);
    // Both steps for the file at m_paths.m_strProjectFile.
    bool LoadProject();

    std::vector<std::unique_ptr<CSlideshow>> m_slideshows;
    CSlideSetting m_defaultSetting;
    CAppPaths m_paths;
    // What the preference file keeps. Its folder, frame rate and default time fields are the paths'
    // and the default setting's, which hold them: they are filled in when the file is written.
    PreferenceValues m_preferences;
    CTransitionEffectSet m_effectSet;
    int m_nCurSlideshow = -1;
    int m_nTotalFrames = 0;
    float m_fEstimatedSizeMB = 0;
    bool m_bStructureChanged = false;
    int m_bModified = 0;
    COutputProfileCatalog m_outputProfiles;
    CWorkingCopies m_workingCopies;

private:
    // Slideshow 1 takes the first place: the music lists of 0 and 1 change sides.
    void KeepMusicFirst();
    // The boxes of AddSlideshow at the slideshow limit and of EstimateOutputSize past the warning size.
    static void TellSlideshowLimit();
    static void WarnOverSize();
    bool SaveProjectFile(bool confirm);
    // True when nothing would be dropped or the user agrees to it.
    bool AskToDropUnloaded();
    // The project file at its path; false with m_strLastSaveError on a failure.
    bool WriteProjectFile(const QByteArray& bytes);
    // The new project file a save that was killed left beside the project, named by its record.
    void RemoveKilledSaveLeftover();
    PreferenceValues GetPreferenceValues() const;
    void TakePreferenceValues(const PreferenceValues& values);
    CPreferenceFile PreferenceFile();

    // Slideshows taken out of the list live on until the document dies: pages and previews may
    // still refer to one for a moment.
    std::vector<std::unique_ptr<CSlideshow>> m_retiredSlideshows;
    std::unique_ptr<CMusicPreview> m_pMusicPreview;
    std::function<std::unique_ptr<IMusicBackend>()> m_musicBackendFactory;
    QStringList m_createdFolders;
    QString m_strLastSaveError;
    bool m_bSaveDeclined = false;
    // What the opening of m_strUnloadedFrom found and could not load, as the Open message named it.
    QStringList m_unloaded;
    QString m_strUnloadedFrom;
    QString m_strSavedProjectFile;
    // The project file names these copies now: they are kept in this run.
    void NoteSavedCopies(const QString& projectFile);
    // The copies and covers the project uses now.
    QStringList KeptFiles() const;
    bool CopyToFolder(const QString& folder, QString& path, QString& reason);
};

extern CProjectDocument g_Project;
