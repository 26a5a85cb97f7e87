/*
 * Checks the program log through real files in a temporary folder. The fixture points the
 * process-wide log path at a file there, the tests write lines, and Lines reads them back for
 * comparison with the expected time stamp pattern. Covered are appending, line breaks inside
 * messages, paths that cannot be opened, a link in the log's place and writing from several
 * threads at once.
 */
#include "model/log.h"
#include "model/testtmp.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

class LogTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        SetLogFile(Path());
    }
    // The log path outlives the fixture, so it is unset here; later tests would otherwise log into
    // a removed folder.
    void TearDown() override { SetLogFile({}); }
    QString Path() const { return m_dir.path() + "/log.txt"; }
    QList<QByteArray> Lines() const
    {
        QFile file(Path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        QByteArray text = file.readAll();
        EXPECT_TRUE(text.isEmpty() || text.endsWith('\n'));
        // Without the final newline, split gives no empty last entry. Empty text is handled apart,
        // because splitting it would give one empty line instead of none.
        text.chop(1);
        return text.isEmpty() ? QList<QByteArray>() : text.split('\n');
    }

    QTemporaryDir m_dir = MakeTestDir();
};

// Group 1 is the month and group 2 the message, which the tests compare.
const QRegularExpression
    kLine(R"(^\d\d:\d\d:\d\d, (Jan|Feb|Mar|Apr|May|Jun|Jul|Aug|Sep|Oct|Nov|Dec) \d\d, \d{4}: (.*)$)");

TEST_F(LogTest, AppendsTimeStampedLines)
{
    QFile existing(Path());
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("earlier line\n");
    existing.close();

    WriteLog("Software start!");
    WriteLog(QStringLiteral("End make slideshow audio return value:%1").arg(0));
    WriteLog(std::string("caf\xc3\xa9"));
    const QList<QByteArray> lines = Lines();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], "earlier line");
    const char* messages[] = {"Software start!", "End make slideshow audio return value:0", "caf\xc3\xa9"};
    for (int i = 0; i < 3; ++i) {
        const QRegularExpressionMatch match = kLine.match(QString::fromUtf8(lines[i + 1]));
        ASSERT_TRUE(match.hasMatch()) << lines[i + 1].constData();
        EXPECT_EQ(match.captured(2), QString::fromUtf8(messages[i]));
    }
}

TEST_F(LogTest, LineBreaksInAMessageStayOnOneLine)
{
    WriteLog("first\nforged: line\r\nend");
    const QList<QByteArray> lines = Lines();
    ASSERT_EQ(lines.size(), 1);
    // Each break character becomes one space, so "\r\n" leaves two before "end".
    EXPECT_TRUE(lines[0].endsWith(": first forged: line  end"));
}

TEST_F(LogTest, UnopenableOrUnsetLogIsSkipped)
{
    SetLogFile(m_dir.path()); // a folder cannot be opened for writing
    WriteLog("lost");
    SetLogFile({});
    WriteLog("lost too");
    SetLogFile(m_dir.path() + "/missing/log.txt");
    WriteLog("lost three");
    EXPECT_FALSE(QFile::exists(Path()));
    // A failed write does not unset the path.
    EXPECT_EQ(LogFile(), m_dir.path() + "/missing/log.txt");
}

// A link in the log's place, to a user's file: the lines go to a log file of the program's own
// in its place; the user's file stays as it was.
TEST_F(LogTest, ALinkInTheLogsPlaceIsReplaced)
{
    const QString user = m_dir.path() + "/thesis.txt";
    {
        QFile file(user);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("the user's");
    }
    ASSERT_TRUE(QFile::link(user, Path()));
    WriteLog("a line");
    WriteLog("another");
    QFile file(user);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "the user's");
    EXPECT_FALSE(QFileInfo(Path()).isSymLink());
    // Two lines show that the second write appended to the new file instead of replacing it again.
    EXPECT_EQ(Lines().size(), 2);
}

TEST_F(LogTest, LinesFromManyThreadsStayWhole)
{
    constexpr int kThreads = 8, kLines = 300;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            // Length and letter differ by thread: thread 2 writes 274 times 'c'. A line mixed from
            // two threads fails the pattern or the comparison below.
            const std::string body(200 + t * 37, char('a' + t));
            for (int i = 0; i < kLines; ++i)
                WriteLog("thread " + std::to_string(t) + " line " + std::to_string(i) + " " + body);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    const QList<QByteArray> lines = Lines();
    ASSERT_EQ(lines.size(), kThreads * kLines);
    // Holds the next line number expected from each thread. Threads may interleave, but a lost,
    // doubled or reordered line breaks its thread's count.
    std::vector<int> next(kThreads, 0);
    const QRegularExpression body(R"(^thread (\d) line (\d+) ([a-h]+)$)");
    for (const QByteArray& line : lines) {
        const QRegularExpressionMatch outer = kLine.match(QString::fromUtf8(line));
        ASSERT_TRUE(outer.hasMatch()) << line.left(80).constData();
        const QRegularExpressionMatch inner = body.match(outer.captured(2));
        ASSERT_TRUE(inner.hasMatch()) << line.left(80).constData();
        const int t = inner.captured(1).toInt();
        EXPECT_EQ(inner.captured(2).toInt(), next[t]++); // each thread's lines in its own order
        EXPECT_EQ(inner.captured(3), QString(200 + t * 37, QChar('a' + t)));
    }
}

} // namespace
