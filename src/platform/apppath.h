#pragma once

#include <QString>

// Native paths: folders are kept without a trailing separator and joined with '/'.
QString JoinPath(const QString& folder, const QString& name);

// The folder of the running executable (no trailing separator).
QString ProgramFolder();

// Where the program writes its own files (log, preferences, default projects, working folders):
// the program folder when it is writable, else the user's data folder; creates the fallback folder.
QString ChooseWritableFolder(const QString& programFolder);

// True when both paths lie on the same mount (the stand-in for "the same drive").
bool IsSameDrive(const QString& a, const QString& b);
