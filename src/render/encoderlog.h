#pragma once

#include <QString>

// Where the encoder driver's log lines go. Until the program's log writer is wired in, a writer
// is set by whoever runs the driver (the program, the benchmark, the tests); none means dropped.
using EncoderLogWriter = void (*)(const QString& line);
void SetEncoderLogWriter(EncoderLogWriter writer);
void EncoderLog(const QString& line);
