#pragma once

#include "platform/heldfilelock.h"
#include "render/runfiles.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

// A make-video run killed in the middle of its work: a child process takes the run's lock on the
// temp folder, makes the wanted working files (each holding a few bytes) through the run's own
// record, and is killed. What it made is returned, as named.
inline QStringList MakeKilledRun(const QString& tempFolder, const QStringList& wanted)
{
    QDir().mkpath(tempFolder);
    int pipe[2];
    EXPECT_EQ(::pipe(pipe), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        CHeldFileLock lock(QDir(tempFolder).filePath(kRunLockName));
        if (lock.TryLock() != CHeldFileLock::Result::Locked) ::_exit(3);
        CRunFiles files(QDir(tempFolder).filePath(kRunRecordName));
        QByteArray made;
        for (const QString& path : wanted) {
            const QString name = files.Create(path);
            QFile file(name);
            if (file.open(QIODevice::WriteOnly)) file.write("half made");
            made += QFile::encodeName(name) + '\n';
        }
        (void)!::write(pipe[1], made.constData(), size_t(made.size()));
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    ::close(pipe[1]);
    QByteArray made;
    char block[4096];
    for (ssize_t got; (got = ::read(pipe[0], block, sizeof block)) > 0;)
        made.append(block, got);
    ::close(pipe[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "exit " << WEXITSTATUS(status);
    QStringList names;
    for (const QByteArray& line : made.split('\n'))
        if (!line.isEmpty()) names << QFile::decodeName(line);
    return names;
}
