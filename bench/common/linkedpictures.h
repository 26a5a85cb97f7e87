#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <ctime>
#include <unistd.h>

// CPU time of the calling thread: what the UI thread itself spends, whatever else the machine runs.
inline double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// count pictures named pic0000.jpg ... in folder, hard links to the sources in turn (copies where
// links cannot be made), so a big slideshow needs only a few real pictures.
inline QStringList LinkPictures(const QStringList& sources, const QString& folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/pic%2.jpg").arg(folder).arg(i, 4, 10, QLatin1Char('0'));
        const QString source = sources[i % sources.size()];
        if (link(QFile::encodeName(source).constData(), QFile::encodeName(path).constData()) != 0)
            QFile::copy(source, path);
        paths << path;
    }
    return paths;
}
