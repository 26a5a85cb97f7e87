// Feeds arbitrary bytes to the readers of the files beside the program: as a profile file, as the
// profile group file and as the preference file. Whatever loads must be safe to use.
#include "model/effectset.h"
#include "model/outputprofilecatalog.h"
#include "model/preferencefile.h"
#include "model/tagdocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// Aborts instead of returning a failure, because a fuzz target reports a broken rule by ending the
// process, which makes the fuzzer keep the input.
void Check(bool condition, const char* what)
{
    if (condition) return;
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// The local QFile closes on return, so the bytes are flushed before a loader opens the same path.
void Write(const QString& path, const uint8_t* data, size_t size)
{
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "cannot write the input file");
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
}

void CheckProfile(const COutputProfile& profile)
{
    Check(COutputProfile::IsSafeExtension(profile.GetExt()), "unsafe extension accepted");
    for (int k = 0; k < kProfileParameterCount; ++k) {
        const CProfileParameter& param = profile.GetParameter(k);
        // A declared count may be negative. It is clamped to 0, so a parameter declaring -3 may
        // hold no values and one declaring 2 may hold at most two.
        Check(static_cast<int>(param.GetValues().size()) <= std::max(param.GetValueCount(), 0),
              "more values than declared");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The folder is made once per process and shared by all inputs. Each run truncates the file it
    // writes, but files written by the other modes stay on disk.
    static QTemporaryDir root;
    static const QString base = root.path() + QStringLiteral("/profile/avoutput");
    static const bool made = QDir().mkpath(base + QStringLiteral("/g"));
    Check(made && root.isValid(), "no scratch folder");
    // Must come before data[0] is read, since an empty input has no mode byte.
    if (size == 0) return 0;
    // The first byte picks the reader and the rest is the file content: a byte of 4 gives 4 % 3 =
    // 1, the group file.
    const uint8_t mode = data[0] % 3;
    ++data;
    --size;
    if (mode == 0) {
        Write(base + QStringLiteral("/g/p.xml"), data, size);
        COutputProfile profile;
        if (profile.Load(base + QStringLiteral("/g/p.xml"))) CheckProfile(profile);
    } else if (mode == 1) {
        Write(base + QStringLiteral("/profile_group.xml"), data, size);
        COutputProfileCatalog catalog;
        catalog.Load(root.path());
        for (int g = 0; g < catalog.GetGroupCount(); ++g) {
            const COutputProfileGroup* group = catalog.GetGroup(g);
            // absolutePath gives the parent, so each group folder must lie directly in base:
            // base/g passes, while base/g/h has the parent base/g and fails.
            Check(QFileInfo(group->GetFolder()).absolutePath() == QFileInfo(base).absoluteFilePath(),
                  "group folder outside the profile folder");
            for (int i = 0; i < group->GetProfileCount(); ++i)
                CheckProfile(*group->GetProfile(i));
        }
        (void)catalog.GetOutputExtension();
    } else {
        const QString path = root.path() + QStringLiteral("/referenceFile.xml");
        Write(path, data, size);
        CTransitionEffectSet effects(root.path());
        PreferenceValues values;
        values.m_strAppFolder = root.path();
        CPreferenceFile(path, effects, {}).Load(values);
        // The result of Load is not looked at, so these rules hold for a rejected file too. The
        // pointer is tested before its type is read.
        for (int i = 0; i < CTransitionEffectSet::kCount; ++i)
            Check(effects.GetParam(i) &&
                      CTransitionEffectSet::IndexOfType(effects.GetParam(i)->GetType()) == i,
                  "a transition away from the index of its type");
        Check(values.m_nFrameRateIndex >= 0 && values.m_nFrameRateIndex <= 1,
              "frame-rate index out of range");
        Check(values.m_nStillTime >= 1 && values.m_nStillTime <= CPreferenceFile::kMaxStillTime,
              "still time out of range");
        Check(values.m_nRunTimes >= 0, "negative run counter");
    }
    return 0;
}
