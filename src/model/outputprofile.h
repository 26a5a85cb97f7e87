#pragma once

#include <QString>
#include <array>
#include <vector>

class CTagDocument;

// One value of a profile setting.
struct ProfileValue
{
    int m_nIndex = 0; // its position in the setting's value list
    QString m_strText;

    bool operator==(const ProfileValue&) const = default;
};

// One setting of a profile: the values the user may choose from and the one in use.
class CProfileParameter
{
public:
    // Reads the current element; only a negative value_list_count fails.
    bool Read(CTagDocument& doc);
    // Ignored outside the list.
    void SelectByIndex(int index);
    // The first value with exactly this text; with no match the last value; an empty list stays.
    void SelectByText(const QString& text);

    const ProfileValue& GetCurrentValue() const { return m_currentValue; }
    const ProfileValue& GetDefaultValue() const { return m_defaultValue; }
    const std::vector<ProfileValue>& GetValues() const { return m_values; }
    int GetValueCount() const { return m_nValueCount; } // as the file declared it

private:
    int m_nValueCount = 0;
    ProfileValue m_currentValue;
    ProfileValue m_defaultValue;
    std::vector<ProfileValue> m_values;
};

// The settings of a profile, by their fixed position.
enum ProfileParameterIndex : int
{
    kProfileVideoCodec = 0,
    kProfileVideoSize = 1,
    kProfileVideoBitRate = 2,
    kProfileVideoFrameRate = 3,
    kProfileAudioCodec = 4,
    kProfileAudioBitRate = 5,
    kProfileSampleRate = 6,
    kProfileChannel = 7,
    kProfileParameterCount = 8
};

// One kind of video file the program can make, read from one profile file.
class COutputProfile
{
public:
    COutputProfile() = default;

    // Reads a profile file; false when it is not a valid profile (then the profile is unusable).
    bool Load(const QString& path);

    // The fifth argument is the audio bit rate and the sixth the audio codec: the output page's order.
    void SelectValuesByText(const QString& videoCodec, const QString& videoSize, const QString& videoBitRate,
                            const QString& frameRate, const QString& audioBitRate, const QString& audioCodec,
                            const QString& sampleRate, const QString& channel);
    void SelectValuesByIndex(int videoCodec, int videoSize, int videoBitRate, int frameRate, int audioBitRate,
                             int audioCodec, int sampleRate, int channel);

    CProfileParameter& GetParameter(int index) { return m_params.at(static_cast<size_t>(index)); }
    const CProfileParameter& GetParameter(int index) const { return m_params.at(static_cast<size_t>(index)); }
    // The current value's text of a setting.
    const QString& GetValueText(int index) const { return GetParameter(index).GetCurrentValue().m_strText; }

    const QString& GetFormat() const { return m_strFormat; }
    const QString& GetExt() const { return m_strExt; }
    const QString& GetDescLong() const { return m_strDescLong; }
    const QString& GetDescShort() const { return m_strDescShort; }
    int GetListIndex() const { return m_nListIndex; }

    // An extension becomes part of output file names: letters and digits only.
    static bool IsSafeExtension(const QString& ext);

private:
    bool ReadFormat(CTagDocument& doc);
    bool ReadParameters(CTagDocument& doc, const char* group, int first);

    std::array<CProfileParameter, kProfileParameterCount> m_params;
    QString m_strFormat;
    QString m_strExt;
    QString m_strDescLong;
    QString m_strDescShort;
    int m_nListIndex = 0;
};

// True when the text after the last '.' is "xml" in any case (a name without a dot is taken whole).
bool HasXmlExtension(const QString& path);
