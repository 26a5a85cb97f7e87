#pragma once

#include <QString>
#include <atomic>
#include <string>

// The log file lines go to (CAppPaths::m_strLogFile); nothing is written while it is empty.
void SetLogFile(const QString& path);
QString LogFile();

// Appends "<local time>: <message>\n" to the log file, the time as "%H:%M:%S, %b %d, %Y" in
// English. Safe from any thread: each line goes out whole, in one write, under one lock. Line
// breaks inside the message become blanks, so one call is always one line. A log that cannot be
// opened is skipped silently.
void WriteLog(const QString& message);
void WriteLog(const char* message);
void WriteLog(const std::string& message);

// One part's log lines (the music code's, the encoder driver's): they go to the program log
// (WriteLog) unless a writer is set (tests, tools). Safe from any thread.
class CLogHook
{
public:
    using Writer = void (*)(const QString& line);
    void SetWriter(Writer writer) { m_writer = writer; }
    void Write(const QString& line) const;

private:
    std::atomic<Writer> m_writer{nullptr};
};
