#include "model/musiclog.h"
#include "model/musicpreview.h"
#include "model/projectdocument.h"
#include "model/recordingmusic.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<QString> g_Log;

class MusicPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_music.m_durations = {{"/m/one.mp3", 3000}, {"/m/two.mp3", 5000}, {"/m/three.mp3", 1000}};
        m_pPreview = std::make_unique<CMusicPreview>(std::make_unique<CRecordingMusicBackend>(m_music),
                                                     [this] { return m_bLoop; });
        g_Log.clear();
        SetMusicLogWriter([](const QString& line) { g_Log.push_back(line); });
    }
    void TearDown() override { SetMusicLogWriter(nullptr); }

    // The current file has ended.
    void FireTimer() { ASSERT_TRUE(m_music.FireTimer()) << "no timer running"; }

    CMusicRecord m_music;
    bool m_bLoop = false;
    std::unique_ptr<CMusicPreview> m_pPreview;
};

TEST_F(MusicPreviewTest, PlaysTheListThenStaysSilentUntilStopped)
{
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/two.mp3"});
    EXPECT_TRUE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_music.m_nTimerMs, 3000);
    FireTimer();
    EXPECT_EQ(m_music.m_nTimerMs, 5000);
    FireTimer();
    EXPECT_EQ(m_music.m_played, (std::vector<QString>{"/m/one.mp3", "/m/two.mp3"}));
    // Silent but still counted as playing: a new start is refused until a stop.
    EXPECT_TRUE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_music.m_nTimerMs, -1);
    EXPECT_EQ(m_music.m_nLivePlayers, 0);
    m_pPreview->StartMusicPreview({"/m/three.mp3"});
    EXPECT_EQ(m_music.m_played.size(), 2u);
    EXPECT_EQ(m_pPreview->StopMusicPreview(), 0);
    EXPECT_FALSE(m_pPreview->IsPlaying());
    m_pPreview->StartMusicPreview({"/m/three.mp3"});
    EXPECT_EQ(m_music.m_played.back(), "/m/three.mp3");
}

TEST_F(MusicPreviewTest, LoopingStartsTheListAgain)
{
    m_bLoop = true;
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/two.mp3"});
    for (int i = 0; i < 4; ++i)
        FireTimer();
    EXPECT_EQ(m_music.m_played,
              (std::vector<QString>{"/m/one.mp3", "/m/two.mp3", "/m/one.mp3", "/m/two.mp3", "/m/one.mp3"}));
    EXPECT_EQ(m_music.m_nLivePlayers, 1);
}

TEST_F(MusicPreviewTest, StartWhilePlayingAndDoubleStopDoNothing)
{
    m_pPreview->StartMusicPreview({"/m/one.mp3"});
    m_pPreview->StartMusicPreview({"/m/two.mp3"});
    EXPECT_EQ(m_music.m_played, (std::vector<QString>{"/m/one.mp3"}));
    EXPECT_EQ(m_music.m_nTimerStarts, 1);
    EXPECT_EQ(m_pPreview->StopMusicPreview(), 0);
    EXPECT_EQ(m_music.m_nLivePlayers, 0);
    EXPECT_EQ(m_music.m_nTimerMs, -1);
    EXPECT_EQ(m_pPreview->StopMusicPreview(), 0);
    EXPECT_EQ(m_pPreview->NextMusic(), 0);
}

TEST_F(MusicPreviewTest, EmptyListDoesNothing)
{
    m_pPreview->StartMusicPreview({});
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_music.m_nTimerStarts, 0);
    m_pPreview->MusicPreviewTimerProc(); // a stray timer call is harmless
    EXPECT_EQ(m_pPreview->StopMusicPreview(), 0);
}

// The caller's list may change (or go away) while the preview plays.
TEST_F(MusicPreviewTest, KeepsItsOwnCopyOfThePaths)
{
    auto list = std::make_unique<std::vector<QString>>(std::vector<QString>{"/m/one.mp3", "/m/two.mp3"});
    m_pPreview->StartMusicPreview(*list);
    list->clear();
    list.reset();
    FireTimer();
    EXPECT_EQ(m_music.m_played.back(), "/m/two.mp3");
}

TEST_F(MusicPreviewTest, FailuresEndThePreviewQuietly)
{
    m_music.m_bCreateFails = true;
    m_pPreview->StartMusicPreview({"/m/one.mp3"});
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(g_Log.back(), "Init IID_IGraphBuilder failed!");

    m_music.m_bCreateFails = false;
    m_pPreview->StartMusicPreview({"/m/missing.mp3"});
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(g_Log.back(), "Render file failed, there is no need audio player module installed!");
    EXPECT_EQ(m_music.m_nLivePlayers, 0);

    // A file that fails in the middle of the list ends the preview there.
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/missing.mp3", "/m/two.mp3"});
    EXPECT_EQ(g_Log.back(), "Render file ok!");
    FireTimer();
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_music.m_nLivePlayers, 0);
    EXPECT_EQ(m_music.m_nTimerMs, -1);
}

} // namespace

namespace {

// The project document's preview plays a slideshow's music list, loops by the preference, and
// releases the player and timer when stopped.
TEST(ProjectMusicPreview, PlaysTheMusicRecordsByThePreference)
{
    QTemporaryDir dir;
    const QString one = dir.filePath("one.mp3"), two = dir.filePath("two.mp3");
    for (const QString& path : {one, two}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    CMusicRecord music;
    music.m_durations = {{one, 3000}, {two, 5000}};
    CProjectDocument doc;
    doc.SetMusicBackendFactory([&music] { return std::make_unique<CRecordingMusicBackend>(music); });
    std::vector<std::unique_ptr<CAudioFileInfo>> list;
    list.push_back(std::make_unique<CAudioFileInfo>(one, "one.mp3", dir.filePath("one.mp2"), 3));
    list.push_back(std::make_unique<CAudioFileInfo>(two, "two.mp3", dir.filePath("two.mp2"), 5));
    doc.m_paths.m_bLoopAudio = true;
    doc.StartMusicPreview(list);
    EXPECT_TRUE(doc.IsMusicPreviewPlaying());
    list.clear(); // the page changes the music while it plays
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(music.FireTimer());
    EXPECT_EQ(music.m_played, (std::vector<QString>{one, two, one}));
    EXPECT_EQ(doc.StopMusicPreview(), 0);
    EXPECT_FALSE(doc.IsMusicPreviewPlaying());
    EXPECT_EQ(music.m_nLivePlayers, 0);
    EXPECT_EQ(doc.StopMusicPreview(), 0);
    doc.StartMusicPreview({}); // an empty list
    EXPECT_FALSE(doc.IsMusicPreviewPlaying());
}

} // namespace
