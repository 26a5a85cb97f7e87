#pragma once

#include "model/musicpreview.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

// What a recording music backend was asked: the files it started playing, and its stops.
struct CMusicRecord
{
    std::vector<QString> m_played;
    int m_nStops = 0;
};

// A music backend without audio devices for the music preview's tests: every file opens, lasts a
// minute and plays silently into the record; its timer never fires.
class CRecordingMusicBackend : public IMusicBackend
{
public:
    explicit CRecordingMusicBackend(CMusicRecord& record) : m_record(record) {}
    std::unique_ptr<IMusicPlayer> CreatePlayer() override { return std::make_unique<CPlayer>(m_record); }
    void StartTimer(int, std::function<void()>) override {}
    void KillTimer() override {}

private:
    class CPlayer : public IMusicPlayer
    {
    public:
        explicit CPlayer(CMusicRecord& record) : m_record(record) {}
        bool Open(const QString& path) override
        {
            m_strPath = path;
            return true;
        }
        long long DurationMs() const override { return 60000; }
        void Play() override { m_record.m_played.push_back(m_strPath); }
        void Stop() override { ++m_record.m_nStops; }

    private:
        CMusicRecord& m_record;
        QString m_strPath;
    };
    CMusicRecord& m_record;
};
