// Working files are created exclusively: a taken name, a file or a link, is never opened.
#include "render/runfiles.h"
#include "support/deadrun.h"
#include "support/mediaprobe.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(RunFiles, TakenNamesAreSkippedAndOnlyOwnFilesRemoved)
{
    const QString dir = TestTempFolder("runfiles");
    {
        QFile user(dir + "/track.mp2");
        ASSERT_TRUE(user.open(QIODevice::WriteOnly));
        user.write("user");
    }
    ASSERT_TRUE(QFile::link(dir + "/track.mp2", dir + "/track~1.mp2")); // a link to the user's file
    ASSERT_TRUE(QFile::link(dir + "/nowhere", dir + "/track~2.mp2"));   // a dangling link
    const struct
    {
        QString wanted, made;
    } cases[] = {{dir + "/track.mp2", dir + "/track~3.mp2"},
                 {dir + "/track.mp2", dir + "/track~4.mp2"},
                 {dir + "/plain", dir + "/plain"},
                 {dir + "/plain", dir + "/plain~1"},
                 {dir + "/no/such/folder/x.mp2", QString()}};
    {
        CRunFiles files;
        for (const auto& c : cases)
            EXPECT_EQ(files.Create(c.wanted), c.made) << c.wanted.toStdString();
        EXPECT_TRUE(QFile::exists(dir + "/plain"));
        files.Remove(dir + "/track.mp2"); // not the run's: stays
        files.Release(dir + "/plain");    // renamed away: no longer removed
    }
    EXPECT_EQ(ReadAll(dir + "/track.mp2"), "user");
    EXPECT_FALSE(QFile::exists(dir + "/nowhere")) << "a dangling link is not followed";
    EXPECT_FALSE(QFile::exists(dir + "/track~3.mp2"));
    EXPECT_FALSE(QFile::exists(dir + "/plain~1"));
    EXPECT_TRUE(QFile::exists(dir + "/plain"));
}

// A run killed in its work leaves its lock, its record and its files. The next run takes the stale
// lock over and removes exactly what the killed run made: the user's files beside stay, and so does
// a file the user has put where a removed leftover was.
TEST(RunFiles, TakingOverAKilledRunsLockRemovesWhatItMade)
{
    const QString dir = TestTempFolder("runfiles_killed");
    const QString temp = dir + "/temp", output = dir + "/Output";
    QDir().mkpath(output);
    const QStringList made = MakeKilledRun(temp, {temp + "/Holiday.mp2", temp + "/default.mp2",
                                                  output + "/Holiday.part.mpg", temp + "/Holiday.mp2"});
    ASSERT_EQ(made, (QStringList{temp + "/Holiday.mp2", temp + "/default.mp2", output + "/Holiday.part.mpg",
                                 temp + "/Holiday~1.mp2"}));
    for (const QString& path : made)
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    ASSERT_TRUE(QFile::exists(temp + "/" + kRunLockName));
    ASSERT_TRUE(QFile::exists(temp + "/" + kRunRecordName));
    // The user's own files: beside the leftovers, and one in place of a leftover.
    const QStringList mine = {temp + "/mine.mp2", output + "/Holiday.mpg", output + "/Holiday.part.mpg.txt"};
    for (const QString& path : mine) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    ASSERT_TRUE(QFile::remove(temp + "/default.mp2"));
    {
        QFile file(temp + "/default.mp2");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine too");
    }

    CHeldFileLock lock(temp + "/" + kRunLockName);
    ASSERT_EQ(lock.TryLock(), CHeldFileLock::Result::Locked) << "the killed run's lock is stale";
    {
        CRunFiles files(temp + "/" + kRunRecordName);
        EXPECT_EQ(files.Reclaimed(), (QStringList{temp + "/Holiday.mp2", output + "/Holiday.part.mpg",
                                                  temp + "/Holiday~1.mp2"}));
        EXPECT_FALSE(QFile::exists(temp + "/" + kRunRecordName)) << "no record until this run makes a file";
        EXPECT_EQ(files.Create(temp + "/Holiday.mp2"), temp + "/Holiday.mp2") << "the name is free again";
        EXPECT_TRUE(QFile::exists(temp + "/" + kRunRecordName));
    }
    for (const QString& path : mine)
        EXPECT_EQ(ReadAll(path), "mine") << path.toStdString();
    EXPECT_EQ(ReadAll(temp + "/default.mp2"), "mine too");
    EXPECT_FALSE(QFile::exists(temp + "/Holiday.mp2"));
    EXPECT_FALSE(QFile::exists(temp + "/" + kRunRecordName)) << "a run that ends removes its record";
}

// The record follows every change, so that a kill at any moment leaves a record of what is there.
TEST(RunFiles, TheRecordListsWhatIsOwnedNow)
{
    const QString dir = TestTempFolder("runfiles_record");
    const QString record = dir + "/" + kRunRecordName;
    auto listed = [&] {
        QStringList paths;
        for (const QByteArray& part : ReadAll(record).split('"'))
            if (part.startsWith('/')) paths << QFile::decodeName(part);
        return paths;
    };
    CRunFiles files(record);
    const QString a = files.Create(dir + "/a.mp2"), b = files.Create(dir + "/b.mpg"),
                  c = files.Create(dir + "/c");
    EXPECT_EQ(listed(), (QStringList{a, b, c}));
    files.Release(b);
    EXPECT_EQ(listed(), (QStringList{a, c}));
    files.Remove(a);
    EXPECT_EQ(listed(), QStringList{c});
    files.RemoveAll();
    EXPECT_EQ(listed(), QStringList{});
    EXPECT_TRUE(QFile::exists(b));
}
