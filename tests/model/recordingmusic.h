#pragma once

#include "model/musicpreview.h"

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// What a recording music backend was asked, and the few answers a test may set. The record must
// outlive the preview that uses it (stopping touches it).
struct CMusicRecord
{
    // Asked: the files started playing, in order; player stops; players alive now.
    std::vector<QString> m_played;
    int m_nStops = 0;
    int m_nLivePlayers = 0;
    // The one timer: its period while running (-1: none), its handler, how often it was started.
    int m_nTimerMs = -1;
    std::function<void()> m_timerHandler;
    int m_nTimerStarts = 0;

    // Answers: with durations set, only the files named there open, each lasting its time;
    // without, every file opens and lasts m_nDurationMs. No player can be made while m_bCreateFails.
    std::map<QString, long long> m_durations;
    long long m_nDurationMs = 60000;
    bool m_bCreateFails = false;
    // Opens slowly, as a real player loads its media: Open returns Pending and the file is loaded
    // when the test says (FinishLoad). Opens asked, and loads still awaited.
    bool m_bSlowOpen = false;
    int m_nOpens = 0;
    std::function<void(bool)> m_finishLoad; // the awaited load of the live player, if any

    // The awaited load ends; false when none is awaited (its player is gone or none was slow).
    bool FinishLoad(bool playable = true)
    {
        if (!m_finishLoad) return false;
        std::exchange(m_finishLoad, nullptr)(playable);
        return true;
    }

    // The current file has ended. False when no timer runs.
    bool FireTimer()
    {
        if (m_nTimerMs < 0 || !m_timerHandler) return false;
        auto handler = m_timerHandler; // the handler starts the next timer in its place
        handler();
        return true;
    }
};

// A music backend without audio devices for the music preview's tests: files play silently into
// the record; the timer never fires by itself (the test fires it with CMusicRecord::FireTimer).
class CRecordingMusicBackend : public IMusicBackend
{
public:
    explicit CRecordingMusicBackend(CMusicRecord& record) : m_record(record) {}
    std::unique_ptr<IMusicPlayer> CreatePlayer() override
    {
        return m_record.m_bCreateFails ? nullptr : std::make_unique<CPlayer>(m_record);
    }
    void StartTimer(int ms, std::function<void()> handler) override
    {
        m_record.m_nTimerMs = ms;
        m_record.m_timerHandler = std::move(handler);
        ++m_record.m_nTimerStarts;
    }
    void KillTimer() override
    {
        m_record.m_nTimerMs = -1;
        m_record.m_timerHandler = nullptr;
    }

private:
    class CPlayer : public IMusicPlayer
    {
    public:
        explicit CPlayer(CMusicRecord& record) : m_record(record) { ++m_record.m_nLivePlayers; }
        ~CPlayer() override
        {
            --m_record.m_nLivePlayers;
            // A player dropped while loading never reports its load.
            if (m_bLoading) m_record.m_finishLoad = nullptr;
        }
        OpenResult Open(const QString& path, LoadedFn loaded) override
        {
            ++m_record.m_nOpens;
            bool playable = true;
            if (m_record.m_durations.empty()) {
                m_nDurationMs = m_record.m_nDurationMs;
            } else {
                const auto it = m_record.m_durations.find(path);
                playable = it != m_record.m_durations.end();
                m_nDurationMs = playable ? it->second : 0;
            }
            m_strPath = path;
            if (!m_record.m_bSlowOpen) return playable ? OpenResult::Ready : OpenResult::Failed;
            m_bLoading = true;
            m_record.m_finishLoad = [this, playable, loaded = std::move(loaded)](bool asked) {
                m_bLoading = false;
                loaded(playable && asked);
            };
            return OpenResult::Pending;
        }
        long long DurationMs() const override { return m_nDurationMs; }
        void Play() override { m_record.m_played.push_back(m_strPath); }
        void Stop() override { ++m_record.m_nStops; }

    private:
        CMusicRecord& m_record;
        QString m_strPath;
        long long m_nDurationMs = 0;
        bool m_bLoading = false;
    };
    CMusicRecord& m_record;
};
