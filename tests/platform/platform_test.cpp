/*
 * Tests the platform layer, partly against tables of input and expected result, partly against
 * real files, links, threads, processes and signals. The file tests plant something at a name, run
 * the operation, then check both the result and the user's file that must stay as it was. Two
 * tests fork a child that gets killed, to see what a dead process leaves behind and how the next
 * caller deals with it. Some tests change state of the whole process, such as the random seed, the
 * power-off service or the signal actions, so they set it up themselves or check that it is given
 * back.
 */
#include "platform/apppath.h"
#include "platform/autoevent.h"
#include "platform/crtrand.h"
#include "platform/heldfilelock.h"
#include "platform/localpath.h"
#include "platform/logtime.h"
#include "platform/nameorder.h"
#include "platform/poweroff.h"
#include "platform/regularfile.h"
#include "platform/replacefile.h"
#include "platform/terminationsignals.h"
#include "platform/textnum.h"
#include "platform/usermessageevent.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <climits>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

TEST(Rand, MatchesTheRunTimeSequence)
{
    // The 15-bit run-time generator seeded with 1 starts 41, 18467, 6334, 26500, 19169.
    SeedRand(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169};
    for (int value : expected)
        EXPECT_EQ(Rand(), value);
    // Seeding again must bring the sequence back to its start, whatever was drawn before.
    SeedRand(1);
    EXPECT_EQ(Rand(), 41);
}

TEST(Rand, StaysInFifteenBits)
{
    SeedRand(12345);
    for (int i = 0; i < 100000; ++i) {
        int r = Rand();
        // ASSERT and not EXPECT: the first bad draw ends the test instead of filling the log with
        // up to 100000 failures.
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandMax);
    }
}

// One draw among count values: the draw divides by kRandMax / count and takes a result past the
// top as the top, so every value occurs and none lies outside.
TEST(Rand, IndexDrawsAmongTheCount)
{
    struct Case
    {
        int count;
        int divisor; // as the program's rules write it
    } cases[] = {{1, 32767}, {2, 16383}, {8, 4095}, {18, 1820}, {20, 1638}, {200, 163}};
    // With 18 values the divisor is 32767 / 18 = 1820. Since 18 * 1820 = 32760, the draws from
    // 32760 to 32767 divide to 18 and are taken as 17.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(RandDivisor(c.count), c.divisor);
        std::vector<int> seen(size_t(c.count), 0);
        for (int i = 0; i < 20000; ++i) {
            // The generator is seeded twice with the same number, so Rand shows the very draw that
            // RandIndex then uses. The multiplier spreads neighbouring seeds over the unsigned
            // range, where wrapping is well defined.
            SeedRand(unsigned(i) * 2654435761u);
            const int r = Rand();
            SeedRand(unsigned(i) * 2654435761u);
            const int index = RandIndex(c.count);
            // With 200 values a draw of 32700 divides by 163 to 200 and must come back as 199. The
            // check stands before the count below because an index out of range would write
            // outside the vector.
            ASSERT_EQ(index, std::min(r / c.divisor, c.count - 1)) << r;
            ++seen[size_t(index)];
        }
        // 20000 draws over at most 200 values give about 100 for each, so a zero means a value
        // that can't be reached.
        for (int v = 0; v < c.count; ++v)
            EXPECT_GT(seen[size_t(v)], 0) << v;
    }
}

// White space is skipped, then one sign may follow, then digits count up to the first other
// character. No digits at that point gives 0, which is why "- 5" and "--1" are 0 and "0x10" stops
// after its first 0. Values beyond the int range stop at its ends and don't wrap.
TEST(Atoi, FollowsTheRunTimeRules)
{
    struct Case
    {
        const char* text;
        int value;
    } cases[] = {
        {"42", 42},
        {"  -17x", -17},
        {"+8", 8},
        {"\t\n 5", 5},
        {"abc", 0},
        {"", 0},
        {"- 5", 0},
        {"12.9", 12},
        {"0x10", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
        {"2147483647", INT_MAX},
        {"-2147483648", INT_MIN},
        {"--1", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Atoi(std::string_view(c.text)), c.value) << c.text;
    // The Qt string overload keeps the same rules: the leading space is skipped and reading ends
    // at the second one.
    EXPECT_EQ(Atoi(QStringLiteral(" 31 days")), 31);
}

TEST(LogTime, IsEnglishWhateverTheLocale)
{
    // In std::tm months count from 0 and years from 1900, so 11 stands for December and 2026 is
    // stored as 126.
    std::tm t{};
    t.tm_hour = 14;
    t.tm_min = 3;
    t.tm_sec = 7;
    t.tm_mday = 14;
    t.tm_mon = 11;
    t.tm_year = 2026 - 1900;
    EXPECT_EQ(FormatLogTime(t), "14:03:07, Dec 14, 2026");
    // The second time checks the other end: first month, a one-digit day padded to 05 and midnight
    // as 00. Minute and second stay as set above.
    t.tm_mon = 0;
    t.tm_mday = 5;
    t.tm_hour = 0;
    EXPECT_EQ(FormatLogTime(t), "00:03:07, Jan 05, 2026");
}

TEST(NameOrder, SortsAsAFileManagerShowsNames)
{
    struct Case
    {
        QStringList given;
        QStringList sorted;
    };
    // Digit runs compare by value and letters without regard to case, so img1 comes before img013
    // as 1 is less than 13. Full ties are broken too, so the result doesn't depend on the order
    // given.
    const Case cases[] = {
        {{"10.jpg", "2.jpg", "1.jpg"}, {"1.jpg", "2.jpg", "10.jpg"}},
        {{"img018.jpg", "img014.jpg", "img013.jpg", "img029.jpg", "img1.jpg"},
         {"img1.jpg", "img013.jpg", "img014.jpg", "img018.jpg", "img029.jpg"}},
        {{"b.jpg", "A2.jpg", "a1.JPG", "a10.jpg", "B1.png"},
         {"a1.JPG", "A2.jpg", "a10.jpg", "b.jpg", "B1.png"}},
        // Names equal but for case or leading zeros still come in one fixed order.
        {{"a.jpg", "A.jpg", "01.jpg", "1.jpg", "001.jpg"}, {"1.jpg", "01.jpg", "001.jpg", "A.jpg", "a.jpg"}},
        // Numbers longer than any integer; the digit run and its extension; a number against a letter.
        {{"x123456789012345678901234567890.jpg", "x99.jpg", "x9a.jpg", "x9.jpg", "xa.jpg"},
         {"x9.jpg", "x9a.jpg", "x99.jpg", "x123456789012345678901234567890.jpg", "xa.jpg"}},
        // Accented letters beside their base letters.
        {{"Été 2.jpg", "été 10.jpg", "zoo.jpg", "ÉTÉ 1.jpg", "eta.jpg"},
         {"eta.jpg", "ÉTÉ 1.jpg", "Été 2.jpg", "été 10.jpg", "zoo.jpg"}},
    };
    for (const Case& c : cases) {
        // The sort takes whole paths, so each name gets the same folder in front and is cut out
        // again before comparing.
        QStringList paths;
        for (const QString& name : c.given)
            paths.append("/pics/" + name);
        SortPathsByName(paths);
        QStringList names;
        for (const QString& path : paths)
            names.append(QFileInfo(path).fileName());
        EXPECT_EQ(names, c.sorted) << c.given.join(' ').toStdString();
    }
    // Just the sign of the result counts: zero for equal names, below zero when the first sorts
    // earlier. A name that is the beginning of another comes first.
    EXPECT_EQ(CompareNamesNaturally(u"pic", u"pic"), 0);
    EXPECT_LT(CompareNamesNaturally(u"pic", u"pic1"), 0);
    EXPECT_GT(CompareNamesNaturally(u"pic 2", u"pic 1"), 0);
}

TEST(AppPath, JoinsAndChoosesAWritableFolder)
{
    EXPECT_EQ(JoinPath("/a/b", "c.txt"), "/a/b/c.txt");
    // A folder that already ends in a slash gets no second one, and an empty folder gives the bare
    // name, not "/c.txt", which would be at the root.
    EXPECT_EQ(JoinPath("/a/b/", "c.txt"), "/a/b/c.txt");
    EXPECT_EQ(JoinPath("", "c.txt"), "c.txt");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(ChooseWritableFolder(dir.path()), dir.path());
    EXPECT_FALSE(ProgramFolder().isEmpty());
    // The question must be answerable for a path whose folders don't exist yet.
    EXPECT_TRUE(IsSameDrive(dir.path(), dir.path() + "/not/yet/made"));
}

TEST(AutoResetEvent, WakesOnceAndResets)
{
    CAutoResetEvent event;
    EXPECT_FALSE(event.TryWait());
    // One Set lets one wait through: the first TryWait takes the signal, so the second finds none.
    event.Set();
    EXPECT_TRUE(event.TryWait());
    EXPECT_FALSE(event.TryWait());
    // An event stays set until someone takes it, so Wait succeeds whether the thread sets it
    // before or after the wait begins. The 5000 is just an upper bound for a slow machine.
    std::thread setter([&] { event.Set(); });
    EXPECT_TRUE(event.Wait(5000));
    setter.join();
    // Reset drops a signal nobody has taken, so the wait after it must run out and return false.
    event.Set();
    event.Reset();
    EXPECT_FALSE(event.Wait(10));
}

namespace {
// Keeps the private messages it is sent in order of arrival, with both parameters. From gives null
// for other events, which go on to QObject as usual.
class CRecorder : public QObject
{
public:
    std::vector<std::tuple<int, intptr_t, intptr_t>> received;
    bool event(QEvent* e) override
    {
        if (const CUserMessageEvent* m = CUserMessageEvent::From(e)) {
            received.emplace_back(m->Message(), m->WParam(), m->LParam());
            return true;
        }
        return QObject::event(e);
    }
};
} // namespace

TEST(Posting, DeliversQueuedMessagesFromAnyThreadAndSendsAtOnce)
{
    // QCoreApplication keeps a reference to argc, so argc is declared first and outlives it. The
    // application object is needed for posted events to be delivered.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    CRecorder window;
    std::thread worker([&window] { PostUserMessage(&window, 109, 1, 7); });
    // Joining before the second post settles the order: 109 is queued before 116.
    worker.join();
    PostUserMessage(&window, 116);
    EXPECT_TRUE(window.received.empty()); // queued, not sent
    QCoreApplication::processEvents();
    ASSERT_EQ(window.received.size(), 2u);
    EXPECT_EQ(window.received[0], std::make_tuple(109, intptr_t(1), intptr_t(7)));
    EXPECT_EQ(std::get<0>(window.received[1]), 116);

    // The message is recorded by the time the call returns, with no event processing in between.
    EXPECT_TRUE(SendUserMessage(&window, 125, 3, 4));
    EXPECT_EQ(window.received.back(), std::make_tuple(125, intptr_t(3), intptr_t(4)));
    EXPECT_FALSE(SendUserMessage(nullptr, 125));
    PostUserMessage(nullptr, 116); // no target: dropped

    // Another user event is no private message.
    QEvent other(static_cast<QEvent::Type>(QEvent::User + 5));
    // The type lies in Qt's user range as well, so From has to recognise its own event and not
    // just any user event.
    EXPECT_EQ(CUserMessageEvent::From(&other), nullptr);
}

TEST(RegularFile, OpensOnlyRegularFilesAfterFollowingLinks)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("a.txt"), fifo = dir.filePath("fifo"), link = dir.filePath("link");
    const QString fifoLink = dir.filePath("fifolink");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("abc");
    }
    // Opening a FIFO for reading normally waits for a writer, and there is none here. A check that
    // opened it the plain way would hang the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(file, link));
    ASSERT_TRUE(QFile::link(fifo, fifoLink));
    // Links are judged by what they lead to: a link to a file opens and a link to a FIFO doesn't.
    // On success the reason stays empty.
    const struct
    {
        QString path;
        bool opens;
        const char* reason;
    } cases[] = {
        {file, true, ""},
        {link, true, ""},
        {fifo, false, "not a regular file"},
        {fifoLink, false, "not a regular file"},
        {dir.path(), false, "not a regular file"},
        {"/dev/null", false, "not a regular file"},
        {dir.filePath("missing"), false, "No such file or directory"},
        {QString(), false, "no file name"},
    };
    for (const auto& c : cases) {
        QFile in(c.path);
        QString reason;
        EXPECT_EQ(OpenRegularFile(in, &reason), c.opens) << c.path.toStdString();
        EXPECT_EQ(IsRegularFile(c.path), c.opens) << c.path.toStdString();
        EXPECT_EQ(reason.toStdString(), c.reason) << c.path.toStdString();
        EXPECT_EQ(in.isOpen(), c.opens);
        if (c.opens) {
            EXPECT_EQ(in.readAll(), "abc");
        }
        // The same refusals through the descriptor and the whole-file read; the status comes
        // from the opened file.
        CRegularFileStatus status;
        // Cleared so that text left by the call before can't pass for this call's reason.
        reason.clear();
        const int fd = OpenRegularFileDescriptor(c.path, &status, &reason);
        EXPECT_EQ(fd >= 0, c.opens) << c.path.toStdString();
        EXPECT_EQ(reason.toStdString(), c.reason) << c.path.toStdString();
        // The descriptor belongs to the caller, who closes it; the status was filled in by the
        // opening call and stays usable afterwards.
        if (fd >= 0) {
            ::close(fd);
            EXPECT_EQ(status.size, 3);
            EXPECT_EQ(status.modified, QFileInfo(c.path).lastModified().toSecsSinceEpoch());
            EXPECT_GT(status.created, 0);
        }
        // The old content shows that a refused read empties the buffer and doesn't leave earlier
        // bytes to be taken for the file's.
        std::string bytes = "old";
        reason.clear();
        EXPECT_EQ(ReadRegularFile(c.path, bytes, &reason), c.opens) << c.path.toStdString();
        EXPECT_EQ(bytes, c.opens ? "abc" : "");
        EXPECT_EQ(reason.toStdString(), c.reason) << c.path.toStdString();
    }
}

// What may stand at a name the program writes: nothing, its own file, a link to a user's file, a
// dangling link, a second name of a user's file, a FIFO. A whole write and a log's append put a
// file of the program's own at the name and never reach the user's file; a rewrite of a file the
// program made refuses anything that is not one.
TEST(ReplaceFile, WhatStandsAtTheNameIsReplacedNeverWrittenThrough)
{
    // What is planted at the name before each operation; Nothing leaves the name free.
    enum What
    {
        Nothing,
        Own,
        Link,
        Dangling,
        HardLink,
        Fifo
    };
    const struct
    {
        What what;
        const char* appended; // the file after "new" is appended
        bool rewrites;
    } cases[] = {{Nothing, "new", true},   {Own, "oldnew", true},    {Link, "new", false},
                 {Dangling, "new", false}, {HardLink, "new", false}, {Fifo, "new", false}};
    // The marker tells a file that can't be opened from one that is empty.
    auto read = [](const QString& path) {
        QFile in(path);
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray("<none>");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.what));
        QTemporaryDir dir;
        const QString user = dir.filePath("user.txt"), name = dir.filePath("name");
        // Puts user file and name back to the row's starting state before each of the three
        // operations. A failed ASSERT in here leaves just the lambda, not the test.
        auto plant = [&] {
            // The name has to be free first, because symlink, link and mkfifo fail on an existing
            // one.
            QFile::remove(name);
            QFile out(user);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("the user's");
            out.close();
            const QByteArray n = QFile::encodeName(name);
            if (c.what == Own) {
                QFile own(name);
                ASSERT_TRUE(own.open(QIODevice::WriteOnly));
                own.write("old");
            }
            // Stays 0 for Nothing and Own, which need none of the calls below.
            int made = 0;
            if (c.what == Link) made = ::symlink(QFile::encodeName(user).constData(), n.constData());
            if (c.what == Dangling)
                made = ::symlink(QFile::encodeName(dir.filePath("nowhere")).constData(), n.constData());
            if (c.what == HardLink) made = ::link(QFile::encodeName(user).constData(), n.constData());
            if (c.what == Fifo) made = ::mkfifo(n.constData(), 0600);
            ASSERT_EQ(made, 0);
        };
        // Two entries are expected, the user's file and the name; a forgotten temporary file would
        // make three. A write that followed the dangling link would have created "nowhere".
        auto expectUsersKept = [&] {
            EXPECT_EQ(read(user), "the user's");
            EXPECT_FALSE(QFile::exists(dir.filePath("nowhere")));
            EXPECT_EQ(
                QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(), 2)
                << "no temporary file stays";
        };
        plant();
        QString error;
        EXPECT_TRUE(WriteReplacingFile(name, "new", true, &error)) << error.toStdString();
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_EQ(read(name), "new");
        expectUsersKept();

        plant();
        // Appending goes on after "old" only in the program's own file. In the other rows a new
        // file takes the name, so a hard link gives "new" and not the user's text with "new"
        // behind it.
        const int fd = OpenAppendingFile(name);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(::write(fd, "new", 3), 3);
        ::close(fd);
        EXPECT_FALSE(QFileInfo(name).isSymLink());
        EXPECT_EQ(read(name), c.appended);
        expectUsersKept();

        plant();
        const int rewrite = OpenOwnFileToRewrite(name, &error);
        // Refusal shows as a negative descriptor, so the write below runs for Nothing and Own
        // alone.
        EXPECT_EQ(rewrite >= 0, c.rewrites) << error.toStdString();
        if (rewrite >= 0) {
            EXPECT_EQ(::write(rewrite, "new", 3), 3);
            ::close(rewrite);
            EXPECT_EQ(read(name), "new");
        }
        EXPECT_EQ(read(user), "the user's");
    }
}

// Whatever a holder that died left in the file, the next one takes the lock; a live holder, here
// or in another process, keeps it; a link in the lock's place is refused and its target untouched.
TEST(HeldFileLock, OnlyALiveHolderKeepsTheLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("x.lock");
    // Leaves a lock file with the given text but no one holding it, as after a holder that died.
    const auto leave = [&](const QByteArray& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    // The text must not decide who holds the lock: empty, another number and even this process's
    // own number all have to give way.
    for (const QByteArray& left :
         {QByteArray(), QByteArray("12"), self + "\nsomething else\n", self + "\n"}) {
        leave(left);
        CHeldFileLock lock(path);
        ASSERT_EQ(lock.TryLock(), CHeldFileLock::Result::Locked) << "left \"" << left.toStdString() << "\"";
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Just the first line is compared, so more may follow the process number.
        EXPECT_TRUE(file.readAll().startsWith(self + "\n")) << "the file names its holder";
        // Two objects in one process must shut each other out as well. A lock owned by the process
        // as a whole, such as a classic fcntl record lock, would let the second one in.
        CHeldFileLock other(path);
        EXPECT_EQ(other.TryLock(), CHeldFileLock::Result::HeldByOther);
        EXPECT_FALSE(other.IsLocked());
        lock.Unlock();
        EXPECT_FALSE(QFile::exists(path)) << "a holder that lets go removes the file";
        // The second object takes the lock under the same name after the file was removed. It lets
        // go when it goes out of scope, or the next round couldn't lock.
        EXPECT_EQ(other.TryLock(), CHeldFileLock::Result::Locked);
    }

    // A holder in another process, until it is killed.
    int ready[2];
    // The child sends a byte through the pipe once it has tried the lock, so the parent doesn't
    // look too early.
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        CHeldFileLock held(dir.filePath("child.lock"));
        // The child reports by a letter, because a failed expectation in a forked process would
        // not show in the parent's result.
        const char answer = held.TryLock() == CHeldFileLock::Result::Locked ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    CHeldFileLock next(dir.filePath("child.lock"));
    // The child is alive and waiting in pause at this point, so its lock still counts.
    EXPECT_EQ(next.TryLock(), CHeldFileLock::Result::HeldByOther);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    // SIGKILL gives the child no chance to clean up, so its file remains. The lock itself goes
    // with the process, and waitpid above makes sure that has ended before the next try.
    EXPECT_TRUE(QFile::exists(dir.filePath("child.lock")));
    EXPECT_EQ(next.TryLock(), CHeldFileLock::Result::Locked) << "a killed holder's file is taken over";

    // A link where the lock goes: never followed, the reason said.
    const QString target = dir.filePath("target.txt");
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine");
    }
    ASSERT_TRUE(QFile::link(target, dir.filePath("link.lock")));
    CHeldFileLock linked(dir.filePath("link.lock"));
    QString reason;
    // A link fails outright and isn't reported as held, so a caller won't wait for a holder that
    // doesn't exist.
    EXPECT_EQ(linked.TryLock(&reason), CHeldFileLock::Result::Failed);
    EXPECT_FALSE(reason.isEmpty());
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "mine");
    CHeldFileLock nowhere(dir.filePath("missing/x.lock"));
    EXPECT_EQ(nowhere.TryLock(&reason), CHeldFileLock::Result::Failed);
    // The lock doesn't make missing folders; the reason is the system's own text for the error.
    EXPECT_EQ(reason, "No such file or directory");
}

// What stands at the lock's name and is no lock file of its own: a second name of another file is
// replaced by a new file (the other file byte-identical), anything else refused with its reason.
TEST(HeldFileLock, WhatIsNotItsOwnFileIsNeverWrittenThrough)
{
    QTemporaryDir dir;
    const QString other = dir.filePath("notes.txt");
    const QByteArray notes = "the user's own notes\n";
    struct Case
    {
        const char* name;
        // Returns whether the entry could be made, so trouble in the set-up isn't mistaken for a
        // result of the lock.
        std::function<bool(const QString& lock)> make;
        CHeldFileLock::Result result;
    };
    const Case cases[] = {
        {"a hard link to a file",
         [&](const QString& lock) {
             return ::link(QFile::encodeName(other).constData(), QFile::encodeName(lock).constData()) == 0;
         },
         CHeldFileLock::Result::Locked},
        {"a FIFO",
         [](const QString& lock) { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; },
         CHeldFileLock::Result::Failed},
        {"a folder", [](const QString& lock) { return QDir().mkdir(lock); }, CHeldFileLock::Result::Failed},
    };
    int n = 0;
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        {
            // Writes the notes anew for each row, so damage in one row can't carry over into the
            // next.
            QFile file(other);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(notes);
        }
        const QString path = dir.filePath(QString("x%1.lock").arg(++n));
        ASSERT_TRUE(row.make(path));
        CHeldFileLock lock(path);
        QString reason;
        EXPECT_EQ(lock.TryLock(&reason), row.result) << reason.toStdString();
        QFile file(other);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // Compared before the branch on the result, so it covers the refused rows as well as the
        // locked one.
        EXPECT_EQ(file.readAll(), notes);
        if (row.result == CHeldFileLock::Result::Failed) {
            EXPECT_FALSE(reason.isEmpty());
            // A refused row has no lock file to look into, so the checks below are for the hard
            // link row alone.
            continue;
        }
        struct stat st = {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        // A hard link would still count 2 names for the notes' file; 1 shows that the name now has
        // a file to itself.
        EXPECT_EQ(st.st_nlink, 1u) << "a file of the lock's own";
        QFile held(path);
        ASSERT_TRUE(held.open(QIODevice::ReadOnly));
        EXPECT_TRUE(held.readAll().startsWith(QByteArray::number(qint64(::getpid())) + "\n"));
        CHeldFileLock second(path);
        EXPECT_EQ(second.TryLock(), CHeldFileLock::Result::HeldByOther);
    }
}

// A missing file reads as empty, so where absence matters the test asks for existence separately.
static QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A write killed part way (by a file-size limit) leaves its new file beside the target and the
// record naming it; the next look removes exactly that file. A record naming any other file, or a
// file the record's own no longer is, removes nothing.
TEST(ReplaceFile, WhatAKilledRecordedWriteLeftGoesAtTheNextLook)
{
    QTemporaryDir dir;
    const QString target = dir.filePath("show.prg"), record = dir.filePath(".save.files");
    ASSERT_TRUE(WriteReplacingFile(target, "the saved project"));
    const pid_t child = ::fork();
    if (child == 0) {
        // The child may write files of up to 4096 bytes but is given 1048576, so the system ends
        // it with SIGXFSZ part way. The limit is set after the fork and leaves the parent alone.
        const rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        WriteReplacingFileRecorded(target, QByteArray(1 << 20, 'x'), record);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Makes sure the child died in the write. Had the write returned, the child would have exited
    // normally and the rest would test nothing.
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    // The temporary file's name isn't known beforehand; it is whatever remains after taking out
    // the target and the record.
    left.removeAll("show.prg");
    left.removeAll(".save.files");
    ASSERT_EQ(left.size(), 1) << left.join(' ').toStdString();
    const QString leftover = dir.filePath(left.front());

    // Planted: the record names a user's file, then the leftover once it is another file.
    QFile::copy(record, dir.filePath("kept.files"));
    const QString mine = dir.filePath(".mine");
    ASSERT_TRUE(WriteReplacingFile(mine, "mine"));
    // Just the path is exchanged; the rest of the record stays as the killed write left it.
    QByteArray planted = ReadAll(record);
    planted.replace(QFile::encodeName(leftover), QFile::encodeName(mine));
    ASSERT_TRUE(WriteReplacingFile(record, planted));
    // An empty answer means no file was removed. The record goes all the same, which is why a copy
    // was kept.
    EXPECT_EQ(RemoveRecordedTempFile(record), QString());
    EXPECT_EQ(ReadAll(mine), "mine");
    EXPECT_FALSE(QFile::exists(record));

    // QFile::rename doesn't overwrite, so this also relies on the planted record being gone.
    ASSERT_TRUE(QFile::rename(dir.filePath("kept.files"), record));
    // The answer is the path of the file removed, here the one left by the killed write.
    EXPECT_EQ(RemoveRecordedTempFile(record), leftover);
    EXPECT_FALSE(QFile::exists(leftover));
    EXPECT_FALSE(QFile::exists(record));
    // The killed write put its bytes in a separate file, so the target still holds the last
    // complete save.
    EXPECT_EQ(ReadAll(target), "the saved project");
    EXPECT_EQ(RemoveRecordedTempFile(record), QString()) << "nothing recorded, nothing removed";

    // A write that ends, well or not, leaves neither.
    EXPECT_TRUE(WriteReplacingFileRecorded(target, "saved again", record));
    EXPECT_EQ(ReadAll(target), "saved again");
    // The listing includes hidden files and is sorted by name, so a remaining record or temporary
    // file would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), (QStringList{".mine", "show.prg"}));
}

TEST(PowerOff, AnInstalledServiceStandsInForLogind)
{
    struct CRecorder : IPowerOff
    {
        // The comma counts the call and then gives true as the answer.
        bool CanPowerOff(QString*) override { return ++checks, true; }
        bool PowerOff(QString* reason) override
        {
            *reason = QStringLiteral("refused");
            // Counts the call and reports failure, so no real power-off can come from it.
            return ++calls, false;
        }
        int checks = 0, calls = 0;
    };
    // Shared ownership lets the test go on reading the counts while the service is installed and
    // after it is replaced.
    auto recorder = std::make_shared<CRecorder>();
    SetPowerOffService(recorder);
    QString reason;
    EXPECT_TRUE(PowerOffService().CanPowerOff(&reason));
    EXPECT_FALSE(PowerOffService().PowerOff(&reason));
    EXPECT_EQ(reason, "refused");
    EXPECT_EQ(recorder->calls, 1);
    // Back to the system's service, which this test never calls.
    SetPowerOffService(nullptr);
    // The cast gives null for a service of another type and the recorder's address is not null, so
    // equality would mean the recorder is still installed.
    EXPECT_NE(dynamic_cast<CRecorder*>(&PowerOffService()), recorder.get());
}

// Names a media library reads as a protocol are known; paths, however odd, are made absolute.
TEST(LocalPath, RefusesSchemesAndMakesPathsAbsolute)
{
    // A scheme is the run before the first colon, made of letters, digits, plus, dot or minus. A
    // slash or comma before the colon, or nothing at all, means a path; a single letter as in
    // "p:/temp" still counts as a scheme.
    const struct
    {
        const char* name;
        bool scheme;
    } cases[] = {
        {"udp://127.0.0.1:9996", true},
        {"tcp://127.0.0.1:9996/x.mpg", true},
        {"http://example.invalid/a", true},
        {"concat:/a.mp2|/b.mp2", true},
        {"pipe:1", true},
        {"data:audio/mp2;base64,AAAA", true},
        {"file:/tmp/x", true},
        {"srt+udp.x-y:rest", true},
        {"p:/temp", true},
        {"/home/user/My Videos", false},
        {"/tmp/udp:/127.0.0.1:9996", false},
        {"folder/with:colon", false},
        {":leading", false},
        {"subfile,,start,0,end,0,,:/etc/passwd", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromUtf8(c.name);
        EXPECT_EQ(HasUrlScheme(name), c.scheme);
        const QString local = LocalPathOf(name);
        if (c.scheme) {
            EXPECT_EQ(local, name) << "kept for the caller to refuse by name";
            EXPECT_TRUE(SchemeRefusalOf(name).contains(name));
        } else if (!name.isEmpty()) {
            EXPECT_TRUE(local.startsWith(u'/'));
            // An absolute path starts with a slash, so a colon further on can no longer be read as
            // the end of a scheme.
            EXPECT_FALSE(HasUrlScheme(local));
            // Cleaning the result again changes nothing, so no "..", "." or doubled slash is left
            // in it.
            EXPECT_EQ(local, QDir::cleanPath(local));
        }
    }
    // "a/.." cancels out and "./" drops away, leaving b/c below the current folder.
    EXPECT_EQ(LocalPathOf("a/../b/./c"), QDir::currentPath() + "/b/c");
    EXPECT_EQ(LocalPathOf("/x//y/"), "/x/y");
}

// Each signal is seen once, on the loop's thread, and both are given back their default action.
TEST(TerminationSignals, ArriveOnTheLoopAndAreGivenBack)
{
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        std::vector<int> seen;
        // Declared outside the block, along with seen, because the callback refers to both and
        // they must outlive the signal object.
        QEventLoop loop;
        {
            CTerminationSignals termination([&](int s) {
                seen.push_back(s);
                loop.quit();
            });
            // Fatal on failure: without the handler in place, the raise below would end the test
            // program.
            ASSERT_TRUE(termination.IsInstalled());
            CTerminationSignals second([](int) {});
            EXPECT_FALSE(second.IsInstalled()) << "one holder at a time";
            ASSERT_EQ(std::raise(signal), 0);
            // raise returns after the handler has run, so an empty list shows that the callback
            // waits for the event loop.
            EXPECT_TRUE(seen.empty()) << "not in the handler: on the loop";
            // Ends the loop with a failure if the signal never arrives, where the test would
            // otherwise hang. With the loop as its context, the timer lapses when the loop is
            // destroyed.
            QTimer::singleShot(20000, &loop, [&] {
                ADD_FAILURE() << "waited 20 s for signal " << signal << ", saw " << seen.size();
                loop.quit();
            });
            loop.exec();
            EXPECT_EQ(seen, std::vector<int>{signal});
        }
        struct sigaction action = {};
        // A null new action just reads the present one. The signal object has gone with its block,
        // so the default must be back, and the next round can install again.
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_handler, SIG_DFL);
    }
}
