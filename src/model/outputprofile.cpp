#include "outputprofile.h"

#include "model/tagdocument.h"
#include "model/tagfiletext.h"
#include "platform/textnum.h"

namespace {

QString Attribute(const CTagDocument& doc, const char* name)
{
    return QString::fromStdString(doc.ReadAttribute(name));
}

} // namespace

bool CProfileParameter::Read(CTagDocument& doc)
{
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

bool COutputProfile::ReadFormat(CTagDocument& doc)
{
    if (!doc.FindNext("output_profile") || !doc.Enter() || !doc.FindNext("format")) return false;
    m_strFormat = Attribute(doc, "format");
    m_strExt = Attribute(doc, "ext");
    m_strDescShort = Attribute(doc, "desc_s");
    m_strDescLong = Attribute(doc, "desc_l");
    m_nListIndex = Atoi(doc.ReadAttribute("list_index"));
    // The extension names output files: anything but letters and digits could leave the folder.
    return IsSafeExtension(m_strExt);
}

bool COutputProfile::ReadParameters(CTagDocument& doc, const char* group, int first)
{
    static const char* const names[2][4] = {{"codec", "size", "bitrate", "framerate"},
                                            {"codec", "bitrate", "samplerate", "channel"}};
    const auto& keys = names[first == kProfileVideoCodec ? 0 : 1];
    if (!doc.FindNext(group) || !doc.Enter()) return false;
    for (int i = 0; i < 4; ++i) {
        if (!doc.FindNext(keys[i]) || !m_params[static_cast<size_t>(first + i)].Read(doc)) return false;
    }
    return doc.Leave();
}

bool COutputProfile::Load(const QString& path)
{
    std::string text;
    CTagDocument doc;
    if (ReadTagFileText(path, text) != TagFileText::Ok || !doc.Parse(text)) return false;
    if (!ReadFormat(doc)) return false;
    if (!doc.FindNext("parameters") || !doc.Enter()) return false;
    return ReadParameters(doc, "video", kProfileVideoCodec) &&
           ReadParameters(doc, "audio", kProfileAudioCodec);
}

void COutputProfile::SelectValuesByText(const QString& videoCodec, const QString& videoSize,
                                        const QString& videoBitRate, const QString& frameRate,
                                        const QString& audioBitRate, const QString& audioCodec,
                                        const QString& sampleRate, const QString& channel)
{
    m_params[kProfileVideoCodec].SelectByText(videoCodec);
    m_params[kProfileVideoSize].SelectByText(videoSize);
    m_params[kProfileVideoBitRate].SelectByText(videoBitRate);
    m_params[kProfileVideoFrameRate].SelectByText(frameRate);
    m_params[kProfileAudioCodec].SelectByText(audioCodec);
    m_params[kProfileAudioBitRate].SelectByText(audioBitRate);
    m_params[kProfileSampleRate].SelectByText(sampleRate);
    m_params[kProfileChannel].SelectByText(channel);
}

void COutputProfile::SelectValuesByIndex(int videoCodec, int videoSize, int videoBitRate, int frameRate,
                                         int audioBitRate, int audioCodec, int sampleRate, int channel)
{
    m_params[kProfileVideoCodec].SelectByIndex(videoCodec);
    m_params[kProfileVideoSize].SelectByIndex(videoSize);
    m_params[kProfileVideoBitRate].SelectByIndex(videoBitRate);
    m_params[kProfileVideoFrameRate].SelectByIndex(frameRate);
    m_params[kProfileAudioCodec].SelectByIndex(audioCodec);
    m_params[kProfileAudioBitRate].SelectByIndex(audioBitRate);
    m_params[kProfileSampleRate].SelectByIndex(sampleRate);
    m_params[kProfileChannel].SelectByIndex(channel);
}

bool HasXmlExtension(const QString& path)
{
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString ext = dot < 0 ? path : path.mid(dot + 1);
    return ext.toLower() == QLatin1String("xml");
}
