// Working files are created exclusively: a taken name, a file or a link, is never opened.
#include "render/runfiles.h"
#include "support/deadrun.h"
#include "support/mediaprobe.h"
#include "support/nonroot.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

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
    const QStringList made =
        MakeKilledRun(temp, {temp + "/Holiday.mp2", temp + "/default.mp2",
                             output + "/Holiday.tavinmorvane-part.mpg", temp + "/Holiday.mp2"});
    ASSERT_EQ(made, (QStringList{temp + "/Holiday.mp2", temp + "/default.mp2",
                                 output + "/Holiday.tavinmorvane-part.mpg", temp + "/Holiday~1.mp2"}));
    for (const QString& path : made)
        ASSERT_TRUE(QFile::exists(path)) << path.toStdString();
    ASSERT_TRUE(QFile::exists(temp + "/" + kRunLockName));
    ASSERT_TRUE(QFile::exists(temp + "/" + kRunRecordName));
    // The user's own files: beside the leftovers, and one in place of a leftover.
    const QStringList mine = {temp + "/mine.mp2", output + "/Holiday.mpg",
                              output + "/Holiday.tavinmorvane-part.mpg.txt"};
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
        CRunFiles files(temp + "/" + kRunRecordName, output);
        EXPECT_EQ(files.Reclaimed(),
                  (QStringList{temp + "/Holiday.mp2", output + "/Holiday.tavinmorvane-part.mpg",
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

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// What anyone who can look at a file learns of it (after links), in the form a record holds, and
// in the form an earlier program wrote ("%3" left in it).
QStringList IdentitiesAnyoneCanRead(const QString& path)
{
    struct statx sx;
    if (::statx(AT_FDCWD, QFile::encodeName(path).constData(), 0, STATX_INO | STATX_BTIME, &sx) != 0)
        return {};
    const QString dev = QString::number(makedev(sx.stx_dev_major, sx.stx_dev_minor));
    const QString birth =
        QString("%1.%2").arg(sx.stx_btime.tv_sec).arg(sx.stx_btime.tv_nsec, 9, 10, QLatin1Char('0'));
    return {dev + ":" + QString::number(sx.stx_ino) + ":" + birth,
            dev + ":" + QString::number(sx.stx_ino) + ":%3" + birth};
}

} // namespace

// A record put into the temp folder by someone else, listing the user's files with what anyone can
// read of them: nothing outside the run's folders, under a name the run does not give, through a
// link, of more than one name or of another account is removed; each is passed over.
TEST(RunFiles, APlantedRecordRemovesNoneOfTheUsersFiles)
{
    const QString dir = TestTempFolder("runfiles_planted");
    const QString home = dir + "/home", temp = dir + "/temp", output = dir + "/Output";
    for (const QString& folder : {home + "/Pictures", temp + "/sub", output})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QFile::link(home, temp + "/linked"));
    ASSERT_TRUE(QFile::link(home, output + "/linked"));
    const QStringList users = {
        home + "/thesis.txt", home + "/song.mp2",  home + "/v.tavinmorvane-part.mpg", home + "/hard.mp2",
        temp + "/sub/x.mp2",  temp + "/notes.txt", temp + "/v.tavinmorvane-part.mpg", output + "/song.mp2"};
    for (const QString& path : users)
        ASSERT_TRUE(WriteAll(path, "the user's " + QFile::encodeName(path)));
    ASSERT_TRUE(QFile::link(home + "/song.mp2", temp + "/link.mp2"));
    // Another account's file under a run's name in the temp folder (root can give it away).
    const QString others = temp + "/others.mp2";
    ASSERT_TRUE(WriteAll(others, "another account's"));
    const bool chowned = ::chown(QFile::encodeName(others).constData(), ::geteuid() + 1, ::getegid()) == 0;
    ASSERT_TRUE(::link(QFile::encodeName(home + "/hard.mp2").constData(),
                       QFile::encodeName(temp + "/hard.mp2").constData()) == 0);
    const struct
    {
        QString listed, file; // the path the record gives, the user's file it reaches
    } planted[] = {
        {home + "/thesis.txt", home + "/thesis.txt"},     // outside the run's folders
        {home + "/Pictures", home + "/Pictures"},         // a folder
        {temp + "/../home/song.mp2", home + "/song.mp2"}, // out through ".."
        {temp + "/linked/song.mp2", home + "/song.mp2"},  // through a linked folder
        {output + "/linked/v.tavinmorvane-part.mpg", home + "/v.tavinmorvane-part.mpg"},
        {temp + "/link.mp2", home + "/song.mp2"},                               // a link at the name
        {temp + "/hard.mp2", home + "/hard.mp2"},                               // a second name of a file
        {temp + "/sub/x.mp2", temp + "/sub/x.mp2"},                             // below the temp folder
        {temp + "/notes.txt", temp + "/notes.txt"},                             // no name of the run's
        {temp + "/v.tavinmorvane-part.mpg", temp + "/v.tavinmorvane-part.mpg"}, // a video part in temp
        {output + "/song.mp2", output + "/song.mp2"},                           // a track in the output
        {others, chowned ? others : QString()},                                 // another account's
    };
    QJsonArray record;
    for (const auto& p : planted)
        for (const QString& identity : IdentitiesAnyoneCanRead(p.file))
            record.append(QJsonObject{{"path", p.listed}, {"identity", identity}});
    ASSERT_TRUE(WriteAll(temp + "/" + kRunRecordName, QJsonDocument(record).toJson()));
    {
        CRunFiles files(temp + "/" + kRunRecordName, output);
        EXPECT_EQ(files.Reclaimed(), QStringList());
        EXPECT_EQ(files.PassedOver().size(), record.size()) << files.PassedOver().join('\n').toStdString();
    }
    for (const QString& path : users)
        EXPECT_EQ(ReadAll(path), "the user's " + QFile::encodeName(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(temp + "/link.mp2").isSymLink());
    EXPECT_EQ(ReadAll(temp + "/hard.mp2"), "the user's " + QFile::encodeName(home + "/hard.mp2"));
    EXPECT_TRUE(QFileInfo(home + "/Pictures").isDir());
    EXPECT_EQ(ReadAll(others), "another account's");
    EXPECT_FALSE(QFile::exists(temp + "/" + kRunRecordName));
}

// A record whose identities an earlier program wrote ("%3" in them) is passed over: its files stay.
// The run's own files, listed as this program lists them, go.
TEST(RunFiles, LeftoversAreTheRunsOwnFilesInItsOwnFolders)
{
    const QString dir = TestTempFolder("runfiles_own");
    const QString temp = dir + "/temp", output = dir + "/Output";
    ASSERT_TRUE(QDir().mkpath(output));
    const QStringList made = MakeKilledRun(
        temp, {temp + "/show.mp2", output + "/" + QFileInfo(PartialVideoName("v.mpg")).fileName()});
    ASSERT_EQ(made.size(), 2);
    QFile record(temp + "/" + kRunRecordName);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray listed = record.readAll();
    record.close();
    ASSERT_FALSE(listed.contains("%3")) << listed.toStdString();
    {
        CRunFiles files(temp + "/" + kRunRecordName, output);
        EXPECT_EQ(files.Reclaimed(), made);
        EXPECT_TRUE(files.PassedOver().isEmpty());
    }
    for (const QString& path : made)
        EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
}

// The temp and output folders swapped for links to other folders while the run works: its clean-up
// stays in the folders it opened at its start, and the link's targets keep every file.
TEST(RunFiles, ACleanUpStaysInTheFoldersTheRunOpened)
{
    const QString dir = TestTempFolder("runfiles_swapped");
    const QString temp = dir + "/temp", output = dir + "/Output", elsewhere = dir + "/music";
    for (const QString& folder : {temp, output, elsewhere})
        ASSERT_TRUE(QDir().mkpath(folder));
    const QString partial = output + "/" + QFileInfo(PartialVideoName("v.mpg")).fileName();
    const QStringList names = {"show.mp2", "default.mp2", QFileInfo(partial).fileName()};
    for (const QString& name : names)
        ASSERT_TRUE(QFile(elsewhere + "/" + name).open(QIODevice::WriteOnly)) << name.toStdString();
    {
        CRunFiles files(temp + "/" + kRunRecordName, output);
        ASSERT_EQ(files.Create(temp + "/show.mp2"), temp + "/show.mp2");
        ASSERT_EQ(files.Create(temp + "/default.mp2"), temp + "/default.mp2");
        ASSERT_EQ(files.Create(partial), partial);
        for (const QString& folder : {temp, output}) {
            ASSERT_TRUE(QDir().rename(folder, folder + ".moved"));
            ASSERT_TRUE(QFile::link(elsewhere, folder));
        }
        files.Remove(temp + "/show.mp2");
    }
    QStringList kept = QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), all = names;
    kept.sort();
    all.sort();
    EXPECT_EQ(kept.join(' ').toStdString(), all.join(' ').toStdString());
    for (const QString& folder : {temp, output})
        EXPECT_TRUE(QDir(folder + ".moved").entryList(QDir::Files | QDir::Hidden).isEmpty())
            << folder.toStdString() << ": "
            << QDir(folder + ".moved").entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
}

// Partial videos take names no slideshow's video has, numbered when taken.
// A working file that cannot be removed (its folder made read-only meanwhile) is named with the
// system's reason; one already gone is no failure. Checked as a user who is not root.
TEST(RunFiles, FilesThatCannotBeRemovedAreNamedWithWhy)
{
    const QString dir = NonRootTestFolder("runfiles_keep");
    ASSERT_FALSE(dir.isEmpty());
    const QString folder = dir + "/work";
    const CNonRootRun run = RunAsNonRoot([&] {
        QByteArray out;
        if (!QDir().mkdir(folder)) return QByteArray("no folder");
        CRunFiles files;
        const QString a = files.Create(folder + "/a.mp2"), b = files.Create(folder + "/b.mp2");
        const QString gone = files.Create(folder + "/gone.mp2");
        QFile::remove(gone);
        ::chmod(QFile::encodeName(folder).constData(), 0555);
        files.Remove(a);
        out += files.TakeRemoveFailures().join('|').toUtf8() + "\n";
        files.Remove(gone);
        files.RemoveAll();
        out += files.TakeRemoveFailures().join('|').toUtf8() + "\n";
        out += files.TakeRemoveFailures().join('|').toUtf8();
        ::chmod(QFile::encodeName(folder).constData(), 0755);
        return out;
    });
    if (run.m_bSkipped) GTEST_SKIP() << run.m_strSkip.toStdString();
    ASSERT_TRUE(run.m_bExited);
    const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));
    EXPECT_EQ(QString::fromUtf8(run.m_output), "Can not remove the file " + folder + "/a.mp2: " + denied +
                                                   "\nCan not remove the file " + folder +
                                                   "/b.mp2: " + denied + "\n");
    EXPECT_TRUE(QFile::exists(folder + "/b.mp2"));
}

TEST(RunFiles, PartialVideoNames)
{
    EXPECT_EQ(PartialVideoName("/out/x.part.mpg"), "/out/x.part.tavinmorvane-part.mpg");
    EXPECT_EQ(PartialVideoName("/out/x.mpg"), "/out/x.tavinmorvane-part.mpg");
    const struct
    {
        const char* name;
        bool partial;
    } names[] = {{"x.tavinmorvane-part.mpg", true},      {"x.tavinmorvane-part~12.mp4", true},
                 {"x.tavinmorvane-part", true},          {"x.part.mpg", false},
                 {"x.tavinmorvane-part.mpg.txt", false}, {".tavinmorvane-part.mpg", false},
                 {"x.tavinmorvane-part~.mpg", false}};
    for (const auto& n : names)
        EXPECT_EQ(IsPartialVideoName(n.name), n.partial) << n.name;
}
