#pragma once

#include <QString>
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
