#pragma once

#include <QString>
#include <string_view>

// Name of a working file made from a source file: "<stem>~<16 hex digits>.<extension>", the digits
// taken from the source's full path. Files from different folders never share a name, and the stem
// part after "~" is longer than any slideshow name (15 characters), so these names never meet the
// slideshow's own files (<name>.mp2, cover_<name>.bmp, ...).
QString WorkingFileName(const QString& sourcePath, const QString& stem, const QString& extension);
// True for a name WorkingFileName gives.
bool IsWorkingFileName(const QString& name);
// Beside a make-video run's working files in its temp folder: the lock that keeps a second run out,
// and the record of the files the holder made. Both begin with kRunFilePrefix.
inline constexpr const char* kRunFilePrefix = ".tavinmorvane-run.";
inline constexpr const char* kRunLockName = ".tavinmorvane-run.lock";
inline constexpr const char* kRunRecordName = ".tavinmorvane-run.files";
// The run's own folder for the music conversions (and the partial files the converter makes).
inline constexpr const char* kRunMusicFolderName = ".tavinmorvane-run.music";
static_assert(std::string_view(kRunLockName).starts_with(kRunFilePrefix) &&
              std::string_view(kRunRecordName).starts_with(kRunFilePrefix) &&
              std::string_view(kRunMusicFolderName).starts_with(kRunFilePrefix));

// The file name part of a path (after its last '/').
QString FileNamePart(const QString& path);
// The file name without the part from its last '.'.
QString FileTitle(const QString& fileName);
