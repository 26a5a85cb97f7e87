#pragma once

#include <QString>
#include <string>

// How reading a tag file's text went.
enum class TagFileText
{
    Ok,
    CannotOpen,
    TooShort // a UTF-16 text that lost characters on the way (or one without its FF FE prefix)
};

// Reads the text of a profile or preference file: UTF-8 bytes, or UTF-16 little-endian when the
// file starts with FF FE (converted to UTF-8). The text ends at its first NUL character.
// CannotOpen gives the system's reason in error, when given.
TagFileText ReadTagFileText(const QString& path, std::string& text, QString* error = nullptr);

// The length guard of the readers: the text holds at least half the bytes read, less 20.
bool PassesTagFileLengthTest(size_t textBytes, long long bytesRead);
