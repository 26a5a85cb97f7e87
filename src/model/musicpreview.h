#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// One music file being played: the stand-in for a filter graph with its control and seeking.
class IMusicPlayer
{
public:
    enum class OpenResult
    {
        Ready,   // playable now, its duration known
        Failed,  // cannot be played
        Pending, // still loading: `loaded` tells later
    };
    // Called once, on the UI thread, after Open returned Pending and never from inside the player's
    // own calls: true when the file can be played (its duration then known). Never called once the
    // player is destroyed.
    using LoadedFn = std::function<void(bool playable)>;

    virtual ~IMusicPlayer() = default;
    // Starts preparing the file without waiting for it.
    virtual OpenResult Open(const QString& path, LoadedFn loaded) = 0;
    virtual long long DurationMs() const = 0;
    // From position 0.
    virtual void Play() = 0;
    virtual void Stop() = 0;
};

// What the preview needs of the platform: players and one timer on the UI thread.
class IMusicBackend
{
public:
    virtual ~IMusicBackend() = default;
    // Null when no player can be made.
    virtual std::unique_ptr<IMusicPlayer> CreatePlayer() = 0;
    // One timer: when due, the backend calls the handler (on the UI thread) until killed.
    virtual void StartTimer(int ms, std::function<void()> handler) = 0;
    virtual void KillTimer() = 0;
};

// The music preview of the music page and the slideshow preview: plays a list file after file,
// from the start again when looping, else silent (but still playing) after the last file until
// stopped. UI thread only. The list is copied when the preview starts, so the pages may change
// the project's music while it plays. A file that is still loading plays once it has loaded; a stop
// meanwhile simply drops its player.
class CMusicPreview
{
public:
    // loopAudio is asked at the end of the list (the preference may change while playing).
    CMusicPreview(std::unique_ptr<IMusicBackend> backend, std::function<bool()> loopAudio);
    ~CMusicPreview();
    CMusicPreview(const CMusicPreview&) = delete;
    CMusicPreview& operator=(const CMusicPreview&) = delete;

    // Nothing happens while a preview plays or stops, or for an empty list.
    void StartMusicPreview(const std::vector<QString>& paths);
    // Stops and releases everything; nothing when no preview plays. Always 0.
    int StopMusicPreview();
    // The timer: the current file has ended.
    void MusicPreviewTimerProc();

    bool IsPlaying() const { return m_bMusicPlaying; }
    // A file is loading: it starts playing when it has.
    bool IsOpening() const { return m_bOpening; }
    int NextMusic() const { return m_nNextMusic; }

private:
    bool CreatePlayer();
    bool OpenAndPlay(const QString& path);
    void OnLoaded(unsigned generation, bool playable);
    void Play();
    void EndOnFailure();

    std::unique_ptr<IMusicBackend> m_pBackend;
    std::function<bool()> m_loopAudio;
    int m_bMusicPlaying = 0;
    int m_bMusicStopping = 0;
    std::unique_ptr<IMusicPlayer> m_pPlayer;
    std::vector<QString> m_musicList;
    int m_nMusicTimer = 0;
    int m_nNextMusic = 0;
    bool m_bOpening = false;
    unsigned m_nGeneration = 0; // of the player whose load is awaited
};

// The backend over Qt Multimedia (QMediaPlayer, QAudioOutput, QTimer).
std::unique_ptr<IMusicBackend> CreateQtMusicBackend();
