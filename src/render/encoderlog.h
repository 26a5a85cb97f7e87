#pragma once

#include "model/log.h"

#include <QString>
#include <mutex>
#include <vector>

// Where the encoder driver's log lines go.
extern CLogHook g_EncoderLog;

// One slideshow's log lines while several slideshows encode at once: held until the run lets them
// out, so that the log reads as if the slideshows had been made one after another. Each line keeps
// its destination: the encoder driver's lines go to g_EncoderLog, the run's own to WriteLog.
// Thread-safe: the encode adds lines on its thread, the run releases or drops them on its own.
class CDeferredLog
{
public:
    void Encoder(const QString& line) { Add(true, line); }
    void Program(const QString& line) { Add(false, line); }
    // Writes what is held; later lines are written at once.
    void Release();
    // Forgets what is held and every later line: a slideshow the one-after-another run never reaches.
    void Drop();

private:
    enum class EState
    {
        Holding,
        Released,
        Dropped
    };
    void Add(bool encoder, const QString& line);
    static void Write(bool encoder, const QString& line);

    std::mutex m_mutex;
    EState m_state = EState::Holding;
    std::vector<std::pair<bool, QString>> m_lines;
};
