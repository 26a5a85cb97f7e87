#include "model/musiclog.h"
#include "model/musicpreview.h"
#include "model/projectdocument.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// What the fake players and timer saw; shared with the test, which drives the timer by hand.
struct PlayerWorld
{
    std::vector<QString> played;            // every file played, in order
    std::map<QString, long long> durations; // unknown names cannot be opened
    bool createFails = false;
    int livePlayers = 0;
    int timerMs = -1; // -1: no timer running
    std::function<void()> timerHandler;
    int timerStarts = 0;
};

class CFakePlayer : public IMusicPlayer
{
public:
    explicit CFakePlayer(PlayerWorld& w) : m_world(w) { ++m_world.livePlayers; }
    ~CFakePlayer() override { --m_world.livePlayers; }
    bool Open(const QString& path) override
    {
        const auto it = m_world.durations.find(path);
        if (it == m_world.durations.end()) return false;
        m_strPath = path;
        m_nDuration = it->second;
        return true;
    }
    long long DurationMs() const override { return m_nDuration; }
    void Play() override { m_world.played.push_back(m_strPath); }
    void Stop() override {}

private:
    PlayerWorld& m_world;
    QString m_strPath;
    long long m_nDuration = 0;
};

class CFakeBackend : public IMusicBackend
{
public:
    explicit CFakeBackend(PlayerWorld& w) : m_world(w) {}
    std::unique_ptr<IMusicPlayer> CreatePlayer() override
    {
        return m_world.createFails ? nullptr : std::make_unique<CFakePlayer>(m_world);
    }
    void StartTimer(int ms, std::function<void()> handler) override
    {
        m_world.timerMs = ms;
        m_world.timerHandler = std::move(handler);
        ++m_world.timerStarts;
    }
    void KillTimer() override { m_world.timerMs = -1; }

private:
    PlayerWorld& m_world;
};

std::vector<QString> g_Log;

class MusicPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world.durations = {{"/m/one.mp3", 3000}, {"/m/two.mp3", 5000}, {"/m/three.mp3", 1000}};
        m_pPreview = std::make_unique<CMusicPreview>(std::make_unique<CFakeBackend>(m_world),
                                                     [this] { return m_bLoop; });
        g_Log.clear();
        SetMusicLogWriter([](const QString& line) { g_Log.push_back(line); });
    }
    void TearDown() override { SetMusicLogWriter(nullptr); }

    // The current file has ended.
    void FireTimer()
    {
        ASSERT_GE(m_world.timerMs, 0) << "no timer running";
        auto handler = m_world.timerHandler;
        handler();
    }

    PlayerWorld m_world;
    bool m_bLoop = false;
    std::unique_ptr<CMusicPreview> m_pPreview;
};

TEST_F(MusicPreviewTest, PlaysTheListThenStaysSilentUntilStopped)
{
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/two.mp3"});
    EXPECT_TRUE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_world.timerMs, 3000);
    FireTimer();
    EXPECT_EQ(m_world.timerMs, 5000);
    FireTimer();
    EXPECT_EQ(m_world.played, (std::vector<QString>{"/m/one.mp3", "/m/two.mp3"}));
    // Silent but still counted as playing: a new start is refused until a stop.
    EXPECT_TRUE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_world.timerMs, -1);
    EXPECT_EQ(m_world.livePlayers, 0);
    m_pPreview->StartMusicPreview({"/m/three.mp3"});
    EXPECT_EQ(m_world.played.size(), 2u);
    EXPECT_EQ(m_pPreview->StopMusicPreview(), 0);
    EXPECT_FALSE(m_pPreview->IsPlaying());
    m_pPreview->StartMusicPreview({"/m/three.mp3"});
    EXPECT_EQ(m_world.played.back(), "/m/three.mp3");
}

TEST_F(MusicPreviewTest, LoopingStartsTheListAgain)
{
    m_bLoop = true;
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/two.mp3"});
    for (int i = 0; i < 4; ++i)
        FireTimer();
    EXPECT_EQ(m_world.played,
              (std::vector<QString>{"/m/one.mp3", "/m/two.mp3", "/m/one.mp3", "/m/two.mp3", "/m/one.mp3"}));
    EXPECT_EQ(m_world.livePlayers, 1);
}

TEST_F(MusicPreviewTest, StartWhilePlayingAndDoubleStopDoNothing)
{
    m_pPreview->StartMusicPreview({"/m/one.mp3"});
    m_pPreview->StartMusicPreview({"/m/two.mp3"});
    EXPECT_EQ(m_world.played, (std::vector<QString>{"/m/one.mp3"}));
    EXPECT_EQ(m_world.timerStarts, 1);
    EXPECT_EQ(m_pPreview->StopMusicPreview(), 0);
    EXPECT_EQ(m_world.livePlayers, 0);
    EXPECT_EQ(m_world.timerMs, -1);
    EXPECT_EQ(m_pPreview->StopMusicPreview(), 0);
    EXPECT_EQ(m_pPreview->NextMusic(), 0);
}

TEST_F(MusicPreviewTest, EmptyListDoesNothing)
{
    m_pPreview->StartMusicPreview({});
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_world.timerStarts, 0);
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
    EXPECT_EQ(m_world.played.back(), "/m/two.mp3");
}

TEST_F(MusicPreviewTest, FailuresEndThePreviewQuietly)
{
    m_world.createFails = true;
    m_pPreview->StartMusicPreview({"/m/one.mp3"});
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(g_Log.back(), "Init IID_IGraphBuilder failed!");

    m_world.createFails = false;
    m_pPreview->StartMusicPreview({"/m/missing.mp3"});
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(g_Log.back(), "Render file failed, there is no need audio player module installed!");
    EXPECT_EQ(m_world.livePlayers, 0);

    // A file that fails in the middle of the list ends the preview there.
    m_pPreview->StartMusicPreview({"/m/one.mp3", "/m/missing.mp3", "/m/two.mp3"});
    EXPECT_EQ(g_Log.back(), "Render file ok!");
    FireTimer();
    EXPECT_FALSE(m_pPreview->IsPlaying());
    EXPECT_EQ(m_world.livePlayers, 0);
    EXPECT_EQ(m_world.timerMs, -1);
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
    PlayerWorld world;
    world.durations = {{one, 3000}, {two, 5000}};
    CProjectDocument doc;
    doc.SetMusicBackendFactory([&world] { return std::make_unique<CFakeBackend>(world); });
    std::vector<std::unique_ptr<CAudioFileInfo>> list;
    list.push_back(std::make_unique<CAudioFileInfo>(one, "one.mp3", dir.filePath("one.mp2"), 3));
    list.push_back(std::make_unique<CAudioFileInfo>(two, "two.mp3", dir.filePath("two.mp2"), 5));
    doc.m_paths.m_bLoopAudio = true;
    doc.StartMusicPreview(list);
    EXPECT_TRUE(doc.IsMusicPreviewPlaying());
    list.clear(); // the page changes the music while it plays
    for (int i = 0; i < 2; ++i) {
        auto handler = world.timerHandler;
        handler();
    }
    EXPECT_EQ(world.played, (std::vector<QString>{one, two, one}));
    EXPECT_EQ(doc.StopMusicPreview(), 0);
    EXPECT_FALSE(doc.IsMusicPreviewPlaying());
    EXPECT_EQ(world.livePlayers, 0);
    EXPECT_EQ(doc.StopMusicPreview(), 0);
    doc.StartMusicPreview({}); // an empty list
    EXPECT_FALSE(doc.IsMusicPreviewPlaying());
}

} // namespace
