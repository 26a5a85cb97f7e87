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
        g_MusicLog.SetWriter([](const QString& line) { g_Log.push_back(line); });
    }
    void TearDown() override { g_MusicLog.SetWriter(nullptr); }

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

// A file still loading (a real player learns the duration from its own signals, later): whatever
// the user does meanwhile, the load that arrives afterwards acts only on the preview it belongs to.
enum class DuringLoad
{
    Nothing,       // the load ends and the file plays
    Stop,          // Stop Preview, or a page switch, while the file loads
    StopTwice,     // both
    StartAgain,    // a second Preview while the first one's file loads
    StopThenStart, // stop, start a new preview; the old load must not start the new one's file
    LoadFails,
};

struct CLoadCase
{
    const char* m_pszName;
    DuringLoad m_action;
    bool m_bLoadArrives;           // the first player's load still reaches the preview
    std::vector<QString> m_played; // after the load
    bool m_bPlaying;
    int m_nLivePlayers;
};

class MusicPreviewSlowLoad : public MusicPreviewTest, public testing::WithParamInterface<CLoadCase>
{
};

TEST_P(MusicPreviewSlowLoad, TheLoadActsOnlyOnItsOwnPreview)
{
    const CLoadCase& c = GetParam();
    m_music.m_bSlowOpen = true;
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/two.mp3"});
    EXPECT_TRUE(m_pPreview->IsOpening());
    EXPECT_TRUE(m_music.m_played.empty());
    EXPECT_EQ(m_music.m_nTimerMs, -1);
    // A timer call before the file plays is harmless.
    m_pPreview->MusicPreviewTimerProc();
    switch (c.m_action) {
    case DuringLoad::Nothing:
    case DuringLoad::LoadFails:
        break;
    case DuringLoad::StopTwice:
        m_pPreview->StopMusicPreview();
        [[fallthrough]];
    case DuringLoad::Stop:
        m_pPreview->StopMusicPreview();
        EXPECT_FALSE(m_pPreview->IsPlaying());
        break;
    case DuringLoad::StartAgain:
        m_pPreview->StartMusicPreview({"/m/three.mp3"});
        EXPECT_EQ(m_music.m_nOpens, 1);
        break;
    case DuringLoad::StopThenStart:
        m_pPreview->StopMusicPreview();
        m_music.m_bSlowOpen = false;
        m_pPreview->StartMusicPreview({"/m/three.mp3"});
        break;
    }
    EXPECT_EQ(m_music.FinishLoad(c.m_action != DuringLoad::LoadFails), c.m_bLoadArrives);
    EXPECT_EQ(m_music.m_played, c.m_played);
    EXPECT_EQ(m_pPreview->IsPlaying(), c.m_bPlaying);
    EXPECT_FALSE(m_pPreview->IsOpening());
    EXPECT_EQ(m_music.m_nLivePlayers, c.m_nLivePlayers);
    m_pPreview->StopMusicPreview();
    EXPECT_EQ(m_music.m_nLivePlayers, 0);
    EXPECT_EQ(m_music.m_nTimerMs, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, MusicPreviewSlowLoad,
    testing::Values(CLoadCase{"Nothing", DuringLoad::Nothing, true, {"/m/one.mp3"}, true, 1},
                    CLoadCase{"Stop", DuringLoad::Stop, false, {}, false, 0},
                    CLoadCase{"StopTwice", DuringLoad::StopTwice, false, {}, false, 0},
                    CLoadCase{"StartAgain", DuringLoad::StartAgain, true, {"/m/one.mp3"}, true, 1},
                    CLoadCase{"StopThenStart", DuringLoad::StopThenStart, false, {"/m/three.mp3"}, true, 1},
                    CLoadCase{"LoadFails", DuringLoad::LoadFails, true, {}, false, 0}),
    [](const testing::TestParamInfo<CLoadCase>& info) { return std::string(info.param.m_pszName); });

// The next file of the list loads slowly as well; it plays when loaded, with its own duration.
TEST_F(MusicPreviewTest, TheNextFileOfTheListPlaysWhenLoaded)
{
    m_music.m_bSlowOpen = true;
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/two.mp3"});
    ASSERT_TRUE(m_music.FinishLoad());
    EXPECT_EQ(m_music.m_nTimerMs, 3000);
    FireTimer();
    EXPECT_EQ(m_music.m_nTimerMs, -1);
    EXPECT_TRUE(m_pPreview->IsOpening());
    ASSERT_TRUE(m_music.FinishLoad());
    EXPECT_EQ(m_music.m_played, (std::vector<QString>{"/m/one.mp3", "/m/two.mp3"}));
    EXPECT_EQ(m_music.m_nTimerMs, 5000);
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
    doc.m_preferences.m_bLoopAudio = true;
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
