// The music preview over Qt Multimedia.
#include "model/musicpreview.h"
#include "platform/regularfile.h"

#include <QAudioOutput>
#include <QEventLoop>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <QUrl>

namespace {

constexpr int kLoadWaitMs = 3000;

class CQtMusicPlayer : public IMusicPlayer
{
public:
    CQtMusicPlayer() { m_player.setAudioOutput(&m_output); }

    bool Open(const QString& path) override
    {
        if (!IsRegularFile(path) || !QFileInfo(path).isReadable()) return false;
        m_player.setSource(QUrl::fromLocalFile(path));
        // The duration is known once the media is loaded; wait for that (or its failure) briefly.
        QEventLoop wait;
        QTimer timeout;
        timeout.setSingleShot(true);
        QObject::connect(&timeout, &QTimer::timeout, &wait, &QEventLoop::quit);
        QObject::connect(&m_player, &QMediaPlayer::mediaStatusChanged, &wait,
                         [&](QMediaPlayer::MediaStatus s) {
                             if (s != QMediaPlayer::LoadingMedia) wait.quit();
                         });
        QObject::connect(&m_player, &QMediaPlayer::errorOccurred, &wait, &QEventLoop::quit);
        if (m_player.mediaStatus() == QMediaPlayer::LoadingMedia) {
            timeout.start(kLoadWaitMs);
            wait.exec();
        }
        const auto status = m_player.mediaStatus();
        return m_player.error() == QMediaPlayer::NoError && status != QMediaPlayer::InvalidMedia &&
               status != QMediaPlayer::NoMedia && status != QMediaPlayer::LoadingMedia;
    }
    long long DurationMs() const override { return m_player.duration(); }
    void Play() override
    {
        m_player.setPosition(0);
        m_player.play();
    }
    void Stop() override { m_player.stop(); }

private:
    QAudioOutput m_output;
    QMediaPlayer m_player;
};

class CQtMusicBackend : public IMusicBackend
{
public:
    CQtMusicBackend()
    {
        m_timer.setSingleShot(false);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // The handler may start the timer anew and replace itself.
            if (const std::function<void()> handler = m_handler) handler();
        });
    }
    std::unique_ptr<IMusicPlayer> CreatePlayer() override { return std::make_unique<CQtMusicPlayer>(); }
    void StartTimer(int ms, std::function<void()> handler) override
    {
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
