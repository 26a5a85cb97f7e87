#pragma once

#include <QString>
#include <functional>
#include <string>

class CTagDocument;

// The values the preference file keeps between runs, with their first-start defaults. The program
// folder is the running one; it is written and compared, never read back.
struct PreferenceValues
{
    int m_nRunTimes = 0;
    QString m_strAppFolder;
    QString m_strWorkingFolder;
    QString m_strOutputFolder; // the default setting's output folder; written only
    int m_nFrameRateIndex = 0; // isNtsc: 0 = 29.97 fps, 1 = 25 fps
    int m_nAspectRatio = 0;    // 0 = 4:3, 1 = 16:9
    int m_nTransitionTime = 2; // seconds
    int m_nStillTime = 3;      // seconds
    QString m_strSearchPath;
    bool m_bUseNation = false;
    QString m_strNationName = QStringLiteral("U.S.A");
    int m_nNationTvFormat = 0;
    int m_nTvFormat = 0;
    bool m_bLoopAudio = true;
    bool m_bRandomImageEffect = false;
    bool m_bRandomTransition = true;
    QString m_strDefaultImage;

    bool operator==(const PreferenceValues&) const = default;
};

// A record that keeps its own element inside the preference file, after DefaultImage.
class IPreferenceSection
{
public:
    virtual ~IPreferenceSection() = default;
    // Appends the section after the cursor's current element on its level.
    virtual void Save(CTagDocument& doc) const = 0;
    // Reads the section after the cursor; false leaves the record at its defaults.
    virtual bool Load(CTagDocument& doc) = 0;
};

// The preference file "referenceFile.xml": read at start-up and when a project is opened, and
// written anew after every read, at exit and when the settings are saved.
class CPreferenceFile
{
public:
    static constexpr const char* kVersion = "3.0.6";

    // Called with the values after a complete read and after every write.
    using RandomFlagsHook = std::function<void(bool randomImageEffect, bool randomTransition)>;

    CPreferenceFile(QString path, IPreferenceSection& effects, RandomFlagsHook applyRandomFlags);

    const QString& GetPath() const { return m_strPath; }

    // 0 when the file was written, -1 when it cannot be (error: why). The file is replaced whole (temporary
    // file and rename), so a failed write leaves the old file as it was.
    int Save(const PreferenceValues& values, QString* error = nullptr) const;
    // Reads the file into values (a value is stored as soon as it is read), then writes it anew.
    // -1 when the file cannot be used and cannot be (re)written; an unreadable or too short file
    // is left as it is.
    int Load(PreferenceValues& values) const;

    // The document text Save writes.
    std::string BuildText(const PreferenceValues& values) const;

private:
    // The walk over the value elements; true when every element through DefaultImage was read.
    bool ReadValues(CTagDocument& doc, PreferenceValues& values) const;

    QString m_strPath;
    IPreferenceSection& m_effects;
    RandomFlagsHook m_applyRandomFlags;
};
