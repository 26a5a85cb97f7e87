/*
 * Keeps the preferences in one tagged text file. Load reads it, takes the values, lets the effects
 * section read its part and then writes the file back, since the run count has gone up. Save
 * builds the whole text anew, replaces the file and then passes the two random flags to the hook.
 * The caller's values serve as defaults, so they must be filled in before Load, the program folder
 * above all.
 */
#include "preferencefile.h"

#include "model/slideeffect.h"
#include "model/storedfield.h"
#include "model/tagdocument.h"
#include "model/tagfiletext.h"
#include "platform/replacefile.h"
#include "platform/textnum.h"
#include "tmmodules/framerates.h"

#include <QFile>
#include <climits>
#include <utility>
#include <vector>

namespace {

int NextRunCount(const std::string& text)
{
    const int stored = Atoi(text);
    // A saturated count stays saturated instead of overflowing.
    const int next = stored == INT_MAX ? INT_MAX : stored + 1;
    // A stored "4" becomes 5 and "-1" becomes 0; "-5" gives -4, which is below 0 and restarts the
    // count at 3.
    return next < 0 ? 3 : next;
}

// Written, and only its presence checked on reading.
template <auto Member> CStoredField<PreferenceValues> WrittenField(const char* name)
{
    // The writer is borrowed from TextField. With no taking function, ReadValues leaves the member
    // as the caller set it.
    return {name, TextField<Member>(name).m_pfnText, nullptr};
}

// Every value is always written and required on reading. VERSION and AppPath are compared by the
// walk itself. The times are held to what the settings dialog offers.
const CStoredField<PreferenceValues> ValueFields[] = {
    {"VERSION", [](const PreferenceValues&) { return std::string(CPreferenceFile::kVersion); }, nullptr},
    {"RunTimes", [](const PreferenceValues& v) { return std::to_string(v.m_nRunTimes); },
     [](PreferenceValues& v, const std::string& t) { v.m_nRunTimes = NextRunCount(t); }},
    WrittenField<&PreferenceValues::m_strAppFolder>("AppPath"),
    WrittenField<&PreferenceValues::m_strWorkingFolder>("workingPath"),
    WrittenField<&PreferenceValues::m_strOutputFolder>("outputPath"),
    BoundedField<&PreferenceValues::m_nFrameRateIndex, 0, kFrameRateCount - 1>("isNtsc"),
    BoundedField<&PreferenceValues::m_nAspectRatio, 0, 1>("AspectRatio"),
    BoundedField<&PreferenceValues::m_nTransitionTime, 1, kMaxTransitionTime>("transmitTime"),
    BoundedField<&PreferenceValues::m_nStillTime, 1, kMaxStillTime>("singleTime"),
    TextField<&PreferenceValues::m_strSearchPath>("FDSearchPath"),
    FlagField<&PreferenceValues::m_bUseNation>("IsUseNation"),
    TextField<&PreferenceValues::m_strNationName>("NationName"),
    NumberField<&PreferenceValues::m_nNationTvFormat>("NationTVFormat"),
    NumberField<&PreferenceValues::m_nTvFormat>("TVFormat"),
    FlagField<&PreferenceValues::m_bLoopAudio>("LoopAudio"),
    FlagField<&PreferenceValues::m_bRandomImageEffect>("RandomImageEffect"),
    FlagField<&PreferenceValues::m_bRandomTransition>("RandomTransition"),
    TextField<&PreferenceValues::m_strDefaultImage>("DefaultImage"),
};

} // namespace

CPreferenceFile::CPreferenceFile(QString path, IPreferenceSection& effects, RandomFlagsHook applyRandomFlags)
    : m_strPath(std::move(path)), m_effects(effects), m_applyRandomFlags(std::move(applyRandomFlags))
{
}

std::string CPreferenceFile::BuildText(const PreferenceValues& values) const
{
    CTagDocument doc;
    doc.AppendElement("reference");
    for (const CStoredField<PreferenceValues>& field : ValueFields)
        doc.AppendElement(field.m_pszName, field.m_pfnText(values), false, true);
    doc.Enter();
    // The section goes inside "reference" behind the values, the place where ReadValues leaves the
    // document for m_effects.Load.
    m_effects.Save(doc);
    doc.Leave();
    return doc.m_text;
}

int CPreferenceFile::Save(const PreferenceValues& values, QString* error) const
{
    if (!WriteReplacingFile(m_strPath, QByteArray::fromStdString(BuildText(values)), true, error)) return -1;
    if (m_applyRandomFlags) m_applyRandomFlags(values.m_bRandomImageEffect, values.m_bRandomTransition);
    return 0;
}

bool CPreferenceFile::ReadValues(CTagDocument& doc, PreferenceValues& values) const
{
    if (!doc.FindNext("reference") || !doc.Enter()) return false;
    for (const CStoredField<PreferenceValues>& field : ValueFields) {
        // Values already taken stay after a failure, and Load then saves them together with the
        // caller's for the rest. VERSION is the first row, so a version mismatch changes nothing,
        // but RunTimes comes before AppPath and is counted up even when the folder differs.
        if (!doc.FindNext(field.m_pszName)) return false;
        const std::string text = doc.GetText();
        const std::string_view name = field.m_pszName;
        if (name == "VERSION" && text != kVersion) return false;
        if (name == "AppPath" && QString::fromStdString(text) != values.m_strAppFolder) {
            QFile::remove(m_strPath); // a file of another program folder is not ours to keep
            return false;
        }
        if (field.m_pfnTake) field.m_pfnTake(values, text);
    }
    return true;
}

int CPreferenceFile::Load(PreferenceValues& values) const
{
    std::string text;
    const TagFileText read = ReadTagFileText(m_strPath, text);
    if (read == TagFileText::CannotOpen) return Save(values);
    CTagDocument doc;
    // A file that opens but is cut short or does not parse is left on disk as it is, and the
    // values stay untouched.
    if (read != TagFileText::Ok || !doc.Parse(text)) return -1;
    if (ReadValues(doc, values)) {
        if (m_applyRandomFlags) m_applyRandomFlags(values.m_bRandomImageEffect, values.m_bRandomTransition);
        m_effects.Load(doc);
    }
    // Reached after a failed ReadValues as well, so an outdated file is replaced. After a
    // successful read the hook runs a second time here, once the effects are loaded.
    return Save(values);
}
