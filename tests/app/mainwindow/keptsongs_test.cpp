// A project opened while some of its music is away (a drive out) keeps it.

#include "app/mainwindow/maindialogfixture.h"
#include "app/pages/output/tabburn.h"
#include "app/pages/structure/musictracklist.h"
#include "app/pages/structure/tabstructure.h"
#include "model/recordingmusic.h"
#include "resourceids.h"
#include "support/gallerydir.h"
#include "support/projectrecords.h"
#include "widgets/reportlistkit.h"

#include <cerrno>
#include <cstring>

namespace {

// The program folder measures music with the stand-in audio module: a name's ".len<N>" is its length.
class KeptSongsTest : public CMainDialogTest
{
protected:
    KeptSongsTest()
    {
        const QString module = QStringLiteral("/libSonrel.so");
        // A non-fatal check, since GoogleTest's ASSERT macros cannot be used in a constructor.
        EXPECT_TRUE(QFile::copy(QStringLiteral(TM_BINARY_DIR "/test-modules/fakesonrel") + module,
                                m_strFolder + module));
        // Players made from here on write what they do into m_music, so the test can read what was
        // played without any sound.
        g_Project.SetMusicBackendFactory(
            [this] { return std::make_unique<CRecordingMusicBackend>(m_music); });
    }
    // g_Project outlives the fixture. The preview is stopped and the factory taken back here,
    // while m_music still exists, because both refer to this object.
    ~KeptSongsTest() override
    {
        g_Project.StopMusicPreview();
        g_Project.SetMusicBackendFactory({});
    }
    // Creates a small placeholder file and returns its path. The content does not matter, as the
    // length is read from the name: "Morning.len95.mp3" counts as 95 seconds.
    QString Song(const QString& name) const
    {
        const QString path = m_strFolder + QLatin1Char('/') + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("music");
        return path;
    }
    void Open(const QString& project)
    {
        m_ui->m_asked.clear();
        m_ui->m_openAnswer = {project};
        ClickControl(IDC_MAIN_OPEN);
    }
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function.
    QStringList Column(int column) { return ::Column(Dialog().StructurePage().MusicTrackList(), column); }
    void ClickRow(int row) { ClickCell(Dialog().StructurePage().MusicTrackList(), row); }

    CMusicRecord m_music;
};

// The drive of two songs out at Open: the music page lists them in their places with unknown
// times, Play says why it cannot play one, Create names them and starts no run, Save writes them
// back byte for byte; the drive back, Open loads them as they were.
TEST_F(KeptSongsTest, SongsAwayAtOpenAreListedNamedByCreateAndLoadAgainWhenBack)
{
    AddSlideshow(QStringLiteral("Trip"), 2);
    CSlideshow& trip = *g_Project.m_slideshows[0];
    // Songs at hand and songs on the drive take turns, so the odd indexes 1 and 3 are the ones
    // that go away.
    const QStringList songs = {
        Song(QStringLiteral("here/Morning.len95.mp3")), Song(QStringLiteral("drive/Evening Walk.len212.mp3")),
        Song(QStringLiteral("here/Credits.len48.wav")), Song(QStringLiteral("drive/Encore.len30.mp3"))};
    for (const QString& song : songs)
        ASSERT_EQ(trip.AddAudioFile(song, g_Project.m_paths.m_strWorkingFolder), 0);
    ASSERT_EQ(trip.GetAudioCount(), 4);
    const QString project = SaveProjectTo(m_strFolder + QStringLiteral("/songs.prg"));
    ASSERT_FALSE(project.isEmpty());
    const QList<QByteArray> original = ProjectFileRecords(project, "audio");
    ASSERT_EQ(original.size(), 4);
    // The reference trip ends here; later steps reach the slideshow through g_Project. With the
    // modified flag at 0, Open asks no save question that would add to the texts below.
    g_Project.RemoveAllSlideshows();
    g_Project.m_bModified = 0;
    const QString drive = m_strFolder + QStringLiteral("/drive");
    ASSERT_TRUE(QDir().rename(drive, drive + QStringLiteral(".away")));

    Open(project);
    const QString gone = QString::fromLocal8Bit(std::strerror(ENOENT));
    EXPECT_EQ(
        m_ui->Texts(),
        QStringList{QStringLiteral("Some parts of '%1' could not be loaded").arg(project) +
                    QStringLiteral("\n- music '%1' in slideshow 'Trip': %2 (kept)").arg(songs[1], gone) +
                    QStringLiteral("\n- music '%1' in slideshow 'Trip': %2 (kept)").arg(songs[3], gone) +
                    QStringLiteral("\nKept music files stay in the project as they were stored; no video "
                                   "is made until their files can be read again.")});
    ASSERT_EQ(g_Project.GetSlideshowCount(), 1);
    ASSERT_EQ(g_Project.m_slideshows[0]->GetAudioCount(), 4);
    for (int m = 0; m < 4; ++m) {
        // Kept songs hold their places among the readable ones, so each index still matches the
        // list the project was built from.
        EXPECT_EQ(g_Project.m_slideshows[0]->GetAudio(m)->m_strOriginalPath, songs[m]) << m;
        EXPECT_EQ(g_Project.m_slideshows[0]->GetAudio(m)->m_bUnreadable, m % 2 == 1) << m;
    }

    SwitchToPage(CMainDialog::kStructurePage);
    CTabStructure& page = Dialog().StructurePage();
    EXPECT_EQ(Column(1), (QStringList{"Morning.len95.mp3", "Evening Walk.len212.mp3", "Credits.len48.wav",
                                      "Encore.len30.mp3"}));
    // A start time is the sum of the lengths before it. Morning lasts 95 seconds, so Evening Walk
    // starts at 00:01:35; its own length is unknown, and so is each start after it, even that of
    // Credits.
    EXPECT_EQ(Column(2), (QStringList{"00:00:00", "00:01:35", "unknown", "unknown"}));
    // Lengths stand alone: Credits can be read and shows its 48 seconds although its start is
    // unknown.
    EXPECT_EQ(Column(3), (QStringList{"00:01:35", "unknown", "00:00:48", "unknown"}));
    // Selects the kept song, both for the gallery pictures and for the Play click that follows.
    ClickRow(1);
    EXPECT_TRUE(
        page.MusicTrackList().grab().save(GalleryDir() + QStringLiteral("/musictracklist_kept_song.png")));
    EXPECT_TRUE(page.grab().save(GalleryDir() + QStringLiteral("/tabstructure_kept_song.png")));

    // Play on the kept song says why and plays nothing; on a song at hand it plays.
    m_ui->m_asked.clear();
    ClickControl(IDC_MUSIC_PLAY);
    EXPECT_EQ(m_ui->Texts(),
              QStringList{QStringLiteral("This music file can not be read, so it is not played:\n%1: %2")
                              .arg(songs[1], gone)});
    // The record is still empty, so the refusal came before any player was given the file.
    EXPECT_TRUE(m_music.m_played.empty());
    EXPECT_FALSE(g_Project.IsMusicPreviewPlaying());
    ClickRow(2);
    ClickControl(IDC_MUSIC_PLAY);
    // Exactly one entry: the readable song played, and the refused one left no trace.
    EXPECT_EQ(m_music.m_played, std::vector<QString>{songs[2]});
    ClickControl(IDC_MUSIC_STOP);

    // Create names both before any run.
    SwitchToPage(CMainDialog::kOutputPage);
    CTabBurn& output = Dialog().OutputPage();
    QWidget* create = output.findChild<QWidget*>(ControlObjectName(IDC_BURN_CREATE));
    ASSERT_NE(create, nullptr);
    // Watches for the message that ends a run; a count of 0 below means that no run came to an
    // end.
    CMessageLog finished(&Dialog());
    m_ui->m_asked.clear();
    QTest::mouseClick(create, Qt::LeftButton);
    Settle();
    // One box names both songs. The error text is the same for the two, so %2 is used twice while
    // %1 and %3 take the paths.
    EXPECT_EQ(m_ui->Texts(),
              QStringList{QStringLiteral("These music files can not be read, so no video is made:\n"
                                         "%1: %2\n%3: %2")
                              .arg(songs[1], gone, songs[3])});
    EXPECT_FALSE(output.IsMakingVideo());
    EXPECT_EQ(finished.Count(UM_MAKE_VIDEO_BUSY, 1), 0);
    EXPECT_FALSE(QFileInfo::exists(g_Project.m_slideshows[0]->m_strVideoFile));

    // Saved while the drive is away: the records come back byte for byte.
    g_Project.m_bModified = 1;
    // The flag set above is what makes Save write at all; it also leaves the project unmodified
    // for the Open further down.
    ClickControl(IDC_MAIN_SAVE);
    EXPECT_EQ(g_Project.m_bModified, 0);
    EXPECT_EQ(ProjectFileRecords(project, "audio"), original);

    ASSERT_TRUE(QDir().rename(drive + QStringLiteral(".away"), drive));
    Open(project);
    EXPECT_TRUE(m_ui->Texts().isEmpty()) << m_ui->Texts().join(" | ").toStdString();
    ASSERT_EQ(g_Project.m_slideshows[0]->GetAudioCount(), 4);
    for (int m = 0; m < 4; ++m)
        EXPECT_FALSE(g_Project.m_slideshows[0]->GetAudio(m)->m_bUnreadable) << m;
    SwitchToPage(CMainDialog::kStructurePage);
    // With all lengths known the sums are complete: 95 seconds is 00:01:35, plus 212 makes 307 or
    // 00:05:07, plus 48 makes 355 or 00:05:55.
    EXPECT_EQ(Column(2), (QStringList{"00:00:00", "00:01:35", "00:05:07", "00:05:55"}));
    EXPECT_EQ(Column(3), (QStringList{"00:01:35", "00:03:32", "00:00:48", "00:00:30"}));
}

} // namespace
