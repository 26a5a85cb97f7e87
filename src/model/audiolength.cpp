#include "model/audiolength.h"

#include "platform/apppath.h"
#include "platform/module.h"

#include <QFile>

int QueryAudioLengthSeconds(const QString& programFolder, const QString& path)
{
    using GetFileTimeLengthFn = int (*)(const char*);
    CModule module;
    if (!module.Load(JoinPath(programFolder, QString::fromLatin1(kAudioModuleFileName)))) return 1;
    auto getLength = module.Function<GetFileTimeLengthFn>("GetFileTimeLength");
    if (!getLength) return 0;
    const QByteArray encoded = QFile::encodeName(path);
    return getLength(encoded.constData());
}
