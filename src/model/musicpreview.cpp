/*
 * Plays a list of files in turn, using a new player for each and a timer set to the track's length
 * to notice its end. OpenAndPlay starts a file at once or leaves that to OnLoaded; Play then arms
 * the timer, whose handler moves on to the next file. The playing, opening and generation members
 * decide which timer ticks and late load answers still count.
 */
#include "model/musicpreview.h"

#include "model/musiclog.h"

#include <algorithm>
#include <climits>

CMusicPreview::CMusicPreview(std::unique_ptr<IMusicBackend> backend, std::function<bool()> loopAudio)
    : m_pBackend(std::move(backend)), m_loopAudio(std::move(loopAudio))
{
}

CMusicPreview::~CMusicPreview()
{
    StopMusicPreview();
}

bool CMusicPreview::CreatePlayer()
{
    m_pPlayer = m_pBackend ? m_pBackend->CreatePlayer() : nullptr;
    if (!m_pPlayer) {
        g_MusicLog.Write("Init IID_IGraphBuilder failed!");
        m_bMusicPlaying = 0;
        return false;
    }
    g_MusicLog.Write("Init audio player module ok!");
    return true;
}

// Renders the file, runs it and starts the timer of its duration, now or once it has loaded. A
// failure ends the preview.
bool CMusicPreview::OpenAndPlay(const QString& path)
{
    // The callback keeps its own number: if this load is 4 and a stop raises the counter to 5, its
    // late answer is ignored.
    const unsigned generation = ++m_nGeneration;
    m_bOpening = true;
    const auto opened =
        m_pPlayer->Open(path, [this, generation](bool playable) { OnLoaded(generation, playable); });
    if (opened == IMusicPlayer::OpenResult::Pending) return true;
    m_bOpening = false;
    if (opened == IMusicPlayer::OpenResult::Failed) {
        EndOnFailure();
        return false;
    }
    Play();
    return true;
}

void CMusicPreview::OnLoaded(unsigned generation, bool playable)
{
    // A load of a player already dropped by a stop or a later file is old news.
    if (!m_bOpening || generation != m_nGeneration || !m_pPlayer) return;
    m_bOpening = false;
    if (playable)
        Play();
    else
        EndOnFailure();
}

// Later files are not tried; with m_bMusicPlaying at 0 a new start is accepted.
void CMusicPreview::EndOnFailure()
{
    g_MusicLog.Write("Render file failed, there is no need audio player module installed!");
    m_pPlayer.reset();
    m_bMusicPlaying = 0;
}

void CMusicPreview::Play()
{
    g_MusicLog.Write("Render file ok!");
    // A length of 0 becomes 1 ms, and one beyond INT_MAX is capped to fit the timer's int.
    const int ms = int(std::clamp(m_pPlayer->DurationMs(), 1LL, (long long)INT_MAX));
    m_pPlayer->Play();
    m_pBackend->StartTimer(ms, [this] { MusicPreviewTimerProc(); });
    m_nMusicTimer = 1;
}

void CMusicPreview::StartMusicPreview(const std::vector<QString>& paths)
{
    if (m_bMusicPlaying || m_bMusicStopping || paths.empty()) return;
    m_bMusicPlaying = 1;
    m_musicList = paths;
    if (!CreatePlayer()) return;
    m_nNextMusic = 1;
    OpenAndPlay(m_musicList[0]);
}

void CMusicPreview::MusicPreviewTimerProc()
{
    if (!m_bMusicPlaying || m_bOpening) return;
    if (m_pPlayer) m_pPlayer->Stop();
    m_pPlayer.reset();
    // With 3 files the index is 3 while the last one plays, so this tick asks about looping.
    if (m_nNextMusic >= int(m_musicList.size())) {
        if (!m_loopAudio || !m_loopAudio()) {
            // Silent but still playing until stopped.
            m_pBackend->KillTimer();
            m_nMusicTimer = 0;
            return;
        }
        m_nNextMusic = 0;
    }
    // The timer repeats, so it must not run while the next file loads; Play arms it again with the
    // new length.
    m_pBackend->KillTimer();
    m_nMusicTimer = 0;
    if (!CreatePlayer()) return;
    OpenAndPlay(m_musicList[size_t(m_nNextMusic++)]);
}

int CMusicPreview::StopMusicPreview()
{
    if (!m_bMusicPlaying || m_bMusicStopping) return 0;
    m_bMusicStopping = 1;
    m_bOpening = false;
    ++m_nGeneration;
    if (m_pPlayer) m_pPlayer->Stop();
    m_pPlayer.reset();
    if (m_nMusicTimer && m_pBackend) m_pBackend->KillTimer();
    m_nMusicTimer = 0;
    m_nNextMusic = 0;
    m_bMusicPlaying = 0;
    m_bMusicStopping = 0;
    return 0;
}
