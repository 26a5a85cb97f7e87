#pragma once

#include <QString>
#include <memory>
#include <vector>

class CAppPaths;
class CAudioFileInfo;
class CStopToken;

// One music file of the project as the conversion needs it (the music record's fields).
struct CMusicJoinItem
{
    QString m_strOriginalPath; // the user's file
    QString m_strMp2File;      // where its MP2 conversion goes
    int m_nDuration = 0;       // whole seconds
};

struct CMusicJoinSettings
{
    QString m_strAppFolder;   // where libSonrel.so lies
    QString m_strSilentAudio; // the silent MP2 of the padding, 9 s or more
    bool m_bLoopAudio = false;
    int m_nTotalSeconds = 0; // all slideshows together, truncated
};

// The program folder, the silent MP2 and the loop preference of the application paths.
CMusicJoinSettings MusicJoinSettingsOf(const CAppPaths& paths, int totalSeconds);

// How often the join writes the list and the silent MP2.
struct CMusicJoinPlan
{
    long long m_nListCopies = 0;
    long long m_nSilentCopies = 0;
};

// Looping repeats the list secs / sum + 1 times. Without looping, or when the music has no length
// to loop (the division would be by zero), the list is written once and padded with the silent
// MP2 (secs - sum) / 9 + 1 times, none when that is not positive.
CMusicJoinPlan PlanMusicJoin(int totalSeconds, long long musicSeconds, bool loop);

// Converts every music file to MP2 with the audio module and joins them byte for byte into
// joinedPath, looped or padded to the slideshows' length. 0 done; 1 failed (module missing,
// output not creatable or writable, an MP2 not readable); 2 cancelled; any other value is the
// module's own failure code, unchanged. Worker thread. The stop (may be null) is tested after
// each conversion and after each file copied. On a failure, reason (when given) names the file and
// why: "Can not convert the music file <path>: No such file or directory".
int ConvertAndJoinAudio(const std::vector<CMusicJoinItem>& list, const QString& joinedPath,
                        const CStopToken* stop, const CMusicJoinSettings& settings,
                        QString* reason = nullptr);

// Music records as the join needs them, in play order.
std::vector<CMusicJoinItem> MusicJoinItemsOf(const std::vector<std::unique_ptr<CAudioFileInfo>>& list);
