// Working files are created exclusively: a taken name, a file or a link, is never opened.
#include "render/runfiles.h"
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
