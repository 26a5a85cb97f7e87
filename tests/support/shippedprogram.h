#pragma once

#include <QString>
#include <QStringList>

// The files the build ships in the program folder (executable, modules, assets), as paths
// relative to it; empty when the build's list cannot be read.
QStringList ShippedProgramFiles();

// Fills `target` with a copy of the built program folder made from that list alone, so that a
// log, preference file, project or working folder a user's run left there never reaches a test.
// False when the list is empty or a shipped file is missing or cannot be copied.
bool CopyShippedProgramFolder(const QString& target);
