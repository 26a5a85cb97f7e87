#include "app/slideapp.h"
#include "platform/heldfilelock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The program's one-copy lock as each start meets it, in a folder of the test's own.
class InstanceLock : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_folder.isValid());
        m_options.m_strLockFolder = m_folder.path();
        m_strPath = CSlideApp::InstanceLockPath(m_options.m_strLockFolder);
    }
    // A lock file as a copy that dies at once leaves it: `text` written, no process holding it.
    void LeaveDeadLock(const QByteArray& text) const
    {
        QFile file(m_strPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir m_folder;
    CStartOptions m_options;
    QString m_strPath;
};

TEST_F(InstanceLock, ACopyThatRunsKeepsTheNextOut)
{
    CHeldFileLock running(m_strPath);
    ASSERT_EQ(running.TryLock(), CHeldFileLock::Result::Locked);
    CSlideApp second(m_options);
    EXPECT_FALSE(second.AcquireInstanceLock());
    EXPECT_TRUE(QFile::exists(m_strPath)) << "the holder's lock stays";
}

// A copy killed before it wrote its process id, part way through it, or whose process id another
// copy of the program has since been given (this process): its lock is taken over.
TEST_F(InstanceLock, ALockNoRunningCopyHoldsIsTakenOver)
{
    const QByteArray self = QByteArray::number(qint64(::getpid()));
    const QByteArray texts[] = {"", "12", self + "\nTavinMorvane\n",
                                self + "\n" + QCoreApplication::applicationName().toUtf8() + "\n"};
    for (const QByteArray& text : texts) {
        LeaveDeadLock(text);
        {
            CSlideApp next(m_options);
            EXPECT_TRUE(next.AcquireInstanceLock()) << "lock file \"" << text.toStdString() << "\"";
            CHeldFileLock other(m_strPath);
            EXPECT_EQ(other.TryLock(), CHeldFileLock::Result::HeldByOther)
                << "the next copy holds it; lock file was \"" << text.toStdString() << "\"";
        }
        EXPECT_FALSE(QFile::exists(m_strPath)) << "the next copy's end removes its lock";
    }
}

// A second name of the user's file at the lock's place: the file stays as it was, the lock is a
// new file of its own.
TEST_F(InstanceLock, AHardLinkAtTheLockLeavesItsFileAlone)
{
    const QString notes = m_folder.filePath("notes.txt");
    {
        QFile file(notes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me\n");
    }
    ASSERT_EQ(::link(QFile::encodeName(notes).constData(), QFile::encodeName(m_strPath).constData()), 0);
    {
        CSlideApp copy(m_options);
        EXPECT_TRUE(copy.AcquireInstanceLock());
        CHeldFileLock other(m_strPath);
        EXPECT_EQ(other.TryLock(), CHeldFileLock::Result::HeldByOther);
    }
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me\n");
}

} // namespace
