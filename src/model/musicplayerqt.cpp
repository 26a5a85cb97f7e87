// The music preview over Qt Multimedia.
#include "model/musicpreview.h"
#include "platform/regularfile.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>
#include <utility>

namespace {

// Turns QMediaPlayer's separate status, duration and error signals into one answer per Open. Each
// signal leads to CheckLoaded, which judges the player's whole state afresh, so the order in which
// they arrive does not matter.
class CQtMusicPlayer : public IMusicPlayer
{
public:
    CQtMusicPlayer()
    {
        m_player.setAudioOutput(&m_output);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &m_player, [this] { CheckLoaded(); });
        QObject::connect(&m_player, &QMediaPlayer::durationChanged, &m_player, [this] { CheckLoaded(); });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &m_player, [this] { CheckLoaded(); });
    }

    // The player's own signals tell when the media has loaded and its duration is known; nothing
    // waits for them.
    OpenResult Open(const QString& path, LoadedFn loaded) override
    {
        if (!IsRegularFile(path) || !QFileInfo(path).isReadable()) return OpenResult::Failed;
        // Set before setSource, because CheckLoaded ignores a signal while m_loaded is empty.
        m_loaded = std::move(loaded);
        m_player.setSource(QUrl::fromLocalFile(path));
        // An answer known by now is returned directly, and the callback is dropped so that a later
        // signal does not report it again.
        if (const auto state = LoadState(); state != OpenResult::Pending) {
            m_loaded = nullptr;
            return state;
        }
        return OpenResult::Pending;
    }
    long long DurationMs() const override { return m_player.duration(); }
    void Play() override
    {
        m_player.setPosition(0);
        m_player.play();
    }
    void Stop() override { m_player.stop(); }

private:
    // A loaded status alone is not enough: LoadedMedia with duration 0 stays Pending until
    // durationChanged brings a length, since the caller times the track by it.
    OpenResult LoadState() const
    {
        const auto status = m_player.mediaStatus();
        if (m_player.error() != QMediaPlayer::NoError || status == QMediaPlayer::InvalidMedia ||
            status == QMediaPlayer::NoMedia)
            return OpenResult::Failed;
        const bool loaded = status == QMediaPlayer::LoadedMedia || status == QMediaPlayer::BufferedMedia ||
                            status == QMediaPlayer::BufferingMedia;
        return loaded && m_player.duration() > 0 ? OpenResult::Ready : OpenResult::Pending;
    }
    // Emptying m_loaded while queuing keeps a second signal from queuing a second answer. With
    // m_player as the context, destroying the player discards an answer not yet delivered.
    void CheckLoaded()
    {
        if (!m_loaded) return;
        const OpenResult state = LoadState();
        if (state == OpenResult::Pending) return;
        // Told after the signal's delivery: the owner may drop this player in its answer.
        QMetaObject::invokeMethod(
            &m_player,
            [loaded = std::exchange(m_loaded, nullptr), state] { loaded(state == OpenResult::Ready); },
            Qt::QueuedConnection);
    }

    // Declared before m_player and so destroyed after it: the player never outlives its output.
    QAudioOutput m_output;
    QMediaPlayer m_player;
    LoadedFn m_loaded; // set while a load is awaited
};

class CQtMusicBackend : public IMusicBackend
{
public:
    CQtMusicBackend()
    {
        // Repeats until KillTimer, as the interface promises; a handler that wants one tick has to
        // kill it.
        m_timer.setSingleShot(false);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The handler may start the timer anew and replace itself.
            if (const std::function<void()> handler = m_handler) handler();
        });
    }
    std::unique_ptr<IMusicPlayer> CreatePlayer() override { return std::make_unique<CQtMusicPlayer>(); }
    void StartTimer(int ms, std::function<void()> handler) override
    {
        // Starting a running timer restarts it with the new interval, so one handler and one
        // deadline exist at a time.
        m_handler = std::move(handler);
        m_timer.start(ms);
    }
    void KillTimer() override { m_timer.stop(); }

private:
    QTimer m_timer;
    std::function<void()> m_handler;
};

} // namespace

std::unique_ptr<IMusicBackend> CreateQtMusicBackend()
{
    return std::make_unique<CQtMusicBackend>();
}
