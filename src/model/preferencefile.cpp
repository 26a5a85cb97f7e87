#include "preferencefile.h"

#include "model/slideeffect.h"
#include "model/tagdocument.h"
#include "model/tagfiletext.h"
#include "platform/replacefile.h"
#include "platform/textnum.h"
#include "tmmodules/framerates.h"

#include <QFile>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace {

std::string Number(int value)
{
    return std::to_string(value);
}

std::string Text(const QString& value)
{
    return value.toStdString();
}

QString ToQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// One value element: how it is written and how its text is taken back.
struct ValueElement
{
    const char* name;
    std::string (*write)(const PreferenceValues&);
    void (*read)(PreferenceValues&, const std::string&); // null: presence checked only
};

int ClampInt(const std::string& text, int low, int high)
{
    return std::clamp(Atoi(text), low, high);
}

int NextRunCount(const std::string& text)
{
    const int stored = Atoi(text);
    // A saturated count stays saturated instead of overflowing.
    const int next = stored == INT_MAX ? INT_MAX : stored + 1;
    return next < 0 ? 3 : next;
}

// VERSION and AppPath are compared by the walk itself. The times are held to what the settings
// dialog offers.
const ValueElement ValueElements[] = {
    {"VERSION", [](const PreferenceValues&) { return std::string(CPreferenceFile::kVersion); }, nullptr},
    {"RunTimes", [](const PreferenceValues& v) { return Number(v.m_nRunTimes); },
     [](PreferenceValues& v, const std::string& t) { v.m_nRunTimes = NextRunCount(t); }},
    {"AppPath", [](const PreferenceValues& v) { return Text(v.m_strAppFolder); }, nullptr},
    {"workingPath", [](const PreferenceValues& v) { return Text(v.m_strWorkingFolder); }, nullptr},
    {"outputPath", [](const PreferenceValues& v) { return Text(v.m_strOutputFolder); }, nullptr},
    {"isNtsc", [](const PreferenceValues& v) { return Number(v.m_nFrameRateIndex); },
     [](PreferenceValues& v, const std::string& t) {
         v.m_nFrameRateIndex = ClampInt(t, 0, kFrameRateCount - 1);
     }},
    {"AspectRatio", [](const PreferenceValues& v) { return Number(v.m_nAspectRatio); },
     [](PreferenceValues& v, const std::string& t) { v.m_nAspectRatio = ClampInt(t, 0, 1); }},
    {"transmitTime", [](const PreferenceValues& v) { return Number(v.m_nTransitionTime); },
     [](PreferenceValues& v, const std::string& t) {
         v.m_nTransitionTime = ClampInt(t, 1, kMaxTransitionTime);
     }},
    {"singleTime", [](const PreferenceValues& v) { return Number(v.m_nStillTime); },
     [](PreferenceValues& v, const std::string& t) { v.m_nStillTime = ClampInt(t, 1, kMaxStillTime); }},
    {"FDSearchPath", [](const PreferenceValues& v) { return Text(v.m_strSearchPath); },
     [](PreferenceValues& v, const std::string& t) { v.m_strSearchPath = ToQString(t); }},
    {"IsUseNation", [](const PreferenceValues& v) { return Number(v.m_bUseNation); },
     [](PreferenceValues& v, const std::string& t) { v.m_bUseNation = Atoi(t) != 0; }},
    {"NationName", [](const PreferenceValues& v) { return Text(v.m_strNationName); },
     [](PreferenceValues& v, const std::string& t) { v.m_strNationName = ToQString(t); }},
    {"NationTVFormat", [](const PreferenceValues& v) { return Number(v.m_nNationTvFormat); },
     [](PreferenceValues& v, const std::string& t) { v.m_nNationTvFormat = Atoi(t); }},
    {"TVFormat", [](const PreferenceValues& v) { return Number(v.m_nTvFormat); },
     [](PreferenceValues& v, const std::string& t) { v.m_nTvFormat = Atoi(t); }},
    {"LoopAudio", [](const PreferenceValues& v) { return Number(v.m_bLoopAudio); },
     [](PreferenceValues& v, const std::string& t) { v.m_bLoopAudio = Atoi(t) != 0; }},
    {"RandomImageEffect", [](const PreferenceValues& v) { return Number(v.m_bRandomImageEffect); },
     [](PreferenceValues& v, const std::string& t) { v.m_bRandomImageEffect = Atoi(t) != 0; }},
    {"RandomTransition", [](const PreferenceValues& v) { return Number(v.m_bRandomTransition); },
     [](PreferenceValues& v, const std::string& t) { v.m_bRandomTransition = Atoi(t) != 0; }},
    {"DefaultImage", [](const PreferenceValues& v) { return Text(v.m_strDefaultImage); },
     [](PreferenceValues& v, const std::string& t) { v.m_strDefaultImage = ToQString(t); }},
};

bool WriteWholeFile(const QString& path, const std::string& text)
{
    return WriteReplacingFile(path, QByteArray::fromStdString(text));
}

} // namespace

CPreferenceFile::CPreferenceFile(QString path, IPreferenceSection& effects, RandomFlagsHook applyRandomFlags)
    : m_strPath(std::move(path)), m_effects(effects), m_applyRandomFlags(std::move(applyRandomFlags))
{
}

std::string CPreferenceFile::BuildText(const PreferenceValues& values) const
{
    CTagDocument doc;
    doc.AppendElement("reference");
    for (const ValueElement& element : ValueElements)
        doc.AppendElement(element.name, element.write(values), false, true);
    doc.Enter();
    m_effects.Save(doc);
    doc.Leave();
    return doc.m_text;
}

int CPreferenceFile::Save(const PreferenceValues& values) const
{
    if (!WriteWholeFile(m_strPath, BuildText(values))) return -1;
    if (m_applyRandomFlags) m_applyRandomFlags(values.m_bRandomImageEffect, values.m_bRandomTransition);
    return 0;
}

bool CPreferenceFile::ReadValues(CTagDocument& doc, PreferenceValues& values) const
{
    if (!doc.FindNext("reference") || !doc.Enter()) return false;
    for (const ValueElement& element : ValueElements) {
        if (!doc.FindNext(element.name)) return false;
        const std::string text = doc.GetText();
        const std::string_view name = element.name;
        if (name == "VERSION" && text != kVersion) return false;
        if (name == "AppPath" && ToQString(text) != values.m_strAppFolder) {
            QFile::remove(m_strPath); // a file of another program folder is not ours to keep
            return false;
        }
        if (element.read) element.read(values, text);
    }
    return true;
}

int CPreferenceFile::Load(PreferenceValues& values) const
{
    std::string text;
    const TagFileText read = ReadTagFileText(m_strPath, text);
    if (read == TagFileText::CannotOpen) return Save(values);
    CTagDocument doc;
    if (read != TagFileText::Ok || !doc.Parse(text)) return -1;
    if (ReadValues(doc, values)) {
        if (m_applyRandomFlags) m_applyRandomFlags(values.m_bRandomImageEffect, values.m_bRandomTransition);
        m_effects.Load(doc);
    }
    return Save(values);
}
