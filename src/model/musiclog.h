#pragma once

#include <QString>

// Where the music code's log lines go. Until the program's log writer is wired in, a writer is set
// by whoever runs it (the program, the benchmark, the tests); none means dropped.
using MusicLogWriter = void (*)(const QString& line);
void SetMusicLogWriter(MusicLogWriter writer);
void MusicLog(const QString& line);
