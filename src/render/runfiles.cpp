#include "render/runfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <utility>

namespace {

constexpr int kMaxFreeNames = 1000;

QString NumberedName(const QFileInfo& wanted, int n)
{
    const QString suffix = wanted.suffix();
    QString name = wanted.completeBaseName() + QString("~%1").arg(n);
    if (!suffix.isEmpty()) name += "." + suffix;
    return wanted.dir().filePath(name);
}

} // namespace

QString CreateFreeFile(const QString& wanted)
{
    if (wanted.isEmpty()) return {};
    const QFileInfo info(wanted);
    for (int n = 0; n < kMaxFreeNames; ++n) {
        const QString path = n == 0 ? wanted : NumberedName(info, n);
        QFile file(path);
        // NewOnly: O_EXCL, so neither a file nor a link of that name is ever opened.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return path;
        if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink()) return {}; // not a name clash
    }
    return {};
}

QString CRunFiles::Create(const QString& wanted)
{
    const QString path = CreateFreeFile(wanted);
    if (!path.isEmpty()) m_files.push_back(path);
    return path;
}

void CRunFiles::Remove(const QString& path)
{
    if (m_files.removeAll(path) > 0) QFile::remove(path);
}

void CRunFiles::RemoveAll()
{
    for (const QString& path : std::as_const(m_files))
        QFile::remove(path);
    m_files.clear();
}

bool ReplaceFile(const QString& from, const QString& target)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(target).constData()) == 0;
}
