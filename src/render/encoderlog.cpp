#include "render/encoderlog.h"

#include "model/log.h"

#include <atomic>

namespace {
std::atomic<EncoderLogWriter> g_pfnEncoderLogWriter{nullptr};
}

void SetEncoderLogWriter(EncoderLogWriter writer)
{
    g_pfnEncoderLogWriter = writer;
}

void EncoderLog(const QString& line)
{
    if (EncoderLogWriter writer = g_pfnEncoderLogWriter.load())
        writer(line);
    else
        WriteLog(line);
}
