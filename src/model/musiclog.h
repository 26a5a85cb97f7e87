#pragma once

#include <QString>

// Where the music code's log lines go: the program log (WriteLog), unless a writer is set (tests, tools).
using MusicLogWriter = void (*)(const QString& line);
void SetMusicLogWriter(MusicLogWriter writer);
void MusicLog(const QString& line);
