#include "outputprofile.h"

#include "model/tagdocument.h"
#include "model/tagfiletext.h"
#include "platform/textnum.h"
#include "tmmodules/tablerows.h"

#include <cstring>
#include <iterator>

namespace {

// Where a setting is kept in a profile file: <parameters><group><element .../></group></parameters>.
struct CProfileParameterPlace
{
    ProfileParameterIndex m_nParameter;
    const char* m_pszGroup;
    const char* m_pszElement;
};
// In file order, which is the settings' order: the video group's, then the audio group's.
constexpr CProfileParameterPlace ProfileParameterPlaces[] = {
    {kProfileVideoCodec, "video", "codec"},      {kProfileVideoSize, "video", "size"},
    {kProfileVideoBitRate, "video", "bitrate"},  {kProfileVideoFrameRate, "video", "framerate"},
    {kProfileAudioCodec, "audio", "codec"},      {kProfileAudioBitRate, "audio", "bitrate"},
    {kProfileSampleRate, "audio", "samplerate"}, {kProfileChannel, "audio", "channel"},
};
static_assert(std::size(ProfileParameterPlaces) == kProfileParameterCount);
static_assert(KeysAreRowNumbers(ProfileParameterPlaces, &CProfileParameterPlace::m_nParameter));

QString Attribute(const CTagDocument& doc, const char* name)
{
    return QString::fromStdString(doc.ReadAttribute(name));
}

} // namespace

bool CProfileParameter::Read(CTagDocument& doc)
{
    // Here list_index is the current value's place in the value list, kept as read even past its end.
    m_currentValue = {Atoi(doc.ReadAttribute("list_index")), Attribute(doc, "value")};
    m_defaultValue = m_currentValue;
    m_nValueCount = Atoi(doc.ReadAttribute("value_list_count"));
    m_values.clear();
    if (m_nValueCount < 0) return false;
    if (!doc.Enter()) return false;
    // The document only walks forward: once a value is missing, every later one is missing too,
    // so the scan stops there instead of counting up to a hostile declared count.
    for (int d = 0; d < m_nValueCount && doc.FindNext("value_list"); ++d)
        m_values.push_back({d, Attribute(doc, "value")});
    doc.Leave();
    return true;
}

void CProfileParameter::SelectByIndex(int index)
{
    if (index >= 0 && index < static_cast<int>(m_values.size())) m_currentValue = m_values[index];
}

void CProfileParameter::SelectByText(const QString& text)
{
    if (m_values.empty()) return;
    for (const ProfileValue& value : m_values) {
        if (value.m_strText == text) {
            m_currentValue = value;
            return;
        }
    }
    m_currentValue = m_values.back();
}

bool COutputProfile::IsSafeExtension(const QString& ext)
{
    if (ext.isEmpty()) return false;
    for (QChar c : ext) {
        const char16_t u = c.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9');
        if (!ascii) return false;
    }
    return true;
}

bool COutputProfile::ReadFormat(CTagDocument& doc, QString& why)
{
    if (!doc.FindNext("output_profile") || !doc.Enter()) {
        why = QStringLiteral("it has no output_profile element");
        return false;
    }
    if (!doc.FindNext("format")) {
        why = QStringLiteral("it has no format element");
        return false;
    }
    m_strFormat = Attribute(doc, "format");
    m_strExt = Attribute(doc, "ext");
    m_strDescShort = Attribute(doc, "desc_s");
    m_strDescLong = Attribute(doc, "desc_l");
    // list_index is the profile's rank in its group, not its place: the group sorts by it, files of
    // equal rank keep their scan order and a rank past the group leaves the file out.
    m_nListIndex = Atoi(doc.ReadAttribute("list_index"));
    // The extension names output files: anything but letters and digits could leave the folder.
    if (IsSafeExtension(m_strExt)) return true;
    why = QString("its file extension \"%1\" is not letters and digits only").arg(m_strExt);
    return false;
}

bool COutputProfile::ReadParameters(CTagDocument& doc, QString& why)
{
    const char* group = nullptr;
    for (const CProfileParameterPlace& place : ProfileParameterPlaces) {
        if (!group || std::strcmp(group, place.m_pszGroup) != 0) {
            if (group && !doc.Leave()) return false;
            group = place.m_pszGroup;
            if (!doc.FindNext(group) || !doc.Enter()) {
                why = QString("it has no %1 element").arg(QLatin1String(group));
                return false;
            }
        }
        if (!doc.FindNext(place.m_pszElement) || !m_params[place.m_nParameter].Read(doc)) {
            why = QString("its %1 %2 setting is missing or unreadable")
                      .arg(QLatin1String(group), QLatin1String(place.m_pszElement));
            return false;
        }
    }
    return doc.Leave();
}

bool COutputProfile::Load(const QString& path, QString* why)
{
    m_strPath = path;
    QString reason;
    const bool read = [&] {
        std::string text;
        CTagDocument doc;
        QString error;
        switch (ReadTagFileText(path, text, &error)) {
        case TagFileText::CannotOpen:
            reason = QString("it can not be opened: %1").arg(error);
            return false;
        case TagFileText::TooShort:
            reason = QStringLiteral("its text is cut short");
            return false;
        case TagFileText::Ok:
            break;
        }
        if (!doc.Parse(text)) {
            reason = QStringLiteral("it is not a well-formed tag file");
            return false;
        }
        if (!ReadFormat(doc, reason)) return false;
        if (!doc.FindNext("parameters") || !doc.Enter()) {
            reason = QStringLiteral("it has no parameters element");
            return false;
        }
        return ReadParameters(doc, reason);
    }();
    if (!read && reason.isEmpty()) reason = QStringLiteral("it is not laid out as an output profile");
    if (why) *why = reason;
    return read;
}

void COutputProfile::SelectValuesByText(const CProfileTexts& texts)
{
    for (int i = 0; i < kProfileParameterCount; ++i)
        m_params[size_t(i)].SelectByText(texts[size_t(i)]);
}

void COutputProfile::SelectValuesByIndex(const CProfileIndices& indices)
{
    for (int i = 0; i < kProfileParameterCount; ++i)
        m_params[size_t(i)].SelectByIndex(indices[size_t(i)]);
}

CProfileTexts COutputProfile::GetValueTexts() const
{
    CProfileTexts texts;
    for (int i = 0; i < kProfileParameterCount; ++i)
        texts[size_t(i)] = GetValueText(i);
    return texts;
}

bool HasXmlExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString ext = dot < 0 ? path : path.mid(dot + 1);
    return ext.toLower() == QLatin1String("xml");
}
