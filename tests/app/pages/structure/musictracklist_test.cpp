/*
 * Drives the music list widget by itself, with no page around it. Each test selects a row, calls a
 * list command directly, then compares the visible cells with the audio files of slideshow 0, so
 * the view and the model are checked together. The selection has to come first, because the
 * commands act on the selected row. No sound is needed: a recording backend notes what would be
 * played, and m_ui supplies the file dialog's answer and collects the message texts.
 */
#include "app/pages/structure/musictracklist.h"
#include "app/viewstestapp.h"
#include "model/projectfixture.h"
#include "model/recordingmusic.h"
#include "support/eventwait.h"
#include "widgets/reportlistkit.h"

namespace {

// The music page's list over slideshow 0 with three music files of 60, 90 and 30 seconds.
class MusicTrackListTest : public CProjectTest
{
protected:
    static void SetUpTestSuite() { EnsureAppTestApp(); }
    void SetUp() override
    {
        // The lambda captures the fixture, so whatever a backend records lands in this test's
        // m_music.
        m_doc.SetMusicBackendFactory([this] { return std::make_unique<CRecordingMusicBackend>(m_music); });
        CSlideshow& first = AddSlideshow("A");
        AddSlideshow("B");
        const int lengths[3] = {60, 90, 30};
        for (int i = 0; i < 3; ++i) {
            const QString name = QStringLiteral("song%1.mp3").arg(i);
            // The files go straight into the model, past the dialog and its file check, so the
            // lengths are the ones given here and not measured from the tiny files.
            first.m_audioFiles.push_back(
                std::make_unique<CAudioFileInfo>(File("music/" + name, "ID3"), name, "", lengths[i]));
        }
        // Pushing into m_audioFiles sets no start times, so they are counted here, before the list
        // is filled from them. Each start is the sum of the lengths before it: 0, 60 and 150
        // seconds, shown as 00:00:00, 00:01:00 and 00:02:30.
        first.RecalcAudioStartTimes();
        m_list.setObjectName(ControlObjectName(IDC_MUSIC_LIST));
        m_list.setGeometry(230, 260, 600, 160);
        m_list.InitAudioTrackColumns();
        m_list.FillAudioTrackList();
        m_list.show();
        // A fatal failure in SetUp makes the test framework skip the test body, so no test runs
        // against a list that never appeared.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_list, kEventWaitMs));
    }
    // The document outlives this fixture's record, which a playing preview would touch when stopped.
    void TearDown() override { m_doc.StopMusicPreview(); }
    CSlideshow& Music() { return *m_doc.GetSlideshow(0); }

    CMusicRecord m_music;
    // Built on the inherited m_doc and declared after m_music, so the list is destroyed before
    // both.
    CMusicTrackList m_list{nullptr, m_doc};
};

TEST_F(MusicTrackListTest, ColumnsAndRowsShowSlideshowZerosMusic)
{
    const int w = UsableWidthOf(m_list);
    const QStringList titles{"Index", "File Name", "Track Start", "Track Duration"};
    // Widths are 64ths of the usable width in whole-number division, and the last column takes the
    // remainder less 2. For a width of 600 that gives 37, 281, 140 and 600 - 458 - 2 = 140.
    const int widths[4] = {w * 4 / 64, w * 30 / 64, w * 15 / 64,
                           w - (w * 4 / 64 + w * 30 / 64 + w * 15 / 64) - 2};
    for (int c = 0; c < 4; ++c) {
        EXPECT_EQ(m_list.horizontalHeaderItem(c)->text(), titles[c]);
        EXPECT_EQ(m_list.columnWidth(c), widths[c]) << c;
        EXPECT_EQ(m_list.GetHeaderImage(c), 0);
    }
    EXPECT_EQ(Column(m_list, 0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Column(m_list, 1), (QStringList{"song0.mp3", "song1.mp3", "song2.mp3"}));
    EXPECT_EQ(Column(m_list, 2), (QStringList{"00:00:00", "00:01:00", "00:02:30"}));
    EXPECT_EQ(Column(m_list, 3), (QStringList{"00:01:00", "00:01:30", "00:00:30"}));
    ClickCell(m_list, 1);
    EXPECT_EQ(m_list.GetSelectedRow(), 1);
    EXPECT_TRUE(SaveToGallery(&m_list, QStringLiteral("musictracklist")));
}

// The second file moved up shows first with the recounted times; the index texts are renumbered.
TEST_F(MusicTrackListTest, MovesTakeTheRecountedTimesAndStopAtTheEnds)
{
    ClickCell(m_list, 1);
    m_list.MoveAudioTrackUp();
    EXPECT_EQ(Column(m_list, 0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Column(m_list, 1), (QStringList{"song1.mp3", "song0.mp3", "song2.mp3"}));
    // With the 90-second file first, song0 starts at 00:01:30. The third start stays 00:02:30,
    // since the two files before it still add up to 150 seconds.
    EXPECT_EQ(Column(m_list, 2), (QStringList{"00:00:00", "00:01:30", "00:02:30"}));
    EXPECT_EQ(Column(m_list, 3), (QStringList{"00:01:30", "00:01:00", "00:00:30"}));
    EXPECT_EQ(Music().GetAudio(0)->m_strFileName, "song1.mp3");
    // The selection follows the moved file, which is why the next move needs no new click.
    EXPECT_EQ(m_list.GetSelectedRow(), 0);

    m_list.MoveAudioTrackUp(); // the first row stays
    EXPECT_EQ(Column(m_list, 1), (QStringList{"song1.mp3", "song0.mp3", "song2.mp3"}));
    ClickCell(m_list, 2);
    m_list.MoveAudioTrackDown(); // so does the last
    EXPECT_EQ(Column(m_list, 1), (QStringList{"song1.mp3", "song0.mp3", "song2.mp3"}));

    ClickCell(m_list, 0);
    m_list.MoveAudioTrackDown();
    EXPECT_EQ(Column(m_list, 0), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(Column(m_list, 1), (QStringList{"song0.mp3", "song1.mp3", "song2.mp3"}));
    EXPECT_EQ(Column(m_list, 2), (QStringList{"00:00:00", "00:01:00", "00:02:30"}));
    EXPECT_EQ(Music().GetAudio(1)->m_strFileName, "song1.mp3");
    EXPECT_EQ(m_list.GetSelectedRow(), 1);

    // Without a selection both moves must leave the order alone.
    m_list.clearSelection();
    m_list.MoveAudioTrackUp();
    m_list.MoveAudioTrackDown();
    EXPECT_EQ(Column(m_list, 1), (QStringList{"song0.mp3", "song1.mp3", "song2.mp3"}));
}

TEST_F(MusicTrackListTest, DeleteRemovesTheSelectedFileButNeverTheLast)
{
    m_list.DeleteAudioTrack(); // nothing selected
    EXPECT_EQ(Music().GetAudioCount(), 3);
    ClickCell(m_list, 0);
    m_list.DeleteAudioTrack();
    EXPECT_EQ(Column(m_list, 1), (QStringList{"song1.mp3", "song2.mp3"}));
    EXPECT_EQ(Column(m_list, 0), (QStringList{"0", "1"}));               // the rows below are numbered anew
    EXPECT_EQ(Column(m_list, 2), (QStringList{"00:00:00", "00:01:30"})); // with their new start times
    EXPECT_EQ(Music().GetAudioCount(), 2);
    // Row 1 is now song2.mp3, as the earlier deletion moved it up from row 2.
    ClickCell(m_list, 1);
    m_list.DeleteAudioTrack();
    EXPECT_EQ(Music().GetAudioCount(), 1);
    // Going from two files to one is still allowed and brings no message; only the next attempt is
    // refused.
    EXPECT_TRUE(m_ui->Texts().isEmpty());
    ClickCell(m_list, 0);
    m_list.DeleteAudioTrack();
    EXPECT_EQ(m_ui->Texts(), QStringList{"This is last audio, you can not delete it!"});
    EXPECT_EQ(Music().GetAudioCount(), 1);
    EXPECT_EQ(m_list.RowCount(), 1);
}

TEST_F(MusicTrackListTest, PlayNeedsASelectedRow)
{
    EXPECT_FALSE(m_list.PlaySelectedTrack());
    EXPECT_FALSE(m_doc.IsMusicPreviewPlaying());
    ClickCell(m_list, 2);
    EXPECT_TRUE(m_list.PlaySelectedTrack());
    EXPECT_TRUE(m_doc.IsMusicPreviewPlaying());
    // Exactly one entry also proves that the first call, made without a selection, played nothing.
    EXPECT_EQ(m_music.m_played, std::vector<QString>{m_dir.path() + "/music/song2.mp3"});
    // Every list operation stops the music first.
    m_list.MoveAudioTrackUp();
    EXPECT_FALSE(m_doc.IsMusicPreviewPlaying());
}

TEST_F(MusicTrackListTest, AddTakesTheDialogsFilesAndNothingWithoutSlideshows)
{
    m_ui->m_openAnswer = {QStringLiteral("/music/notes.txt")}; // not a music file
    m_list.AddAudioTrack();
    EXPECT_EQ(m_list.RowCount(), 3);
    EXPECT_EQ(m_ui->OpenFolders().size(), 1);

    m_doc.RemoveAllSlideshows();
    // The test refills the list itself after emptying the document, so that the rows match it
    // again.
    m_list.FillAudioTrackList();
    EXPECT_EQ(m_list.RowCount(), 0);
    m_list.AddAudioTrack();
    m_list.DeleteAudioTrack();
    ClickCell(m_list, 0);
    EXPECT_FALSE(m_list.PlaySelectedTrack());
    // The count is still 1 from the first Add, so the second one opened no dialog.
    EXPECT_EQ(m_ui->OpenFolders().size(), 1);
    // The file of another type is named, once.
    EXPECT_EQ(m_ui->Texts(),
              QStringList{"file:'/music/notes.txt' is not a legal mp3 file, so it will not be added!"});
}

// A list that shows more rows than slideshow 0 has files (the model changed under it) touches
// no file that is not there.
TEST_F(MusicTrackListTest, RowsBeyondTheMusicAreIgnored)
{
    // The list is deliberately not refilled: it keeps three rows while the slideshow has two
    // files, so row 2 points past the last file.
    Music().RemoveAudioAt(2);
    ClickCell(m_list, 2);
    m_list.DeleteAudioTrack();
    m_list.MoveAudioTrackUp();
    EXPECT_FALSE(m_list.PlaySelectedTrack());
    EXPECT_EQ(Music().GetAudioCount(), 2);
    EXPECT_EQ(m_list.RowCount(), 3);
    ClickCell(m_list, 1);
    // Row 1 has a row below it but no file below it, so the move must be bounded by the number of
    // files, not of rows.
    m_list.MoveAudioTrackDown();
    EXPECT_EQ(Music().GetAudio(1)->m_strFileName, "song1.mp3");
}

} // namespace
