#pragma once

#include <QString>
#include <QStringList>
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
CMusicJoinSettings MusicJoinSettingsOf(const CAppPaths& paths, bool loopAudio, int totalSeconds);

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

// The join's own results, the same numbers as the make-video run's; any other value is the audio
// module's.
enum MusicJoinResult : int
{
    kMusicJoined = 0,
    kMusicJoinFailed = 1, // module missing, output not creatable or writable, an MP2 not readable
    kMusicJoinStopped = 2
};

// Converts every music file to MP2 with the audio module and joins them byte for byte into
// joinedPath, looped or padded to the slideshows' length. A MusicJoinResult, or the module's own
// failure code, unchanged. The loop and the padding count with each converted file's real length
// (its MP2 frames), whatever the music file's header claimed. Worker thread. The stop (may be null)
// is tested after each conversion and after each file copied. On a failure, reason (when given)
// names the file and why: "Can not convert the music file <path>: No such file or directory".
int ConvertAndJoinAudio(const std::vector<CMusicJoinItem>& list, const QString& joinedPath,
                        const CStopToken* stop, const CMusicJoinSettings& settings,
                        QString* reason = nullptr);

// The length of an MPEG audio Layer II file (the converter's output) counted from its frames, in
// seconds; -1 when it holds no such frame or cannot be read.
double Mp2FileSeconds(const QString& path);

// Each music file that cannot be read, as "<path>: <why>" ("No such file or directory",
// "Permission denied", "not a regular file"), in list order. Nothing is opened but regular
// files: a pipe of that name would hold the caller.
QStringList UnreadableMusicOf(const std::vector<CMusicJoinItem>& list);

// Music records as the join needs them, in play order.
std::vector<CMusicJoinItem> MusicJoinItemsOf(const std::vector<std::unique_ptr<CAudioFileInfo>>& list);
