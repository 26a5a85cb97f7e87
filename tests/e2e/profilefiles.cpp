#include "profilefiles.h"

#include "model/tagdocument.h"

#include <QDirIterator>
#include <QFile>
#include <algorithm>

namespace {

std::string ReadProfileText(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xFF\xFE"))
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.constData() + 2),
                                  (bytes.size() - 2) / 2)
            .toStdString();
    return bytes.toStdString();
}

// The current element's value and its value_list children.
bool ReadParameter(CTagDocument& doc, QString& value, QStringList& values)
{
    value = QString::fromStdString(doc.ReadAttribute("value"));
    if (!doc.Enter()) return false;
    while (doc.FindNext("value_list"))
        values << QString::fromStdString(doc.ReadAttribute("value"));
    return doc.Leave();
}

bool ReadProfile(const QString& path, CShippedProfile& p)
{
    CTagDocument doc;
    if (!doc.Parse(ReadProfileText(path)) || !doc.FindNext("output_profile") || !doc.Enter() ||
        !doc.FindNext("format"))
        return false;
    p.m_strExt = QString::fromStdString(doc.ReadAttribute("ext"));
    if (!doc.FindNext("parameters") || !doc.Enter()) return false;
    const char* video[] = {"codec", "size", "bitrate", "framerate"};
    const char* audio[] = {"codec", "bitrate", "samplerate", "channel"};
    if (!doc.FindNext("video") || !doc.Enter()) return false;
    for (int i = 0; i < 4; ++i) {
        if (!doc.FindNext(video[i]) || !ReadParameter(doc, p.m_texts[size_t(i)], p.m_values[size_t(i)]))
            return false;
    }
    if (!doc.Leave() || !doc.FindNext("audio") || !doc.Enter()) return false;
    for (int i = 0; i < 4; ++i) {
        if (!doc.FindNext(audio[i]) ||
            !ReadParameter(doc, p.m_texts[size_t(4 + i)], p.m_values[size_t(4 + i)]))
            return false;
    }
    return true;
}

} // namespace

std::vector<CShippedProfile> ReadShippedProfiles(const QString& programFolder)
{
    std::vector<CShippedProfile> profiles;
    QDirIterator it(programFolder + "/profile/avoutput", QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!path.endsWith(".xml", Qt::CaseInsensitive) || path.endsWith("profile_group.xml")) continue;
        CShippedProfile p;
        p.m_strFile = path;
        if (!ReadProfile(path, p)) p.m_strExt.clear();
        profiles.push_back(p);
    }
    std::sort(profiles.begin(), profiles.end(),
              [](const CShippedProfile& a, const CShippedProfile& b) { return a.m_strFile < b.m_strFile; });
    return profiles;
}
