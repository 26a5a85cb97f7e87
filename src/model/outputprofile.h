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

// The settings of a profile, by their fixed position: the one key from the profile file to the
// output page and the encoder driver.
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
// One text or value index per setting, by ProfileParameterIndex.
using CProfileTexts = std::array<QString, kProfileParameterCount>;
using CProfileIndices = std::array<int, kProfileParameterCount>;

// One kind of video file the program can make, read from one profile file.
class COutputProfile
{
public:
    COutputProfile() = default;

    // Reads a profile file; false when it is not a valid profile (then the profile is unusable),
    // and why (when given): "its audio samplerate setting is missing".
    bool Load(const QString& path, QString* why = nullptr);

    // Every setting's current value, by the setting's text or its index in the value list, settings
    // 0 to 7 in order.
    void SelectValuesByText(const CProfileTexts& texts);
    void SelectValuesByIndex(const CProfileIndices& indices);

    CProfileParameter& GetParameter(int index) { return m_params.at(static_cast<size_t>(index)); }
    const CProfileParameter& GetParameter(int index) const { return m_params.at(static_cast<size_t>(index)); }
    // The current value's text of a setting.
    const QString& GetValueText(int index) const { return GetParameter(index).GetCurrentValue().m_strText; }
    // Every setting's current value text.
    CProfileTexts GetValueTexts() const;

    const QString& GetExt() const { return m_strExt; }
    const QString& GetDescLong() const { return m_strDescLong; }
    const QString& GetDescShort() const { return m_strDescShort; }
    int GetListIndex() const { return m_nListIndex; }    // its rank in the group (SortByListIndex)
    const QString& GetPath() const { return m_strPath; } // the file it was read from

    // An extension becomes part of output file names: letters and digits only.
    static bool IsSafeExtension(const QString& ext);

private:
    bool ReadFormat(CTagDocument& doc, QString& why);
    bool ReadParameters(CTagDocument& doc, QString& why);

    std::array<CProfileParameter, kProfileParameterCount> m_params;
    QString m_strFormat;
    QString m_strExt;
    QString m_strDescLong;
    QString m_strDescShort;
    int m_nListIndex = 0;
    QString m_strPath;
};

// True when the text after the last '.' is "xml" in any case (a name without a dot is taken whole).
bool HasXmlExtension(const QString& path);
