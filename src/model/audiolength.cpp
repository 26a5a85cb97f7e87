#include "model/audiolength.h"

#include "platform/apppath.h"
#include "platform/module.h"

#include <QFile>
#include <map>
#include <memory>
#include <mutex>

namespace {

// The audio module unloads slowly (its codec libraries go with it) and a project asks it for the
// length of every music file, so once a query has loaded it, it stays loaded to the end of the
// process. A module that failed to load is tried again by the next query. Any thread.
const CModule* LoadedAudioModule(const QString& path)
{
    static std::mutex mutex;
    static auto* modules = new std::map<QString, std::unique_ptr<CModule>>; // never unloaded
    std::lock_guard<std::mutex> lock(mutex);
    std::unique_ptr<CModule>& module = (*modules)[path];
    if (!module) module = std::make_unique<CModule>();
    if (!module->IsLoaded() && !module->Load(path)) return nullptr;
    return module.get();
}

} // namespace

int QueryAudioLengthSeconds(const QString& programFolder, const QString& path)
{
    using GetFileTimeLengthFn = int (*)(const char*);
    const CModule* module =
        LoadedAudioModule(JoinPath(programFolder, QString::fromLatin1(kAudioModuleFileName)));
    if (!module) return 1;
    auto getLength = module->Function<GetFileTimeLengthFn>("GetFileTimeLength");
    if (!getLength) return 0;
    const QByteArray encoded = QFile::encodeName(path);
    return getLength(encoded.constData());
}
