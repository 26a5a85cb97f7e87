#pragma once

#include <QString>

// Where the encoder driver's log lines go: the program log (WriteLog), unless a writer is set (tests, tools).
using EncoderLogWriter = void (*)(const QString& line);
void SetEncoderLogWriter(EncoderLogWriter writer);
void EncoderLog(const QString& line);
