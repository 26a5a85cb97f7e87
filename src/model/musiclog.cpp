#include "model/musiclog.h"

#include "model/log.h"

#include <atomic>

namespace {
std::atomic<MusicLogWriter> g_pfnMusicLogWriter{nullptr};
}

void SetMusicLogWriter(MusicLogWriter writer)
{
    g_pfnMusicLogWriter = writer;
}

void MusicLog(const QString& line)
{
    if (MusicLogWriter writer = g_pfnMusicLogWriter.load())
        writer(line);
    else
        WriteLog(line);
}
