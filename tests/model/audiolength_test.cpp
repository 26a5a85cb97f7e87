/*
 * Checks how the length of a music file is obtained from a module loaded at run time, and how a
 * slideshow uses that length to accept tracks and place them in time. The first test queries
 * folders without the module, with one that lacks the export and with a working one; the second
 * goes through a document whose program folder selects the module. With the working module a
 * file's byte count comes back as its seconds, so the sizes chosen here are the expected lengths.
 */
#include "model/audiolength.h"
#include "projectfixture.h"

#include <QDir>
#include <QFile>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

class AudioLength : public CProjectTest
{
};

TEST_F(AudioLength, ModuleMissingExportMissingAndWorking)
{
    const QString song = File("music/song.mp3", QByteArray(42, 'x'));
    // A missing module gives 1 and not 0, since a length of 0 makes AddAudioFile refuse the file.
    EXPECT_EQ(QueryAudioLengthSeconds(m_dir.path() + "/no-module-here", song), 1);
    EXPECT_EQ(QueryAudioLengthSeconds(QStringLiteral(TM_TEST_SONREL_NOEXPORT_DIR), song), 0);
    EXPECT_EQ(QueryAudioLengthSeconds(QStringLiteral(TM_TEST_SONREL_LENGTH_DIR), song), 42);
    EXPECT_EQ(QueryAudioLengthSeconds(QStringLiteral(TM_TEST_SONREL_LENGTH_DIR), m_dir.path() + "/none.mp3"),
              0);
    // A relative program folder is never searched for.
    EXPECT_EQ(QueryAudioLengthSeconds(QStringLiteral("relative/folder"), song), 1);
    // The module stays loaded after its query: the next query does not load it again.
    const QByteArray module = QByteArray(TM_TEST_SONREL_LENGTH_DIR) + "/libSonrel.so";
    // RTLD_NOLOAD yields a handle only if the module is already loaded. It also takes a reference,
    // which the dlclose below gives back.
    void* handle = dlopen(module.constData(), RTLD_NOW | RTLD_NOLOAD);
    EXPECT_NE(handle, nullptr);
    if (handle) dlclose(handle);
    // A folder where the module appears later is tried again.
    const QString later = m_dir.path() + "/later";
    EXPECT_EQ(QueryAudioLengthSeconds(later, song), 1);
    QDir().mkpath(later);
    ASSERT_TRUE(QFile::link(QString::fromLatin1(module), later + "/libSonrel.so"));
    EXPECT_EQ(QueryAudioLengthSeconds(later, song), 42);
}

TEST_F(AudioLength, MusicOfLengthZeroIsRefusedWithTheMessage)
{
    m_doc.m_paths.m_strAppFolder = QStringLiteral(TM_TEST_SONREL_LENGTH_DIR);
    CSlideshow& show = AddSlideshow("s");
    const QString a = File("music/a.mp3", QByteArray(30, 'x'));
    const QString b = File("music/b.mp3", QByteArray(12, 'x'));
    const QString empty = File("music/empty.mp3", QByteArray());
    EXPECT_EQ(show.AddAudioFile(a, m_doc.m_paths.m_strWorkingFolder), 0);
    // A refused file returns 0 just like an added one; only the message and the track count tell
    // them apart. The result 1 marks a repeated file or an empty argument, without a message.
    EXPECT_EQ(show.AddAudioFile(empty, m_doc.m_paths.m_strWorkingFolder), 0);
    EXPECT_EQ(show.AddAudioFile(b, m_doc.m_paths.m_strWorkingFolder), 0);
    EXPECT_EQ(show.AddAudioFile(a, m_doc.m_paths.m_strWorkingFolder), 1);
    EXPECT_EQ(show.AddAudioFile(QString(), m_doc.m_paths.m_strWorkingFolder), 1);
    EXPECT_EQ(show.AddAudioFile(a, QString()), 1);
    // Without the module every readable file counts a second, but a missing one is refused.
    m_doc.m_paths.m_strAppFolder = m_dir.path();
    EXPECT_EQ(show.AddAudioFile(m_dir.path() + "/music/missing.mp3", m_doc.m_paths.m_strWorkingFolder), 0);
    EXPECT_EQ(show.GetAudioCount(), 2);
    ASSERT_EQ(m_ui->Texts().size(), 2);
    // Drops the message about the missing file, leaving the one about the empty file.
    m_ui->m_asked.pop_back();
    ASSERT_EQ(show.GetAudioCount(), 2);
    ASSERT_EQ(m_ui->Texts().size(), 1);
    EXPECT_EQ(m_ui->Texts()[0], "file:'" + empty + "' is not a legal mp3 file, so it will not be added!");
    EXPECT_EQ(show.GetAudio(0)->m_nStartTime, 0);
    // A track starts at the sum of the lengths before it: 30 here, and 12 for the other track once
    // they are swapped.
    EXPECT_EQ(show.GetAudio(1)->m_nStartTime, 30);
    EXPECT_EQ(show.GetAudio(1)->m_strDuration, "00:00:12");
    show.MoveAudioUp(1);
    EXPECT_EQ(show.GetAudio(0)->m_strFileName, "b.mp3");
    EXPECT_EQ(show.GetAudio(1)->m_nStartTime, 12);
    EXPECT_EQ(show.RemoveAudioAt(5), 1);
    EXPECT_EQ(show.RemoveAudioAt(0), 0);
    EXPECT_EQ(show.GetAudio(0)->m_nStartTime, 0);
}

} // namespace
