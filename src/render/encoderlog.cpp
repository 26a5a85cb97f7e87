/*
 * Each added line goes through one state check under the mutex, which stores, writes or discards
 * it; Release and Drop move that state on.
 */
#include "render/encoderlog.h"

#include "model/log.h"

CLogHook g_EncoderLog;

void CDeferredLog::Write(bool encoder, const QString& line)
{
    if (encoder)
        g_EncoderLog.Write(line);
    else
        WriteLog(line);
}

void CDeferredLog::Add(bool encoder, const QString& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_state == EState::Holding)
        m_lines.emplace_back(encoder, line);
    else if (m_state == EState::Released)
        Write(encoder, line); // under the lock, so a line never overtakes one held before it
}

void CDeferredLog::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A second Release, or one after Drop, does nothing, so dropped lines stay unwritten.
    if (m_state != EState::Holding) return;
    for (const auto& [encoder, line] : m_lines)
        Write(encoder, line);
    m_lines.clear();
    m_state = EState::Released;
}

void CDeferredLog::Drop()
{
    // Works after Release too: written lines stay, later ones are discarded.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_lines.clear();
    m_state = EState::Dropped;
}
