#pragma once

#include <QString>

// "%02d:%02d:%02d" of whole seconds (hours are not capped at 99).
QString FormatClockTime(int seconds);

// One music file of a slideshow.
class CAudioFileInfo
{
public:
    // The length comes from the audio module (CProjectDocument::GetAudioLengthSeconds); a file
    // whose status cannot be read keeps an empty source path.
    CAudioFileInfo(const QString& sourcePath, const QString& fileName, const QString& mp2Path, int duration);

    // known false: a song of unknown length plays before it, so the text says the start is unknown.
    void SetStartTime(int seconds, bool known = true);
    // Kept though its file cannot be read now (a drive away): the path stays as stored, the
    // length is unknown.
    void MarkUnreadable(const QString& path);
    // Conversion path := folder/title~<16 hex>.extension (WorkingFileName), title being the file
    // name up to its last '.'; the make-video run gives "mp2".
    void SetTempPath(const QString& extension, const QString& folder);
    // The temp folder moved: the conversion path moves to folder and keeps its file name.
    void SetMp2Folder(const QString& folder);

    QString m_strOriginalPath;
    QString m_strFileName;
    QString m_strMp2File; // its conversion for the joined track (SetTempPath names it)
    int m_nStartTime = 0;
    QString m_strStartTime;
    int m_nDuration = 0;
    QString m_strDuration;
    bool m_bUnreadable = false; // kept at Open without a readable file
};
