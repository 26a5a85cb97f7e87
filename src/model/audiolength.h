#pragma once

#include <QString>

// The audio converter module beside the program, loaded by full path for each query.
inline constexpr const char* kAudioModuleFileName = "libSonrel.so";

// Length of a music file in whole seconds as the module reports it: 1 when the module cannot be
// loaded (files stay usable without it), 0 when it lacks GetFileTimeLength or cannot read the file.
int QueryAudioLengthSeconds(const QString& programFolder, const QString& path);
